/*
 * Exercises the template store against real files: each test prepares a store in a cleared data
 * folder, runs commands or edits the list file behind its back, then compares the rows, the
 * signals and the files on disk. The list file decides which templates exist, while records and
 * thumbnails are looked up by name beside it. Snapshots of a folder before and after a command
 * show whether it left something behind. Tests that need a first run, a stale row or a failing
 * write set that state up after prepare(), because prepare() itself seeds the demos and builds the
 * rows.
 */
#include "TestEnvironment.h"
#include "library/TemplateStore.h"
#include "library/TemplateThumbnail.h"
#include "model/TemplateRecord.h"
#include "platform/PropertyList.h"
#include "platform/ResourcePaths.h"
#include "util/AtomicFile.h"
#include "util/DataPaths.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>

#include <sys/stat.h>

namespace {

// Equality covers the time of change as well as the bytes, so a file rewritten with identical
// contents still counts as touched, as far as the file system's clock can tell the two writes
// apart.
struct FileState
{
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState &) const = default;
};
using Snapshot = QMap<QString, FileState>;

// A file that can't be opened reads as empty bytes, so a missing file and an empty one look alike
// here. Tests that care about the difference check QFile::exists as well.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under folder with its contents and time of change.
Snapshot snapshot(const QString &folder)
{
    Snapshot files;
    // Hidden files are included so that leftover temporary files show up. Links to folders are not
    // followed, and empty folders leave no entry, so a snapshot says nothing about them.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to the folder, and QMap keeps them sorted, so the order in which the
        // iterator finds files doesn't affect a comparison.
        files.insert(QDir(folder).relativeFilePath(path), {readAll(path), QFileInfo(path).lastModified()});
    }
    return files;
}

QString dataFolder()
{
    return DataPaths::dataFolder();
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
    return QString::fromUtf8(readAll(DataPaths::logFile())).split('\n');
}

// The message parts of the log records that begin with prefix.
QStringList logged(const QString &prefix)
{
    QStringList found;
    for (const QString &line : logLines()) {
        // Takes everything after the first "] ", so a message that contains "] " again stays
        // whole. A line without that separator gives an empty string, which no non-empty prefix
        // matches.
        const QString message = line.section("] ", 1);
        if (message.startsWith(prefix))
            found.append(message);
    }
    return found;
}

// Stands in for a user who confirms. With it, a removal that leaves the files alone must have been
// stopped by the store and not by the answer.
Alert::Button yes(const Alert &)
{
    return Alert::Button::Yes;
}

// What the window passes for its selected row: the row and the name it shows.
QString shownAt(const TemplateStore &store, int row)
{
    // A row outside the list, such as -1 for no selection, gives an empty name instead of indexing
    // out of range, so the same call serves valid and invalid rows.
    return row >= 0 && row < store.rows().size() ? store.rows().at(row).name() : QString();
}

QStringList rowNames(const TemplateStore &store)
{
    QStringList names;
    for (const TemplateRow &row : store.rows())
        names.append(row.name());
    return names;
}

// Puts a FIFO (no writer ever opens it) or a device without end in the
// place of path.
void replaceBySpecialFile(const QString &path, const QString &kind)
{
    // QVERIFY and QCOMPARE leave the function with a plain return, which is why the helpers that
    // use them return void. A failure marks the test as failed but ends just this helper.
    QVERIFY(QFile::remove(path));
    if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link("/dev/zero", path));
}

void specialFileKinds()
{
    // The value has two uses: it selects what replaceBySpecialFile creates, and it is the word
    // that the store's refusal must contain.
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("device") << "device";
}

// Plays the other program: the list changes on disk, but no store is told and no record or
// thumbnail is made for new names. Rows that a store built earlier therefore stay as they were.
void writeList(const QStringList &names)
{
    QVERIFY(PropertyList::writeAtomically(listFile(), names));
}

} // namespace

// Qt Test runs the private slots and pairs a test with its rows by the suffix _data, not by
// position, so the two may stand apart but must be renamed together.
class TestTemplateStore : public QObject
{
    Q_OBJECT

    QString information() const { return "Template Name"; }

private Q_SLOTS:
    // Runs before every test and every data row, so each starts with neither folder present and
    // its first prepare() is a first run.
    void init()
    {
        QDir(dataFolder()).removeRecursively();
        QDir(earlierFolder()).removeRecursively();
    }

