/*
 * Runs the command line program on a small fixed set of PDFs and reads the Bates numbers back from
 * the pages it wrote. initTestCase makes the four sources, a junk file and the template record
 * once; the tests then share them as input and stamp into output folders of their own below the
 * temporary folder. A run is built from stampArguments plus the options under test and the
 * sources, and its result is checked through outputOf and numbersOn. The shard arithmetic alone is
 * also tested directly, without starting the program.
 */
#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "batch/JobShard.h"
#include "model/BatesNumbering.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using PdfInspection::PageSpec;

// Bates numbers count the stamped pages of a whole job in list order,
// however many workers stamp it and however many runs share it.
class TestBates : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Path of the template record that stampArguments passes to the program. It is empty until
    // initTestCase has written the file.
    QString m_record;
    // Four files of 2, 3, 1 and 4 pages, in list order.
    QStringList m_files;
    // Ten pages in all, so a full job from 1000 ends at 1009. The files begin at 1000, 1002, 1005
    // and 1006, each start being 1000 plus the pages of the files before it.
    const QList<int> m_pageCounts{2, 3, 1, 4};

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // The Bates texts a viewer finds on each page of pdf.
    static QStringList numbersOn(const QString &pdf)
    {
        // One entry a page, in page order. A page without a number gives an empty string, not a
        // missing entry, which is how the page range test tells unstamped pages. Two numbers on
        // one page would be joined by a space and so fail the comparison.
        QStringList pages;
        // A file whose pages cannot be counted gives an empty list here, so a broken output shows
        // up as a failed comparison with the expected numbers.
        const int count = PdfInspection::pageCount(pdf).value_or(0);
        for (int page = 0; page < count; ++page) {
            QStringList found;
            for (const PdfInspection::TextBox &box : PdfInspection::textBoxes(pdf, page))
                if (box.text.startsWith(QLatin1String("ACME-")))
                    found.append(box.text);
            pages.append(found.join(QLatin1Char(' ')));
        }
        return pages;
    }

    QString outputOf(const QString &folder, int file) const
    {
        // file is the zero-based index into m_files, while the names count from 1: index 1 gives
        // doc2_new.pdf. The "_new" is what the program adds when no suffix option is given, as in
        // these tests.
        return QStringLiteral("%1/doc%2_new.pdf").arg(folder).arg(file + 1);
    }

    QStringList stampArguments(const QString &folder) const
    {
        // Callers append their options and then the sources. No digit count is set here, and the
        // tests expect six digits then, so 1000 appears as 001000.
        return QStringList{"stamp", "--record", m_record, "--output-folder", folder, "--bates-start", "1000"};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fixed "ACME-" in front of the placeholder is what numbersOn looks for; the two have
        // to change together.
        m_record = TemplateFixtures::writeRecord(m_folder.path(), "acme",
                                                 TemplateFixtures::redText(QStringLiteral("ACME-{BATES}")));
        for (int file = 0; file < m_pageCounts.size(); ++file) {
            m_files.append(path(QStringLiteral("doc%1.pdf").arg(file + 1)));
            // A failed check in initTestCase makes Qt Test skip the test functions, so none of
            // them runs on half a set of sources.
            QVERIFY(PdfInspection::makePdf(m_files.last(), QList<PageSpec>(m_pageCounts.at(file), PageSpec{})));
        }
        QFile junk(path("junk.pdf"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("no pdf here");
    }

    void shardTakesEveryNthFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("rows"); // of ten files; empty: refused
        // Part i of n takes the rows whose remainder by n is i - 1. For 1/3 these are 0, 3, 6 and
        // 9; the ten files split into parts of 4, 3 and 3.
        QTest::newRow("first of three") << "1/3" << QList<int>{0, 3, 6, 9};
        QTest::newRow("last of three") << "3/3" << QList<int>{2, 5, 8};
        QTest::newRow("one part") << "1/1" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("part zero") << "0/3" << QList<int>{};
        QTest::newRow("beyond the parts") << "4/3" << QList<int>{};
        QTest::newRow("no count") << "2" << QList<int>{};
        QTest::newRow("signed") << "-1/3" << QList<int>{};
        QTest::newRow("spaces") << " 1/3" << QList<int>{};
    }

    void shardTakesEveryNthFile()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, rows);
        const std::optional<JobShard> shard = JobShard::fromText(text);
        // An empty row list marks a text that must be refused, so this table cannot describe a
        // valid part that happens to get no file.
        QCOMPARE(shard.has_value(), !rows.isEmpty());
        if (!shard)
            return;
        QList<int> taken;
        for (int row = 0; row < 10; ++row)
            if (shard->takes(row))
                taken.append(row);
        QCOMPARE(taken, rows);
        // The count has to agree with what takes() picked row by row: 4 for 1/3 and 3 for 3/3.
        QCOMPARE(shard->filesOf(10), rows.size());
    }

    void numbersFollowTheList_data()
    {
        QTest::addColumn<QList<QStringList>>("runs");
        QTest::newRow("one worker") << QList<QStringList>{{"-j", "1"}};
        QTest::newRow("four workers") << QList<QStringList>{{"-j", "4"}};
        // Part 1 gets doc1 and doc4, part 2 doc2, part 3 doc3. For doc4 to start at 1006, part 1
        // has to count the pages of doc2 and doc3 although it does not stamp them. The parts also
        // differ in worker count, which must not matter.
        QTest::newRow("three shards") << QList<QStringList>{
            {"--shard", "1/3", "-j", "2"}, {"--shard", "2/3"}, {"--shard", "3/3", "-j", "1"}};
    }

    // ACME-001000 to ACME-001009 in list order, a number a page.
    void numbersFollowTheList()
    {
        QFETCH(QList<QStringList>, runs);
        // The row's name becomes the folder, so rows do not see each other's outputs, while the
        // runs of one row write into the same folder.
        const QString folder = path(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        for (const QStringList &run : std::as_const(runs)) {
            const auto result = TestEnvironment::runCli(stampArguments(folder) + run + m_files);
            QVERIFY2(result.exitCode == 0, result.err.constData());
        }
        // number runs on from file to file and is padded to six digits: doc2 is expected to hold
        // ACME-001002 to ACME-001004.
        int number = 1000;
        for (int file = 0; file < m_files.size(); ++file) {
            QStringList expected;
            for (int page = 0; page < m_pageCounts.at(file); ++page)
                expected.append(QStringLiteral("ACME-%1").arg(number++, 6, 10, QLatin1Char('0')));
            QCOMPARE(numbersOn(outputOf(folder, file)), expected);
        }
    }

    // A shard writes only its own files, and says so line by line.
    void shardWritesItsFilesOnly()
    {
        const QString folder = path("shard");
        QVERIFY(QDir().mkpath(folder));
        const auto result = TestEnvironment::runCli(stampArguments(folder) + QStringList{"--shard", "2/2"} + m_files);
        QCOMPARE(result.exitCode, 0);
        // The whole standard output is compared, so a line about doc1 or doc3, which belong to the
        // other part, would fail the test.
        QCOMPARE(QString::fromLocal8Bit(result.out).split('\n', Qt::SkipEmptyParts),
                 QStringList({"ok " + m_files.at(1) + " -> " + outputOf(folder, 1),
                              "ok " + m_files.at(3) + " -> " + outputOf(folder, 3)}));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"doc2_new.pdf", "doc4_new.pdf"}));
    }

    // Its JSON objects come in list order too, whichever file ends first.
    void shardPrintsJsonInListOrder()
    {
        const QString folder = path("shard-json");
        QVERIFY(QDir().mkpath(folder));
        const auto result =
            TestEnvironment::runCli(stampArguments(folder) + QStringList{"--shard=1/2", "--json", "-j", "2"} + m_files);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QStringList reported;
        // The text ends with a line break, so the split leaves an empty last piece that is no JSON
        // and has to be passed over.
        for (const QByteArray &line : result.out.split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            QCOMPARE(object.value("status").toString(), QStringLiteral("ok"));
            reported.append(object.value("source").toString() + " -> " + object.value("output").toString());
        }
        QCOMPARE(reported, QStringList({m_files.at(0) + " -> " + outputOf(folder, 0),
                                        m_files.at(2) + " -> " + outputOf(folder, 2)}));
    }

    // Pages outside the range get no number, and take none from the pages after them.
    void pageRangeNumbersStampedPagesOnly()
    {
        const QString folder = path("odd");
        QVERIFY(QDir().mkpath(folder));
        const auto result = TestEnvironment::runCli(
            stampArguments(folder) + QStringList{"--page-range", "odd", "--bates-digits", "4"} + m_files);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        // Odd and even are counted anew in each file: doc2 is stamped on its pages 1 and 3
        // although two pages of doc1 come before them. Ten pages use six numbers, 1000 to 1005.
        const QList<QStringList> expected{
            {"ACME-1000", ""}, {"ACME-1001", "", "ACME-1002"}, {"ACME-1003"}, {"ACME-1004", "", "ACME-1005", ""}};
        for (int file = 0; file < m_files.size(); ++file)
            QCOMPARE(numbersOn(outputOf(folder, file)), expected.at(file));
    }

    // A protected file is counted with the password it is stamped with, in
    // every part of a split run; without the right one it takes no numbers.
    void protectedFilesAreCountedWithThePassword_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QList<QStringList>>("runs");
        QTest::addColumn<QString>("failure"); // of the protected file; empty: numbered
        // The passwords end in a line break, as a line of a text file does. "user" and "owner" are
        // the two passwords the file is encrypted with below, and either one must do.
        QTest::newRow("one run") << QByteArray("user\n") << QList<QStringList>{{"-j", "2"}} << QString();
        QTest::newRow("two shards") << QByteArray("owner\n") << QList<QStringList>{{"--shard", "1/2"}, {"--shard=2/2"}}
                                    << QString();
        QTest::newRow("wrong password") << QByteArray("resu\n") << QList<QStringList>{{}}
                                        << "its pages cannot be counted for the Bates numbers: wrong password";
    }

    void protectedFilesAreCountedWithThePassword()
    {
        QFETCH(QByteArray, password);
        QFETCH(QList<QStringList>, runs);
        QFETCH(QString, failure);
        const QString folder = path("protected-" + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder + "/out"));
        // doc1 (2 pages), doc2 (3 pages) protected, doc3 (1 page).
        QStringList files{folder + "/doc1.pdf", folder + "/doc2.pdf", folder + "/doc3.pdf"};
        QVERIFY(QFile::copy(m_files.at(0), files.at(0)));
        // Needs the qpdf tool on the search path. An exit code other than 0 ends the test here,
        // before the program is tried on a file that was not encrypted.
        QCOMPARE(QProcess::execute("qpdf", {"--encrypt", "user", "owner", "256", "--", m_files.at(1), files.at(1)}), 0);
        QVERIFY(QFile::copy(m_files.at(2), files.at(2)));
        QFile passwordFile(folder + "/password");
        QVERIFY(passwordFile.open(QIODevice::WriteOnly));
        passwordFile.write(password);
        passwordFile.close();
        QVERIFY(passwordFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

        // The output of all runs is gathered, because in a split run the lines of the three files
        // are spread over the parts.
        QByteArray out;
        for (const QStringList &run : std::as_const(runs))
            out += TestEnvironment::runCli(stampArguments(folder + "/out")
                                           + QStringList{"--password-file", passwordFile.fileName()} + run + files)
                       .out;
        const QString outputs = folder + "/out";
        QCOMPARE(numbersOn(outputOf(outputs, 0)), QStringList({"ACME-001000", "ACME-001001"}));
        if (!failure.isEmpty()) {
            QVERIFY2(out.contains(("failed " + files.at(1) + ": " + failure + "\n").toLocal8Bit()), out.constData());
            QVERIFY(!QFile::exists(outputOf(outputs, 1)));
            // doc2's three pages must not be counted when it fails, so doc3 follows doc1 directly
            // with 1002. Had they been counted, it would hold 1005.
            QCOMPARE(numbersOn(outputOf(outputs, 2)), QStringList({"ACME-001002"}));
            return;
        }
        // The text is read from a decrypted copy. trimmed() takes off the line break, which qpdf
        // would otherwise treat as part of the password given in its argument.
        const QString plain = folder + "/doc2_plain.pdf";
        QCOMPARE(
            QProcess::execute("qpdf", {"--decrypt", "--password=" + password.trimmed(), outputOf(outputs, 1), plain}),
            0);
        QCOMPARE(numbersOn(plain), QStringList({"ACME-001002", "ACME-001003", "ACME-001004"}));
        QCOMPARE(numbersOn(outputOf(outputs, 2)), QStringList({"ACME-001005"}));
    }

    // The log lists each written file's first and last number; a file that
    // cannot be opened takes no number and is reported.
    void logListsEachWrittenFile()
    {
        const QString folder = path("logged");
        QVERIFY(QDir().mkpath(folder));
        const QString log = path("logged/bates.csv");
        // The unreadable file stands between two good ones, so doc2's start at 1002 shows that it
        // left no gap.
        const auto result = TestEnvironment::runCli(
            stampArguments(folder)
            + QStringList{"-j", "3", "--bates-log", log, m_files.at(0), path("junk.pdf"), m_files.at(1)});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.contains("failed " + QFile::encodeName(path("junk.pdf"))
                                     + ": its pages cannot be counted for the Bates numbers"),
                 result.out.constData());
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The expected log has CRLF line ends, quoted fields below a plain header, and bare padded
        // numbers without the template's "ACME-".
        const QString quoted = QStringLiteral("\"%1\",\"%2\",\"%3\",\"%4\"\r\n");
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 "source,output,first,last\r\n" + quoted.arg(m_files.at(0), outputOf(folder, 0), "001000", "001001")
                     + quoted.arg(m_files.at(1), outputOf(folder, 1), "001002", "001004"));
        QCOMPARE(numbersOn(outputOf(folder, 1)), QStringList({"ACME-001002", "ACME-001003", "ACME-001004"}));
    }

    // A file the list decides not to write (its output is another listed
    // file's, here) takes no numbers, in one run and in every part of a
    // split one alike, and is not in the log; the next file numbers on.
    void refusedFilesTakeNoNumbers_data()
    {
        QTest::addColumn<QList<QStringList>>("runs");
        QTest::newRow("one run") << QList<QStringList>{{"-j", "3"}};
        // The refused file is the second part's; the first part numbers after it.
        QTest::newRow("two parts") << QList<QStringList>{{"--shard", "1/2"}, {"--shard", "2/2"}};
    }

    void refusedFilesTakeNoNumbers()
    {
        QFETCH(QList<QStringList>, runs);
        const QString folder = path(QStringLiteral("refused-numbers/") + QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(path("other")));
        // It has doc1's name in another folder, so both outputs would be doc1_new.pdf. With five
        // pages, counting it by mistake would move doc2 from 1002 to 1007.
        const QString twin = path("other/doc1.pdf");
        QVERIFY(PdfInspection::makePdf(twin, QList<PageSpec>(5, PageSpec{})));
        const QStringList files{m_files.at(0), twin, m_files.at(1)};
        QStringList out;
        for (const QStringList &run : std::as_const(runs)) {
            // out grows by two entries a run, the printed lines and the log, so the logs are
            // bates-0.csv and bates-2.csv and a later run does not overwrite an earlier log.
            const QString log = folder + QStringLiteral("/bates-%1.csv").arg(out.size());
            const auto result =
                TestEnvironment::runCli(stampArguments(folder) + run + QStringList{"--bates-log", log} + files);
            // The run that has the refused file in its part ends with 1. Part 1/2 holds doc1 and
            // doc2 alone and ends with 0.
            QCOMPARE(result.exitCode, run.contains("2/2") || run.contains("-j") ? 1 : 0);
            out.append(QString::fromLocal8Bit(result.out));
            QFile file(log);
            QVERIFY(file.open(QIODevice::ReadOnly));
            out.append(QString::fromUtf8(file.readAll()));
        }
        QVERIFY2(out.join('\n').contains("failed " + twin + ": another file of this job is written to "
                                         + outputOf(folder, 0) + ": " + m_files.at(0)),
                 qPrintable(out.join('\n')));
        QCOMPARE(numbersOn(outputOf(folder, 0)), QStringList({"ACME-001000", "ACME-001001"}));
        QCOMPARE(numbersOn(outputOf(folder, 1)), QStringList({"ACME-001002", "ACME-001003", "ACME-001004"}));
        // In a log row the source is followed by a quote and a comma, in the failed line by a
        // colon, so this pattern matches a log row and not the message.
        QVERIFY(!out.join('\n').contains(twin + "\","));
    }

    // A file skipped for its existing output keeps its numbers unused: a run
    // that skips what an interrupted one wrote numbers the rest as that one
    // would have, so no number is given twice.
    void skippedFilesKeepTheirNumbers()
    {
        const QString folder = path("resumed");
        QVERIFY(QDir().mkpath(folder));
        const auto first = TestEnvironment::runCli(stampArguments(folder) + QStringList{m_files.at(0)});
        QVERIFY2(first.exitCode == 0, first.err.constData());
        // The whole list is given again. doc1 is skipped but still accounts for 1000 and 1001, so
        // doc2 has to start at 1002.
        const auto resumed = TestEnvironment::runCli(stampArguments(folder) + QStringList{"--no-clobber"} + m_files);
        QVERIFY2(resumed.exitCode == 0, resumed.err.constData());
        QVERIFY(resumed.out.startsWith("skipped " + QFile::encodeName(m_files.at(0))));
        int number = 1000;
        for (int file = 0; file < m_files.size(); ++file) {
            QStringList expected;
            for (int page = 0; page < m_pageCounts.at(file); ++page)
                expected.append(QStringLiteral("ACME-%1").arg(number++, 6, 10, QLatin1Char('0')));
            QCOMPARE(numbersOn(outputOf(folder, file)), expected);
        }
    }

    void refusesNonsense_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("negative start") << QStringList{"--bates-start", "-1"};
        QTest::newRow("no digits") << QStringList{"--bates-digits", "0"};
        QTest::newRow("too many digits") << QStringList{"--bates-digits", "19"};
        QTest::newRow("shard beyond the parts") << QStringList{"--shard", "5/4"};
        QTest::newRow("log without a file") << QStringList{"--bates-log", ""};
        // LISTED is a placeholder that the test replaces with the path of the source being
        // stamped.
        QTest::newRow("log over the listed file") << QStringList{"--bates-log", "LISTED"};
    }

    // Refused before any file is written.
    void refusesNonsense()
    {
        QFETCH(QStringList, options);
        options.replaceInStrings(QStringLiteral("LISTED"), m_files.first());
        const QString folder = path("refused");
        QVERIFY(QDir().mkpath(folder));
        const auto result =
            TestEnvironment::runCli(QStringList{"stamp", "--record", m_record, "--output-folder", folder} + options
                                    + QStringList{m_files.first()});
        QCOMPARE(result.exitCode, 2);
        // The error must begin a line and name the offending option. It may be the first line or
        // follow others, hence the two forms.
        QVERIFY2(result.err.contains("\nbrindle-cli: error: " + options.first().toUtf8())
                     || result.err.startsWith("brindle-cli: error: " + options.first().toUtf8()),
                 result.err.constData());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        // In the row whose log path is the source itself, a log opened too early would have
        // emptied this file; it must still have its two pages.
        QCOMPARE(PdfInspection::pageCount(m_files.first()), std::optional<int>(m_pageCounts.first()));
    }
};

// The moc include has to follow the class, because a class with Q_OBJECT defined in a .cpp file
// gets its meta-object code from there.
BRINDLE_TEST_MAIN(TestBates)
#include "tst_bates.moc"
