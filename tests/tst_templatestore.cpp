#include "TestEnvironment.h"
#include "library/TemplateStore.h"
#include "library/TemplateThumbnail.h"
#include "model/TemplateRecord.h"
#include "platform/PropertyList.h"
#include "platform/ResourcePaths.h"
#include "util/GlobalFuncs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

using Snapshot = QMap<QString, QByteArray>;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under folder with its contents.
Snapshot snapshot(const QString &folder)
{
    Snapshot files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return files;
}

QString dataFolder()
{
    return GlobalFuncs::dataFolderPath();
}
QString earlierFolder()
{
    return TestEnvironment::home() + "/Brindle";
}
QString templatesFolder()
{
    return dataFolder() + "/templates";
}
QString listFile()
{
    return templatesFolder() + "/qthumb.plist";
}

QStringList logLines()
{
    return QString::fromUtf8(readAll(GlobalFuncs::logFilePathName())).split('\n');
}

// The message parts of the log records that begin with prefix.
QStringList logged(const QString &prefix)
{
    QStringList found;
    for (const QString &line : logLines()) {
        const QString message = line.section("] ", 1);
        if (message.startsWith(prefix))
            found.append(message);
    }
    return found;
}

bool yes(const QString &)
{
    return true;
}

} // namespace

class TestTemplateStore : public QObject
{
    Q_OBJECT

    QString information() const { return "Information"; }

private Q_SLOTS:
    void init()
    {
        QDir(dataFolder()).removeRecursively();
        QDir(earlierFolder()).removeRecursively();
    }

    void firstRunSeedsTheDemonstrationTemplates()
    {
        TemplateStore store;
        QCOMPARE(store.prepare(), (QStringList{"Demo 1", "Demo 2"}));

        for (const QString name : {"Demo 1", "Demo 2"}) {
            const QImage thumbnail(store.thumbnailPath(name));
            QCOMPARE(thumbnail.size(), QSize(190, 140));
            QVERIFY(thumbnail.hasAlphaChannel());
            QVERIFY(QFile::exists(templatesFolder() + "/" + name + "_conf.plist"));
        }
        const QString list = QString::fromUtf8(readAll(listFile()));
        QVERIFY(list.startsWith("<?xml"));
        QCOMPARE(PropertyList::fromData(list.toUtf8()).toStringList(), (QStringList{"Demo 1", "Demo 2"}));

        const PlistDictionary demo2 = PropertyList::readDictionary(store.recordPath("Demo 2"));
        const QString picture = ResourcePaths::resource("watermark.png");
        QCOMPARE(demo2.value("image path").toString(), picture);
        QCOMPARE(demo2.value("image new width").toInt(), QImage(picture).width());
        QCOMPARE(PropertyList::readDictionary(store.recordPath("Demo 1")).value("text").toString(),
                 QString("www.brindle.example"));

        QCOMPARE(logged("templates "), QStringList{"templates 2"});
        const QStringList version = logged(" Brindle - v");
        QCOMPARE(version.size(), 1);
        QVERIFY(QRegularExpression("^ Brindle - v\\d+\\.\\d+\\.\\d+$").match(version.first()).hasMatch());
        QVERIFY(logged("move config").isEmpty());
        QCOMPARE(store.rows().size(), 2);
        QCOMPARE(store.rows().at(1).nsImageObj().size(), QSize(190, 140));
        QCOMPARE(store.rows().at(1).nsStrText(), QString());
    }

    // Seeding depends on the templates folder alone.
    void seedsOnlyAMissingTemplatesFolder()
    {
        QVERIFY(TemplateStore().prepare().size() == 2);
        QVERIFY(QFile::remove(listFile()));
        TemplateStore store;
        QVERIFY(store.prepare().isEmpty());
        QVERIFY(!QFile::exists(listFile()));
        QCOMPARE(logged("templates "), (QStringList{"templates 2", "templates 0"}));

        QCOMPARE(store.addWatermarkTemplate("Mine"), std::nullopt);
        QCOMPARE(store.templateNames(), QStringList{"Mine"});

        QVERIFY(QDir(templatesFolder()).removeRecursively());
        QCOMPARE(TemplateStore().prepare(), (QStringList{"Demo 1", "Demo 2"}));
    }