    void firstRunSeedsTheDemonstrationTemplates()
    {
        TemplateStore store;
        const TemplateStore::Prepared prepared = store.prepare();
        QCOMPARE(prepared.names, (QStringList{"Demo 1", "Demo 2"}));

        // The literals are taken as QString by value because each step converts a char pointer
        // into a new string.
        for (const QString name : {"Demo 1", "Demo 2"}) {
            const QImage thumbnail(store.thumbnailPath(name));
            QCOMPARE(thumbnail.size(), QSize(190, 140));
            QVERIFY(thumbnail.hasAlphaChannel());
            QVERIFY(QFile::exists(templatesFolder() + "/" + name + "_conf.plist"));
        }
        const QString list = QString::fromUtf8(readAll(listFile()));
        QVERIFY(list.startsWith("<?xml"));
        // The names are compared after parsing, so this fixes the contents and order of the list
        // but not its layout. The check above pins down that the format is XML.
        QCOMPARE(PropertyList::fromData(list.toUtf8()).toStringList(), (QStringList{"Demo 1", "Demo 2"}));

        const PlistDictionary demo2 = PropertyList::readDictionary(store.recordPath("Demo 2"));
        const QString picture = ResourcePaths::resource("watermark.png");
        QCOMPARE(demo2.value("image path").toString(), picture);
        // The expected width is read from the picture itself, so replacing the bundled picture
        // doesn't break the test as long as the seeding measures it too.
        QCOMPARE(demo2.value("image new width").toInt(), QImage(picture).width());
        QCOMPARE(PropertyList::readDictionary(store.recordPath("Demo 1")).value("text").toString(),
                 QString("www.brindle.example"));

        QCOMPARE(logged("templates "), QStringList{"templates 2"});
        // The space at the start belongs to the message: it remains after the "] " separator has
        // been cut away, so the prefix must keep it.
        const QStringList version = logged(" Brindle - v");
        QCOMPARE(version.size(), 1);
        QVERIFY(QRegularExpression("^ Brindle - v\\d+\\.\\d+\\.\\d+$").match(version.first()).hasMatch());
        QVERIFY(logged("move config").isEmpty());
        QCOMPARE(rowNames(store), (QStringList{"Demo 1", "Demo 2"}));
        QCOMPARE(store.rows().at(1).thumbnail().size(), QSize(190, 140));
        QCOMPARE(store.rows().at(1).caption(), QString());

        // The start-up hands the values it leaves to its caller instead of
        // setting a process-wide set: the last demo seeded, upgraded.
        QCOMPARE(prepared.currentValues.toDictionary().entries(),
                 TemplateRecord::demo2Values().toDictionary().entries());
    }

    // Seeding depends on the templates folder alone.
    void seedsOnlyAMissingTemplatesFolder()
    {
        QVERIFY(TemplateStore().prepare().names.size() == 2);
        // Removes the list but leaves its folder. That is enough to stop seeding: the next
        // prepare() returns no names and doesn't write a new list.
        QVERIFY(QFile::remove(listFile()));
        TemplateStore store;
        QVERIFY(store.prepare().names.isEmpty());
        QVERIFY(!QFile::exists(listFile()));
        // The log gathers the records of both stores in order: 2 for the seeded run, then 0 for
        // the run without a list.
        QCOMPARE(logged("templates "), (QStringList{"templates 2", "templates 0"}));

        // Adding works from a missing list as from an empty one, so the new list holds just this
        // name.
        QCOMPARE(store.addTemplate("Mine"), std::nullopt);
        QCOMPARE(store.templateNames(), QStringList{"Mine"});

        // With the folder itself gone, the next start counts as a first run again, and "Mine" does
        // not come back.
        QVERIFY(QDir(templatesFolder()).removeRecursively());
        QCOMPARE(TemplateStore().prepare().names, (QStringList{"Demo 1", "Demo 2"}));
    }

