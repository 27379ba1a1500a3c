#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "model/ValueConversion.h"
#include "stamp/document/StampCache.h"
#include "stamp/document/StampFiles.h"
#include "stamp/document/StampGeneration.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace TemplateFixtures;

// The stamp documents drawn before: a job of the same template, picture and
// fonts takes them from the cache, anything else draws anew, and what the
// cache holds can never stand in for a drawing it does not match.
class TestStampCache : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    QString record(const QString &name, const TemplateValues &values)
    {
        return writeRecord(m_folder.path(), name, values);
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.stamp")}, QDir::Files);
    }

    // A template with a text and a picture, each of which a job draws.
    TemplateValues textAndPicture()
    {
        TemplateValues values = redText(QStringLiteral("Draft"));
        values.picturePath = writePicture(m_folder.filePath(QStringLiteral("red.png")), Qt::red);
        values.pictureWidth = qlonglong(40);
        values.pictureHeight = qlonglong(40);
        return values;
    }

private Q_SLOTS:
    // A second job of the template copies the documents the first drew:
    // the same bytes, placed by the same measures, without a font.
    void secondJobTakesTheDrawnDocuments()
    {
        QTemporaryDir cacheFolder;
        const StampCache cache(cacheFolder.path());
        const QString path = record(QStringLiteral("both"), textAndPicture());
        const Result<StampFiles> first = StampFiles::create();
        const Result<StampFiles> second = StampFiles::create();
        QVERIFY(first && second);

        const Result<DecodedTemplate> drawn = StampGeneration::makeStampDocuments(path, *first, cache);
        QVERIFY(drawn);
        QVERIFY(!drawn->text().drawnArea);
        QCOMPARE(entries(cacheFolder.path()).size(), 1);
        const Result<DecodedTemplate> copied = StampGeneration::makeStampDocuments(path, *second, cache);
        QVERIFY(copied);
        QVERIFY(copied->text().drawnArea);
        QVERIFY(!copied->text().font);
        QCOMPARE(contents(second->textStampPath()), contents(first->textStampPath()));
        QCOMPARE(contents(second->imageStampPath()), contents(first->imageStampPath()));
        QCOMPARE(copied->text().box(), drawn->text().box());
        QCOMPARE(StampGeneration::textOriginInStamp(*copied), StampGeneration::textOriginInStamp(*drawn));
        QCOMPARE(StampGeneration::textStampBox(*copied), StampGeneration::textStampBox(*drawn));
        QCOMPARE(PdfInspection::pageCount(second->textStampPath()), std::optional<int>(1));
    }

    // What the drawing depends on is in the key: the record, the picture
    // file and the fonts (fontconfig's configuration and font folders, here
    // the user's).
    void changesMakeAnotherKey_data()
    {
        QTest::addColumn<std::function<void(TemplateValues &)>>("change");
        const auto fontConfig = [] {
            return QDir::homePath() + QStringLiteral("/.config/fontconfig/fonts.conf");
        };
        const auto fontFolder = [] {
            return QDir::homePath() + QStringLiteral("/own-fonts");
        };
        const auto writeFontConfig = [=] {
            QDir().mkpath(QFileInfo(fontConfig()).absolutePath());
            QDir().mkpath(fontFolder());
            QFile file(fontConfig());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<?xml version=\"1.0\"?>\n<fontconfig><dir>" + QFile::encodeName(fontFolder())
                       + "</dir></fontconfig>\n");
        };
        QTest::newRow("record: text") << std::function<void(TemplateValues &)>(
            [](TemplateValues &values) { values.text = QStringLiteral("Final"); });
        QTest::newRow("record: colour") << std::function<void(TemplateValues &)>([](TemplateValues &values) {
            values.textColor = KeyedArchive::archiveColor(KeyedArchive::ColorSpace::CalibratedRGB, 0, 0, 1);
        });
        QTest::newRow("picture: rewritten") << std::function<void(TemplateValues &)>([](TemplateValues &values) {
            writePicture(ValueConversion::stringValue(values.picturePath), Qt::blue, QSize(41, 40));
        });
        // Same bytes, newer: a copy put over it.
        QTest::newRow("picture: touched") << std::function<void(TemplateValues &)>([](TemplateValues &values) {
            QFile file(ValueConversion::stringValue(values.picturePath));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
        });
        QTest::newRow("fonts: configuration added")
            << std::function<void(TemplateValues &)>([=](TemplateValues &) { writeFontConfig(); });
        QTest::newRow("fonts: font folder changed") << std::function<void(TemplateValues &)>(
            [=](TemplateValues &) { QVERIFY(QDir().mkpath(fontFolder() + QStringLiteral("/new-family"))); });
        QTest::newRow("fonts: configuration changed") << std::function<void(TemplateValues &)>([=](TemplateValues &) {
            QFile file(fontConfig());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
        });
    }

    void changesMakeAnotherKey()
    {
        QFETCH(std::function<void(TemplateValues &)>, change);
        // The font rows build on one another: the folder exists once the
        // configuration names it.
        if (QByteArray(QTest::currentDataTag()) == "fonts: font folder changed"
            || QByteArray(QTest::currentDataTag()) == "fonts: configuration changed")
            QVERIFY(QFile::exists(QDir::homePath() + QStringLiteral("/.config/fontconfig/fonts.conf")));
        TemplateValues values = textAndPicture();
        const QByteArray before = StampCache::keyFor(values);
        QCOMPARE(StampCache::keyFor(values), before);
        change(values);
        QVERIFY(StampCache::keyFor(values) != before);
    }

    // A damaged or foreign entry counts as none: the documents are drawn
    // again, and the entry is written anew.
    void damagedEntryIsDrawnAgain_data()
    {
        QTest::addColumn<std::function<QByteArray(QByteArray)>>("damage");
        QTest::newRow("a byte changed") << std::function<QByteArray(QByteArray)>([](QByteArray bytes) {
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
            return bytes;
        });
        QTest::newRow("cut short") << std::function<QByteArray(QByteArray)>(
            [](QByteArray bytes) { return bytes.left(bytes.size() / 2); });
        QTest::newRow("empty") << std::function<QByteArray(QByteArray)>([](QByteArray) { return QByteArray(); });
        QTest::newRow("another file") << std::function<QByteArray(QByteArray)>(
            [](QByteArray) { return QByteArray("%PDF-1.4\n% not an entry\n").repeated(100); });
    }

    void damagedEntryIsDrawnAgain()
    {
        QFETCH(std::function<QByteArray(QByteArray)>, damage);
        QTemporaryDir cacheFolder;
        const StampCache cache(cacheFolder.path());
        const TemplateValues values = redText(QStringLiteral("Damaged"));
        const QString path = record(QStringLiteral("damaged"), values);
        const Result<StampFiles> files = StampFiles::create();
        QVERIFY(files);
        QVERIFY(StampGeneration::makeStampDocuments(path, *files, cache));
        const QByteArray drawn = contents(files->textStampPath());
        const QStringList stored = entries(cacheFolder.path());
        QCOMPARE(stored.size(), 1);
        const QString entry = cacheFolder.filePath(stored.first());
        const QByteArray damaged = damage(contents(entry));
        {
            QFile file(entry);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }
        const QByteArray key = stored.first().chopped(int(qstrlen(".stamp"))).toLatin1();
        QVERIFY(!cache.find(key));

        const Result<DecodedTemplate> again = StampGeneration::makeStampDocuments(path, *files, cache);
        QVERIFY(again);
        QVERIFY(!again->text().drawnArea);
        QCOMPARE(PdfInspection::pageCount(files->textStampPath()), std::optional<int>(1));
        QCOMPARE(contents(files->textStampPath()).size(), drawn.size());
        QVERIFY(cache.find(key));
    }

    // An entry of another key under this key's name is foreign too.
    void entryUnderAnotherNameIsForeign()
    {
        QTemporaryDir cacheFolder;
        const StampCache cache(cacheFolder.path());
        const QByteArray key(64, 'a');
        const QByteArray other(64, 'b');
        cache.store(key, StampCache::Entry{"text", {}, QSizeF(1, 2), QRectF(0, 0, 3, 4)});
        QVERIFY(cache.find(key));
        QVERIFY(QFile::rename(cacheFolder.filePath(QString::fromLatin1(key + ".stamp")),
                              cacheFolder.filePath(QString::fromLatin1(other + ".stamp"))));
        QVERIFY(!cache.find(other));
    }

    // The cache holds at most its bound: the entries used longest ago go.
    void cacheStaysWithinItsBound()
    {
        QTemporaryDir cacheFolder;
        const StampCache cache(cacheFolder.path());
        const QByteArray document(int(StampCache::maximumBytes / 5), 'x');
        const auto keyOf = [](int index) {
            return QByteArray::number(index).rightJustified(64, '0');
        };
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-100);
        for (int index = 0; index < 12; ++index) {
            cache.store(keyOf(index), StampCache::Entry{document, {}, QSizeF(1, 1), QRectF(0, 0, 1, 1)});
            // Times a second apart, so that their order is plain.
            QFile stored(cacheFolder.filePath(QString::fromLatin1(keyOf(index) + ".stamp")));
            QVERIFY(stored.open(QIODevice::ReadWrite));
            QVERIFY(stored.setFileTime(start.addSecs(index), QFileDevice::FileModificationTime));
        }
        qint64 total = 0;
        for (const QFileInfo &entry : QDir(cacheFolder.path()).entryInfoList(QDir::Files | QDir::Hidden))
            total += entry.size();
        QVERIFY2(total <= StampCache::maximumBytes, qPrintable(QString::number(total)));
        QVERIFY(cache.find(keyOf(11)));
        QVERIFY(!cache.find(keyOf(0)));
        // An entry larger than the whole cache is not kept.
        cache.store(keyOf(99), StampCache::Entry{QByteArray(int(StampCache::maximumBytes), 'y'), {}, {}, {}});
        QVERIFY(!cache.find(keyOf(99)));
    }

    // A text that names the page or the file is drawn per file; nothing of
    // it is kept.
    void pageTextIsNotCached()
    {
        QTemporaryDir cacheFolder;
        const StampCache cache(cacheFolder.path());
        const Result<StampFiles> files = StampFiles::create();
        QVERIFY(files);
        QVERIFY(StampGeneration::makeStampDocuments(
            record(QStringLiteral("paged"), redText(QStringLiteral("Page {PAGE}"))), *files, cache));
        QVERIFY(entries(cacheFolder.path()).isEmpty());
    }

    // brindle-cli's second job takes the stamp from the cache (in its
    // folder under XDG_CACHE_HOME): the copy is stamped, verified and shows
    // the same page.
    void cliCopyFromTheCacheShowsTheSame()
    {
        const QString source = m_folder.filePath(QStringLiteral("one.pdf"));
        QVERIFY(PdfInspection::makePdf(source, {PdfInspection::PageSpec{}}));
        const QString path = record(QStringLiteral("cli"), redText(QStringLiteral("Cached")));
        QList<QImage> pages;
        for (const QString &out : {QStringLiteral("first"), QStringLiteral("second")}) {
            const QString folder = m_folder.filePath(out);
            const TestEnvironment::CliResult run =
                TestEnvironment::runCli({QStringLiteral("stamp"), QStringLiteral("--record"), path,
                                         QStringLiteral("--output-folder"), folder, source});
            QVERIFY2(run.exitCode == 0, run.err.constData());
            pages.append(PdfInspection::renderPage(folder + QStringLiteral("/one_new.pdf"), 0, 72));
            QCOMPARE(entries(StampCache::defaultFolder()).size(), 1);
        }
        QVERIFY(!pages.first().isNull());
        QCOMPARE(PdfInspection::differingPixels(pages.first(), pages.last()), 0);
        QVERIFY(!PdfInspection::pageImageBounds(pages.last(), PdfInspection::isReddish).isEmpty());
    }
};

BRINDLE_TEST_MAIN(TestStampCache)
#include "tst_stampcache.moc"
