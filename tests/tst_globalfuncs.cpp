/*
 * Checks where the program keeps its data, how it tests for files and folders, how it writes its
 * log and how it formats dates. Qt Test runs the slots in the order they are declared, and the log
 * tests rely on it: the first needs the data folder to be missing, the next creates it and reads
 * back what was appended. The date tests compare fixed dates in several locales, then today's date
 * in the user's own.
 */
#include "TestEnvironment.h"
#include "util/DateStyle.h"
#include "util/GlobalFuncs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

class TestGlobalFuncs : public QObject
{
    Q_OBJECT

private:
    // Gives empty bytes when the log cannot be opened, which then fails the caller's pattern.
    static QByteArray logContents()
    {
        QFile file(GlobalFuncs::logFilePathName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void paths()
    {
        QCOMPARE(GlobalFuncs::documentsPath(), TestEnvironment::documents());
        QCOMPARE(GlobalFuncs::dataFolderPath(), TestEnvironment::documents() + QStringLiteral("/Brindle"));
        QCOMPARE(GlobalFuncs::logFilePathName(), GlobalFuncs::dataFolderPath() + QStringLiteral("/Brindle.log"));
    }

    // A regular file is a file but not a folder; a missing path is neither.
    void fileAndFolderTests()
    {
        const QString file = TestEnvironment::home() + QStringLiteral("/plain.txt");
        // Opening for writing creates the empty file; the temporary QFile closes it at the end of
        // the statement.
        QFile(file).open(QIODevice::WriteOnly);
        QVERIFY(GlobalFuncs::fileExist(file));
        QVERIFY(!GlobalFuncs::folderExist(file));
        // A folder passes fileExist() too, so only folderExist() tells the two apart.
        QVERIFY(GlobalFuncs::fileExist(TestEnvironment::home()));
        QVERIFY(GlobalFuncs::folderExist(TestEnvironment::home()));
        QVERIFY(!GlobalFuncs::fileExist(file + QStringLiteral(".missing")));
        QVERIFY(!GlobalFuncs::folderExist(file + QStringLiteral(".missing")));
        QVERIFY(!GlobalFuncs::fileExist(QString()));
    }

    // Without the data folder a record is dropped and no folder appears.
    void logWithoutDataFolderIsLostSilently()
    {
        // Guards the precondition: had an earlier slot made the folder, the record would not be
        // lost and the test would prove nothing.
        QVERIFY(!QFileInfo::exists(GlobalFuncs::dataFolderPath()));
        GlobalFuncs::writeLog(QStringLiteral("lost"));
        QVERIFY(!QFileInfo::exists(GlobalFuncs::dataFolderPath()));
    }

    void logRecordsAreAppended()
    {
        QVERIFY(QDir().mkpath(GlobalFuncs::dataFolderPath()));
        GlobalFuncs::writeLog(QStringLiteral("first"));
        QVERIFY(QFileInfo::exists(GlobalFuncs::logFilePathName()));
        GlobalFuncs::writeLog(QStringLiteral("two\nlines"));
        GlobalFuncs::writeLog(QStringLiteral("Grüße – 水"));

        const QByteArray log = logContents();
        // Anchored at both ends, so the log must hold these three records in this order and
        // nothing before them. The line break inside the second record is kept as it is, and its
        // second line gets no time stamp of its own.
        static const QRegularExpression record(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d \\S+\\] first\\n"
                                                              "\\[\\d\\d:\\d\\d:\\d\\d \\S+\\] two\\nlines\\n"
                                                              "\\[\\d\\d:\\d\\d:\\d\\d \\S+\\] Grüße – 水\\n$"));
        QVERIFY2(record.match(QString::fromUtf8(log)).hasMatch(), log.constData());
        // Checks the raw UTF-8 bytes. The literal is split before the "e" because a hex escape
        // takes in every hex digit that follows, and "e" is one.
        QVERIFY(log.contains("Gr\xc3\xbc\xc3\x9f"
                             "e"));
    }

    void currentDateStyles_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en_US medium") << "en_US" << 2u << "Dec 18, 2026";
        QTest::newRow("en_US long") << "en_US" << 3u << "December 18, 2026";
        QTest::newRow("de_DE medium") << "de_DE" << 2u << "18.12.2026";
        QTest::newRow("de_DE long") << "de_DE" << 3u << "18. Dezember 2026";
        QTest::newRow("fr_FR long") << "fr_FR" << 3u << "18 décembre 2026";
        QTest::newRow("ja_JP long") << "ja_JP" << 3u << "2026年12月18日";
        // Style 0 gives empty text, not a default format.
        QTest::newRow("no style") << "en_US" << 0u << "";
    }

    void currentDateStyles()
    {
        QFETCH(QString, locale);
        QFETCH(unsigned, style);
        QFETCH(QString, expected);
        // Half an hour before midnight, so a shift to a later time zone would show up as the 19th.
        const QDateTime when(QDate(2026, 12, 18), QTime(23, 30));
        QCOMPARE(DateStyle::format(when, style, locale), expected);
    }

    // The user's locale (LC_ALL of this test) decides, and no time is shown.
    void currentDateUsesTheUserLocale()
    {
        const QString medium = GlobalFuncs::currentDate(GlobalFuncs::MediumStyle);
        // Also ties MediumStyle to style 2 of DateStyle.
        QCOMPARE(medium, DateStyle::format(QDateTime::currentDateTime(), 2, QStringLiteral("en_US")));
        QVERIFY(!medium.contains(QLatin1Char(':')));
    }
};

BRINDLE_TEST_MAIN(TestGlobalFuncs)
#include "tst_globalfuncs.moc"