    // Copying depends on the data folder being absent, and seeding on the templates folder being
    // absent afterwards. The two decisions are separate, which the middle row shows: the earlier
    // folder is copied and the demos are still seeded.
    void migratesTheEarlierFolder_data()
    {
        QTest::addColumn<bool>("dataFolderExists");
        QTest::addColumn<bool>("earlierHasTemplates");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("moveRecords");
        QTest::newRow("earlier folder only") << false << true << QStringList{"Old"} << QStringList{"move config 1"};
        QTest::newRow("earlier folder without templates")
            << false << false << QStringList{"Demo 1", "Demo 2"} << QStringList{"move config 1"};
        // An existing data folder wins even when it is empty: "Old" is ignored, nothing is logged
        // as moved, and the demos are seeded.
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
        // The link is relative, so it resolves inside whichever folder holds it. This lets the
        // test tell a link carried over as a link from one that still leads to the earlier folder.
        QVERIFY(QFile::link("nested/deeper", earlierFolder() + "/deeper-link"));
        if (earlierHasTemplates) {
            QVERIFY(QDir().mkpath(earlierFolder() + "/templates"));
            // "Old" gets a list entry but no record or thumbnail; prepare() must report the name
            // all the same.
            QVERIFY(PropertyList::writeAtomically(earlierFolder() + "/templates/qthumb.plist", QStringList{"Old"}));
        }
        if (dataFolderExists)
            QVERIFY(QDir().mkpath(dataFolder()));
        // Has to be taken before prepare(), since it is the reference for the earlier folder
        // staying untouched.
        const Snapshot earlier = snapshot(earlierFolder());

        QCOMPARE(TemplateStore().prepare().names, names);
        QCOMPARE(logged("move config"), moveRecords);
        // Despite the wording of the log record, the earlier folder is copied: its files keep both
        // their contents and their times of change.
        QCOMPARE(snapshot(earlierFolder()), earlier);
        QCOMPARE(readAll(dataFolder() + "/nested/deeper/note.txt"), dataFolderExists ? QByteArray() : "kept");
        // symLinkTarget gives an absolute path, so this holds only if the copied link leads to the
        // copied folder. With both folders present there is no such link and the target is empty.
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
        // Created after prepare(), so that the count covers the command alone.
        QSignalSpy rowsChanged(&store, &TemplateStore::rowsChanged);
        QCOMPARE(store.addTemplate("My template"), std::nullopt);

        QCOMPARE(store.templateNames(), (QStringList{"Demo 1", "Demo 2", "My template"}));
        // Compares just the keys: a new record must have the full set of settings. One value, the
        // text, is checked separately.
        QCOMPARE(PropertyList::readDictionary(store.recordPath("My template")).keys(),
                 TemplateRecord::newTemplateValues().toDictionary().keys());
        QCOMPARE(PropertyList::readDictionary(store.recordPath("My template")).value("text").toString(),
                 QString("Corvane"));
        QCOMPARE(QImage(store.thumbnailPath("My template")).size(), QSize(190, 140));
        QCOMPARE(rowNames(store), (QStringList{"Demo 1", "Demo 2", "My template"}));
        QVERIFY(!store.rows().at(2).thumbnail().isNull());
        QCOMPARE(rowsChanged.count(), 1);
    }

    // Add has no row to check: it appends to the list as it is on disk now,
    // keeping what another program listed since.
    void addKeepsWhatAnotherProgramListed()
    {
        TemplateStore store;
        store.prepare();
        // The rows still say "Demo 1", "Demo 2" at this point. An add that wrote those rows back
        // would lose "Other" and the new order.
        writeList({"Demo 2", "Other", "Demo 1"});
        QCOMPARE(store.addTemplate("Mine"), std::nullopt);
        QCOMPARE(store.templateNames(), (QStringList{"Demo 2", "Other", "Demo 1", "Mine"}));
        QCOMPARE(rowNames(store), store.templateNames());
    }

    // A job or a preview takes a template's record only while the list still
    // names it, so it never stamps with a template another program removed.
    void listedRecordPathNeedsTheListedName()
    {
        TemplateStore store;
        store.prepare();
        const Result<QString> listed = store.listedRecordPath("Demo 2");
        QVERIFY(listed);
        QCOMPARE(*listed, store.recordPath("Demo 2"));

        // Only the list changes; the record of "Demo 2" is still on disk. The refusal below
        // therefore comes from the list and not from a missing file.
        writeList({"Demo 1"});
        const Result<QString> gone = store.listedRecordPath("Demo 2");
        QVERIFY(!gone);
        QCOMPARE(gone.failure().kind, Failure::Kind::Stale);
        QCOMPARE(gone.reason(), QString("The template \"Demo 2\" is no longer in the template list."));
    }