    void migratesTheEarlierFolder_data()
    {
        QTest::addColumn<bool>("dataFolderExists");
        QTest::addColumn<bool>("earlierHasTemplates");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("moveRecords");
        QTest::newRow("earlier folder only") << false << true << QStringList{"Old"} << QStringList{"move config 1"};
        QTest::newRow("earlier folder without templates")
            << false << false << QStringList{"Demo 1", "Demo 2"} << QStringList{"move config 1"};
        QTest::newRow("both folders") << true << true << QStringList{"Demo 1", "Demo 2"} << QStringList{};
    }

    void migratesTheEarlierFolder()
    {
        QFETCH(bool, dataFolderExists);
        QFETCH(bool, earlierHasTemplates);
        QFETCH(QStringList, names);
        QFETCH(QStringList, moveRecords);

        QVERIFY(QDir().mkpath(earlierFolder() + "/nested/deeper"));
        QFile note(earlierFolder() + "/nested/deeper/note.txt");
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("kept");
        note.close();
        QVERIFY(QFile::link("nested/deeper", earlierFolder() + "/deeper-link"));
        if (earlierHasTemplates) {
            QVERIFY(QDir().mkpath(earlierFolder() + "/templates"));
            QVERIFY(PropertyList::writeAtomically(earlierFolder() + "/templates/qthumb.plist", QStringList{"Old"}));
        }
        if (dataFolderExists)
            QVERIFY(QDir().mkpath(dataFolder()));
        const Snapshot earlier = snapshot(earlierFolder());

        QCOMPARE(TemplateStore().prepare(), names);
        QCOMPARE(logged("move config"), moveRecords);
        QCOMPARE(snapshot(earlierFolder()), earlier);
        QCOMPARE(readAll(dataFolder() + "/nested/deeper/note.txt"), dataFolderExists ? QByteArray() : "kept");
        QCOMPARE(QFileInfo(dataFolder() + "/deeper-link").symLinkTarget(),
                 dataFolderExists ? QString() : dataFolder() + "/nested/deeper");
        // Only the copy itself lands in Documents.
        QCOMPARE(QDir(TestEnvironment::documents()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Brindle"});
    }

    void addAppendsARecordAThumbnailAndARow()
    {
        TemplateStore store;
        store.prepare();
        QSignalSpy rowsChanged(&store, &TemplateStore::rowsChanged);
        QCOMPARE(store.addWatermarkTemplate("My template"), std::nullopt);

        QCOMPARE(store.templateNames(), (QStringList{"Demo 1", "Demo 2", "My template"}));
        QCOMPARE(PropertyList::readDictionary(store.recordPath("My template")).keys(),
                 TemplateRecord::newTemplateValues().toDictionary().keys());
        QCOMPARE(PropertyList::readDictionary(store.recordPath("My template")).value("text").toString(),
                 QString("Corvane"));
        QCOMPARE(QImage(store.thumbnailPath("My template")).size(), QSize(190, 140));
        QCOMPARE(store.rows().size(), 3);
        QVERIFY(!store.rows().at(2).nsImageObj().isNull());
        QCOMPARE(rowsChanged.count(), 1);
    }

    void refusedNamesChangeNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        const QString info = information();
        const QString empty = "Please input watermark template name!";
        const QString taken = "The file has exist with this name, please input a different name!";
        const QString stem = "A template name can't be \".\" or \"..\" or contain \"/\", please "
                             "input a different name!";
        QTest::newRow("add empty") << "add" << 0 << "" << info << empty;
        QTest::newRow("add taken") << "add" << 0 << "Demo 1" << info << taken;
        QTest::newRow("add listed without thumbnail") << "add" << 0 << "Listed" << info << taken;
        QTest::newRow("add dot") << "add" << 0 << "." << info << stem;
        QTest::newRow("add dot dot") << "add" << 0 << ".." << info << stem;
        QTest::newRow("add slash") << "add" << 0 << "../evil" << info << stem;
        QTest::newRow("add nul") << "add" << 0 << QString("a") + QChar(0) + "b" << info << stem;
        QTest::newRow("rename empty") << "rename" << 0 << "" << info << empty;
        QTest::newRow("rename to own name") << "rename" << 0 << "Demo 1" << info << taken;
        QTest::newRow("rename to another") << "rename" << 0 << "Demo 2" << info << taken;
        QTest::newRow("rename slash") << "rename" << 1 << "a/b" << info << stem;
        QTest::newRow("rename without selection")
            << "rename" << -1 << "New" << QString() << "Please select a template to rename!";
        QTest::newRow("rename beyond the list")
            << "rename" << 3 << "New" << QString() << "Please select a template to rename!";
        QTest::newRow("remove without selection")
            << "remove" << -1 << "" << QString() << "Please select a watermark template to remove!";
    }

    void refusedNamesChangeNothing()
    {
        QFETCH(QString, command);
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, message);

        TemplateStore store;
        store.prepare();
        QVERIFY(PropertyList::writeAtomically(listFile(), QStringList{"Demo 1", "Demo 2", "Listed"}));
        const Snapshot before = snapshot(dataFolder());
        QSignalSpy rowsChanged(&store, &TemplateStore::rowsChanged);

        std::optional<LibraryAlert> alert;
        if (command == "add")
            alert = store.addWatermarkTemplate(name);
        else if (command == "rename")
            alert = store.renameWatermarkTemplate(row, name);
        else
            alert = store.removeWatermarkTemplate(row, [](const QString &) -> bool {
                QTest::qFail("asked to confirm", __FILE__, __LINE__);
                return true;
            });

        QCOMPARE(alert, (LibraryAlert{title, message}));
        QCOMPARE(snapshot(dataFolder()), before);
        QCOMPARE(rowsChanged.count(), 0);
    }

