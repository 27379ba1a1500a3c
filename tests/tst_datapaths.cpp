/*
 * Checks where the program keeps its data and its log, how log records are appended and rotated,
 * and how dates are written for a locale. The log tests share one data folder on disk and Qt Test
 * runs them in the order declared. That order matters: the first needs the folder to be missing,
 * and the next creates it. Log contents are read back from the file each time, so the tests see
 * what was really written.
 */
#include "TestEnvironment.h"
#include "util/DataPaths.h"
#include "util/DateStyle.h"
#include "util/Log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

class TestDataPaths : public QObject
{
    Q_OBJECT

private:
    // A log that cannot be opened reads as empty, so a caller expecting content fails its
    // comparison instead of stopping here.
    static QByteArray logContents()
    {
        QFile file(DataPaths::logFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void paths()
    {
        QCOMPARE(DataPaths::documentsFolder(), TestEnvironment::documents());
        QCOMPARE(DataPaths::dataFolder(), TestEnvironment::documents() + QStringLiteral("/Brindle"));
        QCOMPARE(DataPaths::logFile(), DataPaths::dataFolder() + QStringLiteral("/Brindle.log"));
    }

    // A regular file is a file but not a folder; a missing path is neither.
    void fileAndFolderTests()
    {
        const QString file = TestEnvironment::home() + QStringLiteral("/plain.txt");
        // Opening for writing creates the file; the temporary QFile closes it at the end of the
        // statement, leaving an empty file behind.
        QFile(file).open(QIODevice::WriteOnly);
        QVERIFY(DataPaths::exists(file));
        QVERIFY(!DataPaths::isFolder(file));
        QVERIFY(DataPaths::exists(TestEnvironment::home()));
        QVERIFY(DataPaths::isFolder(TestEnvironment::home()));
        QVERIFY(!DataPaths::exists(file + QStringLiteral(".missing")));
        QVERIFY(!DataPaths::isFolder(file + QStringLiteral(".missing")));
        QVERIFY(!DataPaths::exists(QString()));
    }

    // Without the data folder a record is dropped and no folder appears.
    void logWithoutDataFolderIsLostSilently()
    {
        // A precondition, not a result: with the folder already there, the record below would have
        // a place to go.
        QVERIFY(!QFileInfo::exists(DataPaths::dataFolder()));
        Log::write(QStringLiteral("lost"));
        QVERIFY(!QFileInfo::exists(DataPaths::dataFolder()));
    }

    void logRecordsAreAppended()
    {
        // mkpath also succeeds when the folder exists, so this works whichever test ran before.
        QVERIFY(QDir().mkpath(DataPaths::dataFolder()));
        Log::write(QStringLiteral("first"));
        QVERIFY(QFileInfo::exists(DataPaths::logFile()));
        Log::write(QStringLiteral("two\nlines"));
        Log::write(QStringLiteral("Grüße – 水"));

        const QByteArray log = logContents();
        // Anchored at both ends, so the log must hold these three records and nothing else; "lost"
        // from the test before would break the match. The second line of a record gets no time
        // stamp of its own.
        static const QRegularExpression record(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d \\S+\\] first\\n"
                                                              "\\[\\d\\d:\\d\\d:\\d\\d \\S+\\] two\\nlines\\n"
                                                              "\\[\\d\\d:\\d\\d:\\d\\d \\S+\\] Grüße – 水\\n$"));
        QVERIFY2(record.match(QString::fromUtf8(log)).hasMatch(), log.constData());
        // The bytes show that the log is UTF-8. The literal is split because an e is a hex digit
        // and would be read as part of \x9f.
        QVERIFY(log.contains("Gr\xc3\xbc\xc3\x9f"
                             "e"));
    }

    // A record that would take the log past its size first moves the log to
    // its one older generation; the generation before that is dropped.
    void logRotatesBeforeOutgrowingItsSize()
    {
        QVERIFY(QDir().mkpath(DataPaths::dataFolder()));
        QCOMPARE(DataPaths::olderLogFile(), DataPaths::logFile() + QStringLiteral(".1"));
        // Replaces the log by one filler letter, leaving 64 bytes below the limit. The file is
        // closed when the lambda returns, so the bytes are on disk before the next record is
        // written.
        const auto fillLog = [](char filler) {
            QFile log(DataPaths::logFile());
            QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
            log.write(QByteArray(Log::rotationSize - 64, filler));
        };
        // The result is ignored, as there may be no older log to remove.
        QFile::remove(DataPaths::olderLogFile());

        fillLog('a');
        Log::write(QStringLiteral("fits"));
        QVERIFY(!QFileInfo::exists(DataPaths::olderLogFile()));
        // Kept to compare below: filler at the start and the new record at the end show that the
        // record was appended without a rotation.
        const QByteArray full = logContents();
        QVERIFY(full.startsWith("aaaa"));
        QVERIFY(full.endsWith("] fits\n"));

        // The 64 letters alone fill the room left, so the time stamp and the line end take the
        // record past the limit.
        const QString overflowing(64, QLatin1Char('x'));
        Log::write(overflowing);
        QFile older(DataPaths::olderLogFile());
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), full);
        static const QRegularExpression oneRecord(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d \\S+\\] x{64}\\n$"));
        QVERIFY2(oneRecord.match(QString::fromUtf8(logContents())).hasMatch(), logContents().constData());

        fillLog('b');
        Log::write(overflowing);
        // Closed and opened again by name, because the file now under that name is another one
        // than was read before.
        older.close();
        QVERIFY(older.open(QIODevice::ReadOnly));
        QVERIFY(older.readAll().startsWith("bbbb"));
        QVERIFY(!QFileInfo::exists(DataPaths::logFile() + QStringLiteral(".2")));
        QVERIFY(oneRecord.match(QString::fromUtf8(logContents())).hasMatch());
    }

    void currentDateStyles_data()
    {
        QTest::addColumn<QString>("locale");
        // The values in the rows are written 2u and 3u because Qt Test requires a value to have
        // exactly the type of its column.
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en_US medium") << "en_US" << 2u << "Dec 18, 2026";
        QTest::newRow("en_US long") << "en_US" << 3u << "December 18, 2026";
        QTest::newRow("de_DE medium") << "de_DE" << 2u << "18.12.2026";
        QTest::newRow("de_DE long") << "de_DE" << 3u << "18. Dezember 2026";
        QTest::newRow("fr_FR long") << "fr_FR" << 3u << "18 décembre 2026";
        QTest::newRow("ja_JP long") << "ja_JP" << 3u << "2026年12月18日";
        // A style of 0 gives an empty text, not a default format.
        QTest::newRow("no style") << "en_US" << 0u << "";
    }

    void currentDateStyles()
    {
        QFETCH(QString, locale);
        QFETCH(unsigned, style);
        QFETCH(QString, expected);
        // Half an hour before midnight, so a small shift forward in time would show the 19th.
        const QDateTime when(QDate(2026, 12, 18), QTime(23, 30));
        QCOMPARE(DateStyle::format(when, style, locale), expected);
    }

    // The user's locale (LC_ALL of this test) decides, and no time is shown.
    void currentDateUsesTheUserLocale()
    {
        const QString medium = DateStyle::today(DateStyle::Medium);
        // Medium is compared with style 2 in en_US, so this holds when the test runs under that
        // locale.
        QCOMPARE(medium, DateStyle::format(QDateTime::currentDateTime(), 2, QStringLiteral("en_US")));
        QVERIFY(!medium.contains(QLatin1Char(':')));
    }
};

BRINDLE_TEST_MAIN(TestDataPaths)
#include "tst_datapaths.moc"