    // One table serves three commands: "add" ignores the row, and "remove" ignores the name. The
    // title tells the two sorts of refusal apart, a bad name or a missing selection.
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
        // "Listed" is put into the list by the test without any files, so a check that looked only
        // for an existing thumbnail would let this name through.
        QTest::newRow("add listed without thumbnail") << "add" << 0 << "Listed" << info << taken;
        QTest::newRow("add dot") << "add" << 0 << "." << info << stem;
        QTest::newRow("add dot dot") << "add" << 0 << ".." << info << stem;
        QTest::newRow("add slash") << "add" << 0 << "../evil" << info << stem;
        // Joined from pieces because a char literal converted to QString would end at the zero
        // character and leave just "a".
        QTest::newRow("add nul") << "add" << 0 << QString("a") + QChar(0) + "b" << info << stem;
        // The record "NAME_conf.plist" and its temporary file must fit in 255 bytes.
        const QString tooLong = "This template name is too long, please input a shorter name!";
        QTest::newRow("add too long") << "add" << 0 << QString(238, 'x') << info << tooLong;
        // The limit counts encoded bytes, not characters: 120 letters of two bytes each make 240,
        // and 240 + 11 + 7 = 258 exceeds 255. The plain row above misses by one: 238 + 11 + 7 =
        // 256.
        QTest::newRow("add too long in bytes") << "add" << 0 << QString(120, QChar(0x00e9)) << info << tooLong;
        QTest::newRow("rename too long") << "rename" << 1 << QString(238, 'x') << info << tooLong;
        QTest::newRow("rename empty") << "rename" << 0 << "" << info << empty;
        QTest::newRow("rename to own name") << "rename" << 0 << "Demo 1" << info << taken;
        QTest::newRow("rename to another") << "rename" << 0 << "Demo 2" << info << taken;
        QTest::newRow("rename slash") << "rename" << 1 << "a/b" << info << stem;
        QTest::newRow("rename without selection") << "rename" << -1 << "New"
                                                  << "Rename Template"
                                                  << "Please select a template to rename!";
        // The list on disk has three entries, at rows 0 to 2, so 3 is the first row past its end.
        QTest::newRow("rename beyond the list") << "rename" << 3 << "New"
                                                << "Rename Template"
                                                << "Please select a template to rename!";
        QTest::newRow("remove without selection") << "remove" << -1 << ""
                                                  << "Remove Template"
                                                  << "Please select a watermark template to remove!";
    }

    // The longest name whose record still fits is taken.
    void longestNameIsTaken()
    {
        TemplateStore store;
        store.prepare();
        const QString longest(237, 'x'); // 237 + "_conf.plist" + 7 = 255 bytes
        QCOMPARE(store.addTemplate(longest), std::nullopt);
        QVERIFY(QFile::exists(store.recordPath(longest)));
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
        // Comes after prepare() so that the store's rows don't know "Listed" while the list on
        // disk does.
        writeList({"Demo 1", "Demo 2", "Listed"});
        // Must follow writeList, otherwise the test's own change would be taken for one made by
        // the command.
        const Snapshot before = snapshot(dataFolder());
        QSignalSpy rowsChanged(&store, &TemplateStore::rowsChanged);

        std::optional<Alert> alert;
        if (command == "add")
            alert = store.addTemplate(name);
        else if (command == "rename")
            alert = store.renameTemplate(row, shownAt(store, row), name);
        else
            alert = store.removeTemplate(row, shownAt(store, row), [](const Alert &) {
                // QFAIL can't be used here because it returns without a value and this function
                // has to return a button. A removal without a selection must be refused before the
                // question is asked.
                QTest::qFail("asked to confirm", __FILE__, __LINE__);
                return Alert::Button::Yes;
            });

        QVERIFY(alert);
        QCOMPARE(alert->title, title);
        QCOMPARE(alert->text, message);
        QCOMPARE(alert->buttons, QList<Alert::Button>{Alert::Button::Ok});
        QCOMPARE(snapshot(dataFolder()), before);
        QCOMPARE(rowsChanged.count(), 0);
    }

    void renameKeepsThePlaceAndTheRecord()
    {
        TemplateStore store;
        store.prepare();
        for (const QString name : {"T1", "T2", "T3"})
            QCOMPARE(store.addTemplate(name), std::nullopt);
        // Gives T2 a record other than the one addTemplate wrote, so that a rename which wrote
        // fresh default settings instead of carrying the old ones over would be noticed.
        QVERIFY(TemplateRecord::write(templatesFolder(), "T2", TemplateRecord::demo1Values()));
        const QByteArray record = readAll(store.recordPath("T2"));

        // Row 3 is T2, after the two demos and T1. The new name must take that same place in the
        // list.
        QCOMPARE(store.renameTemplate(3, "T2", "Renamed"), std::nullopt);
        QCOMPARE(store.templateNames(), (QStringList{"Demo 1", "Demo 2", "T1", "Renamed", "T3"}));
        QCOMPARE(readAll(store.recordPath("Renamed")), record);
        QVERIFY(!QFile::exists(store.recordPath("T2")));
        QVERIFY(!QFile::exists(store.thumbnailPath("T2")));
        // The thumbnail shows the name, so it is drawn anew and not copied. QImage compares pixel
        // formats too, hence the conversion to the format that loading the file gives.
        QCOMPARE(QImage(store.thumbnailPath("Renamed")),
                 TemplateThumbnail::draw("Renamed").convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(rowNames(store), store.templateNames());
        QCOMPARE(store.rows().at(3).thumbnail(), QImage(store.thumbnailPath("Renamed")));
    }

    void removeAsksThenDeletesEntryThumbnailAndRecord()
    {
        TemplateStore store;
        store.prepare();
        const Snapshot before = snapshot(dataFolder());
        QList<Alert> questions;
        // Answering No is not an error: the call returns no alert, and the snapshot below shows
        // that nothing was written.
        QCOMPARE(store.removeTemplate(0, "Demo 1",
                                      [&](const Alert &question) {
                                          questions.append(question);
                                          return Alert::Button::No;
                                      }),
                 std::nullopt);
        QCOMPARE(questions.size(), 1);
        // Named, and only a deliberate Yes removes.
        QCOMPARE(questions.first().title, QString("Remove Template"));
        QCOMPARE(questions.first().text, QString("Do you want to remove the template \"Demo 1\"?"));
        QCOMPARE(questions.first().buttons, (QList<Alert::Button>{Alert::Button::Yes, Alert::Button::No}));
        QCOMPARE(questions.first().defaultButton, Alert::Button::No);
        QCOMPARE(snapshot(dataFolder()), before);

        QCOMPARE(store.removeTemplate(0, "Demo 1", yes), std::nullopt);
        QCOMPARE(store.templateNames(), QStringList{"Demo 2"});
        QVERIFY(!QFile::exists(store.thumbnailPath("Demo 1")));
        QVERIFY(!QFile::exists(store.recordPath("Demo 1")));
        QCOMPARE(rowNames(store), QStringList{"Demo 2"});

        // Once "Demo 1" is gone, "Demo 2" has moved up to row 0.
        QCOMPARE(store.removeTemplate(0, "Demo 2", yes), std::nullopt);
        const QVariant list = PropertyList::fromData(readAll(listFile()));
        // An empty list is still stored as a list. The type is checked because toList() would also
        // give an empty result for a value that is missing or unreadable.
        QCOMPARE(list.metaType(), QMetaType::fromType<QVariantList>());
        QVERIFY(list.toList().isEmpty());
        // Removing the last template doesn't bring the demos back at the next start, because the
        // templates folder still exists.
        QVERIFY(TemplateStore().prepare().names.isEmpty());
    }

    // Another program (a second window, brindle-cli) changed the list after
    // the rows were built: a command on a row must not act on whatever name
    // now sits at that index.
    void staleRowTouchesNoFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("listed"); // as the other program left it; empty: the file is gone

        // The row was "Demo 2" when the rows were built, but index 1 now holds "Demo 1". Going by
        // the index alone would delete the wrong template.
        QTest::newRow("remove after a reorder") << "remove" << 1 << QStringList{"Demo 2", "Demo 1"};
        QTest::newRow("rename after a reorder") << "rename" << 0 << QStringList{"Demo 2", "Demo 1"};
        QTest::newRow("remove after an insert") << "remove" << 1 << QStringList{"Other", "Demo 1", "Demo 2"};
        QTest::newRow("rename after an insert") << "rename" << 1 << QStringList{"Other", "Demo 1", "Demo 2"};
        QTest::newRow("remove after a removal") << "remove" << 0 << QStringList{"Demo 2"};
        // Here the index itself is out of range: row 1 was "Demo 2", and the list now ends at row
        // 0.
        QTest::newRow("rename of a removed last row") << "rename" << 1 << QStringList{"Demo 1"};
        QTest::newRow("remove after the list was deleted") << "remove" << 0 << QStringList{};
    }

    void staleRowTouchesNoFile()
    {
        QFETCH(QString, command);
        QFETCH(int, row);
        QFETCH(QStringList, listed);

        TemplateStore store;
        store.prepare();
        // An empty value means removing the file, not writing an empty list; either way the store
        // must end up with no rows.
        if (listed.isEmpty())
            QVERIFY(QFile::remove(listFile()));
        else
            writeList(listed);
        const Snapshot before = snapshot(templatesFolder());
        // Read from the store's old rows, not from disk, as a window would still be showing them.
        const QString shown = shownAt(store, row);
        QSignalSpy rowsChanged(&store, &TemplateStore::rowsChanged);

        const std::optional<Alert> alert =
            command == "rename" ? store.renameTemplate(row, shown, "New") : store.removeTemplate(row, shown, yes);

        QVERIFY(alert);
        QCOMPARE(alert->text, QString("The template list was changed by another program; it has been reloaded."));
        QCOMPARE(snapshot(templatesFolder()), before);
        // Unlike other refusals, this one announces a change, because the rows are rebuilt from
        // the list on disk even though the command did nothing.
        QCOMPARE(rowsChanged.count(), 1);
        QCOMPARE(rowNames(store), listed);
    }

    // A write that fails stops the command and undoes what it wrote: the
    // list never names a template without its files, and no file of the
    // command is left. Folders in place of files and a file size limit make
    // writes fail for root too.
    void failedWriteUndoesTheCommand_data()
    {
        // Each limit is chosen so that one particular write fails and the earlier ones pass. The
        // expected text then proves how far the command got before it had to undo its work.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("sizeLimit");  // bytes a written file may reach; 0: no limit
        QTest::addColumn<QString>("failed"); // the alert's text before the system's reason

        const QString list = "The template list could not be written";
        QTest::newRow("add, list is a folder") << "add"
                                               << "list is a folder" << 0 << list;
        QTest::newRow("add, record too large")
            << "add"
            << "" << 64 << "The settings of the template \"New\" could not be written";
        // A thousand filler names with their tags take well over 25,000 bytes, so the list fails
        // at 16384, while the record and thumbnail written before it fit.
        QTest::newRow("add, list too large") << "add"
                                             << "long list" << 16384 << list;
        QTest::newRow("rename, record missing")
            << "rename"
            << "record missing" << 0 << "The settings of the template \"Demo 1\" could not be copied";
        // The shortened record fits in 1024 bytes and is copied; the drawn thumbnail is the first
        // file that doesn't fit.
        QTest::newRow("rename, thumbnail too large")
            << "rename"
            << "short record" << 1024 << "The thumbnail of the template \"New\" could not be written";
        QTest::newRow("rename, list too large") << "rename"
                                                << "long list" << 16384 << list;
        // Even the short list exceeds 64 bytes. The list has to be written before any file is
        // deleted, or the snapshot would show files missing.
        QTest::newRow("remove, list too large") << "remove"
                                                << "" << 64 << list;
    }

    void failedWriteUndoesTheCommand()
    {
        QFETCH(QString, command);
        QFETCH(QString, setup);
        QFETCH(int, sizeLimit);
        QFETCH(QString, failed);

        TemplateStore store;
        store.prepare();
        if (setup == "list is a folder") {
            QVERIFY(QFile::remove(listFile()));
            QVERIFY(QDir().mkdir(listFile()));
        } else if (setup == "long list") {
            // The demos stay in front so that row 0 is still "Demo 1"; otherwise the rename would
            // be refused as stale and never reach a write.
            QStringList names{"Demo 1", "Demo 2"};
            for (int i = 0; i < 1000; ++i)
                names.append(QString("Filler %1").arg(i));
            writeList(names);
        } else if (setup == "record missing") {
            QVERIFY(QFile::remove(store.recordPath("Demo 1")));
        } else if (setup == "short record") {
            PlistDictionary record;
            record.insert("text", QString("short"));
            QVERIFY(PropertyList::writeAtomically(store.recordPath("Demo 1"), QVariant::fromValue(record)));
        }
        const QStringList names = store.templateNames();
        // Taken after the setup, so that the damage done on purpose belongs to the expected state.
        const Snapshot before = snapshot(templatesFolder());
        QSignalSpy rowsChanged(&store, &TemplateStore::rowsChanged);

        const auto run = [&] {
            if (command == "add")
                return store.addTemplate("New");
            if (command == "rename")
                return store.renameTemplate(0, "Demo 1", "New");
            return store.removeTemplate(0, "Demo 1", yes);
        };
        // Only the command runs under the limit. The setup writes files larger than that and would
        // fail itself.
        const std::optional<Alert> alert = sizeLimit > 0 ? TestEnvironment::withFileSizeLimit(sizeLimit, run) : run();

        QVERIFY(alert);
        // The length check requires some reason after the colon, without tying the test to the
        // system's wording.
        QVERIFY2(alert->text.startsWith(failed + ": ") && alert->text.size() > failed.size() + 2,
                 qPrintable(alert->text));
        QCOMPARE(alert->icon, Alert::Icon::Critical);
        QCOMPARE(snapshot(templatesFolder()), before);
        QCOMPARE(store.templateNames(), names);
        // A command that was undone must stay silent, since the rows still match the list.
        QCOMPARE(rowsChanged.count(), 0);
    }

    // Once the list no longer names the old template the command is done; a
    // file of it that cannot be removed is reported and is the only trace.
    void failedRemovalAfterTheListIsReported_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("remove") << "remove" << QStringList{"Demo 2"};
        QTest::newRow("rename") << "rename" << QStringList{"New", "Demo 2"};
    }

    void failedRemovalAfterTheListIsReported()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, names);

        TemplateStore store;
        store.prepare();
        const QString thumbnail = store.thumbnailPath("Demo 1");
        QVERIFY(QFile::remove(thumbnail));
        // A folder under the thumbnail's name still exists for the store but can't be deleted as a
        // file, so the last step of the command fails.
        QVERIFY(QDir().mkdir(thumbnail));

        const std::optional<Alert> alert =
            command == "rename" ? store.renameTemplate(0, "Demo 1", "New") : store.removeTemplate(0, "Demo 1", yes);

        QVERIFY(alert);
        const QString failed = QString("The file \"%1\" could not be removed: ").arg(thumbnail);
        QVERIFY2(alert->text.startsWith(failed) && alert->text.size() > failed.size(), qPrintable(alert->text));
        // A warning, not a critical alert as for an undone command: the change to the list stands
        // and just a leftover remains.
        QCOMPARE(alert->icon, Alert::Icon::Warning);
        QCOMPARE(store.templateNames(), names);
        QCOMPARE(rowNames(store), names);
        for (const QString &name : names)
            QVERIFY(QFile::exists(store.recordPath(name)) && QFile::exists(store.thumbnailPath(name)));
        // The failure on the thumbnail must not keep the record from being removed.
        QVERIFY(!QFile::exists(store.recordPath("Demo 1")));
    }

    // A record or thumbnail that is no regular file is refused at once
    // with what it is, instead of blocking or reading without end.
    void specialRecordIsRefused_data() { specialFileKinds(); }
    void specialRecordIsRefused()
    {
        QFETCH(QString, kind);
        TemplateStore store;
        store.prepare();
        // Opening a pipe without a writer would block, and reading the device would never end, so
        // the store has to look at the kind of file before it reads.
        replaceBySpecialFile(store.recordPath("Demo 1"), kind);
        replaceBySpecialFile(store.thumbnailPath("Demo 1"), kind);
        const Result<QString> copy = store.duplicateTemplate("Demo 1");
        QVERIFY(!copy);
        QVERIFY2(copy.reason().contains(kind), qPrintable(copy.reason()));
        // The rows were built while the real thumbnail was still there. A null image shows that
        // the file is read later and that the special one is refused.
        QVERIFY(store.rows().at(0).thumbnail().isNull());
    }

    void specialListIsRefused_data() { specialFileKinds(); }
    void specialListIsRefused()
    {
        QFETCH(QString, kind);
        TemplateStore store;
        store.prepare();
        replaceBySpecialFile(listFile(), kind);
        // A list that can't be read names nothing, so a template in it counts as stale, just like
        // one that was removed.
        QCOMPARE(store.listedRecordPath("Demo 1").failure().kind, Failure::Kind::Stale);
        // A refused list is not taken for a first run: the folder exists, so no demos are seeded.
        QVERIFY(TemplateStore().prepare().names.isEmpty());
    }

    // What another program does to the list reaches a watching store as its
    // own commands would: a rename, a removal, and a name that takes the
    // place of another with a different record, which is no rename.
    void outsideChangesAreTold()
    {
        TemplateStore store;
        store.prepare();
        store.watchForOutsideChanges();
        QSignalSpy renamed(&store, &TemplateStore::templateRenamed);
        QSignalSpy removed(&store, &TemplateStore::templateRemoved);
        // A second store on the same folder acts as the other program; the two share nothing here
        // but the files.
        TemplateStore other;
        other.prepare();

        QCOMPARE(other.renameTemplate(1, "Demo 2", "Test C"), std::nullopt);
        // The change arrives through the event loop, so the test waits for it. Waiting before the
        // next change also keeps two changes from being seen as one.
        QTRY_COMPARE(renamed.size(), 1);
        QCOMPARE(renamed.first(), (QVariantList{"Demo 2", "Test C"}));
        QCOMPARE(rowNames(store), (QStringList{"Demo 1", "Test C"}));
        QVERIFY(removed.isEmpty());

        QCOMPARE(other.removeTemplate(0, "Demo 1", yes), std::nullopt);
        QTRY_COMPARE(removed.size(), 1);
        QCOMPARE(removed.first(), QVariantList{"Demo 1"});
        QCOMPARE(rowNames(store), QStringList{"Test C"});

        // The record goes first, so that it is already there to be compared when the new list is
        // noticed. Its contents differ from those of "Test C", which makes this a removal.
        QVERIFY(TemplateRecord::write(templatesFolder(), "Other", TemplateRecord::demo1Values()));
        QVERIFY(PropertyList::writeAtomically(listFile(), QVariant(QStringList{"Other"})));
        QTRY_COMPARE(removed.size(), 2);
        QCOMPARE(removed.last(), QVariantList{"Test C"});
        QCOMPARE(renamed.size(), 1);
        QCOMPARE(rowNames(store), QStringList{"Other"});

        // Its own commands are not told twice.
        QCOMPARE(store.addTemplate("Mine"), std::nullopt);
        // "Mine" is at row 1, behind "Other". The signal for the store's own rename comes during
        // the call, so the count is 2 without waiting.
        QCOMPARE(store.renameTemplate(1, "Mine", "Ours"), std::nullopt);
        QCOMPARE(renamed.size(), 2);
        // Leaves time for a late notice about the store's own writes; a second signal for the same
        // rename would push the count to 3.
        QTest::qWait(300);
        QCOMPARE(renamed.size(), 2);
        QCOMPARE(removed.size(), 2);
    }

    // A replaced file keeps its mode, read-only too (the system lets root
    // replace it).
    void atomicWriteKeepsTheMode_data()
    {
        // These are Qt's permission flags, with one hexadecimal digit each for owner, current
        // user, group and others. 0x6044 is read and write for the owner and read for group and
        // others, thus 0644.
        QTest::addColumn<int>("mode");
        QTest::newRow("0644") << 0x6044;
        QTest::newRow("0640") << 0x6040;
        QTest::newRow("0600") << 0x6000;
        QTest::newRow("0444") << 0x4044;
        QTest::newRow("0755") << 0x7055;
    }
    void atomicWriteKeepsTheMode()
    {
        QFETCH(int, mode);
        QVERIFY(QDir().mkpath(dataFolder()));
        const QString path = dataFolder() + "/moded";
        QFile::remove(path);
        QVERIFY(AtomicFile::write(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFile::Permissions(mode)));
        // Replacing a read-only file may be refused to an ordinary user, so the contents are
        // compared only after a successful write. The mode must hold in either case.
        if (AtomicFile::write(path, "new"))
            QCOMPARE(readAll(path), QByteArray("new"));
        // The mask leaves out the digit for the current user, which Qt fills in when it reads
        // permissions and which the table leaves at zero.
        QCOMPARE(int(QFileInfo(path).permissions() & 0x7077), mode);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
};

// The generated code has to be included after the class, because a Q_OBJECT class defined in a
// source file is not visible to a separately compiled one.
BRINDLE_TEST_MAIN(TestTemplateStore)
#include "tst_templatestore.moc"