    void renameKeepsThePlaceAndTheRecord()
    {
        TemplateStore store;
        store.prepare();
        for (const QString name : {"T1", "T2", "T3"})
            QCOMPARE(store.addWatermarkTemplate(name), std::nullopt);
        QVERIFY(TemplateRecord::genConfPlistFile(templatesFolder(), "T2", TemplateRecord::demo1Values()));
        const QByteArray record = readAll(store.recordPath("T2"));

        QCOMPARE(store.renameWatermarkTemplate(3, "Renamed"), std::nullopt);
        QCOMPARE(store.templateNames(), (QStringList{"Demo 1", "Demo 2", "T1", "Renamed", "T3"}));
        QCOMPARE(readAll(store.recordPath("Renamed")), record);
        QVERIFY(!QFile::exists(store.recordPath("T2")));
        QVERIFY(!QFile::exists(store.thumbnailPath("T2")));
        QCOMPARE(QImage(store.thumbnailPath("Renamed")),
                 TemplateThumbnail::draw("Renamed").convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(store.rows().size(), 5);
        QCOMPARE(store.rows().at(3).nsImageObj(), QImage(store.thumbnailPath("Renamed")));
    }

    void removeAsksThenDeletesEntryThumbnailAndRecord()
    {
        TemplateStore store;
        store.prepare();
        const Snapshot before = snapshot(dataFolder());
        QStringList questions;
        QCOMPARE(store.removeWatermarkTemplate(0,
                                               [&](const QString &question) {
                                                   questions.append(question);
                                                   return false;
                                               }),
                 std::nullopt);
        QCOMPARE(questions, QStringList{"Are you sure to remove this template?"});
        QCOMPARE(snapshot(dataFolder()), before);

        QCOMPARE(store.removeWatermarkTemplate(0, yes), std::nullopt);
        QCOMPARE(store.templateNames(), QStringList{"Demo 2"});
        QVERIFY(!QFile::exists(store.thumbnailPath("Demo 1")));
        QVERIFY(!QFile::exists(store.recordPath("Demo 1")));
        QCOMPARE(store.rows().size(), 1);

        QCOMPARE(store.removeWatermarkTemplate(0, yes), std::nullopt);
        const QVariant list = PropertyList::fromData(readAll(listFile()));
        QCOMPARE(list.metaType(), QMetaType::fromType<QVariantList>());
        QVERIFY(list.toList().isEmpty());
        QVERIFY(TemplateStore().prepare().isEmpty());
    }
};

BRINDLE_TEST_MAIN(TestTemplateStore)
#include "tst_templatestore.moc"
