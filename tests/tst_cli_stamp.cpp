/*
 * Runs the command line program as a separate process and checks its exit code, its report lines
 * and the files it leaves behind. The tests share one temporary folder with two good PDFs, a junk
 * file and a record whose text is CLISTAMP; stamped and watermarks look for that text in the pages
 * written. Most tests set up sources in a subfolder, run stamp, unstamp or preview, and compare
 * the output line by line. The exit codes expected are 0 for success, 1 when a file or the job
 * fails, and 2 for a usage error.
 */
#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <sys/stat.h>
#include <unistd.h>

using namespace TemplateFixtures;
using PdfInspection::PageSpec;

// Qt Test runs the slots in the order they are declared, and files made by one test stay for the
// next. A test that needs a clean folder therefore removes or empties its own first; a new test
// should take a subfolder name of its own.
class TestCliStamp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // The record most tests stamp with. Its text has to stay CLISTAMP, since stamped() and
    // watermarks() search for exactly that.
    QString m_record;

    // Gives an absolute path below the temporary folder. The program prints paths as they were
    // given, so the expected lines are built with the same helper.
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // page counts from 0. A file that is not there has to count as not stamped, because
    // existingOutputs asks about an output that exists in one of its rows alone.
    static bool stamped(const QString &pdf, int page)
    {
        return PdfInspection::textBounds(PdfInspection::textBoxes(pdf, page), "CLISTAMP").has_value();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_record = writeRecord(m_folder.path(), "cli", redText("CLISTAMP"));
        // Two pages each, so that a page range can leave one page stamped and the other not within
        // the same file.
        for (const char *name : {"a.pdf", "b.pdf"})
            QVERIFY(PdfInspection::makePdf(path(name), {PageSpec{}, PageSpec{}}));
        QFile junk(path("junk.pdf"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("no pdf here");
    }

    void stampsEveryFileAndReportsEach()
    {
        QDir().mkpath(path("out"));
        // The junk file stands in the middle: the good file after it must still be stamped, and
        // one failure is enough to make the exit code 1.
        const auto result =
            TestEnvironment::runCli({"stamp", "--record", m_record, "--output-folder", path("out"), "--page-range",
                                     "odd", path("a.pdf"), path("junk.pdf"), path("b.pdf")});
        QCOMPARE(result.exitCode, 1);
        const QStringList lines = QString::fromLocal8Bit(result.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), "ok " + path("a.pdf") + " -> " + path("out/a_new.pdf"));
        QVERIFY2(lines.at(1).startsWith("failed " + path("junk.pdf") + ": cannot open the source"),
                 qPrintable(lines.at(1)));
        QCOMPARE(lines.at(2), "ok " + path("b.pdf") + " -> " + path("out/b_new.pdf"));
        // The range "odd" counts pages from 1 while stamped() counts from 0, so page index 0
        // carries the text and index 1 does not.
        QVERIFY(stamped(path("out/b_new.pdf"), 0));
        QVERIFY(!stamped(path("out/b_new.pdf"), 1));
        QVERIFY(!QFile::exists(path("out/junk_new.pdf")));
        // Not a terminal: no progress bar drawn.
        QVERIFY(!result.err.contains('\r'));
    }

    // A page tree nested thousands deep ended the whole run with a stack
    // overflow; now it fails alone, in every command that reads the pages,
    // and the files after it are done.
    void deepPageTreeFailsAlone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        const QString tooDeep = "the page tree is nested too deeply";
        QTest::newRow("stamp, 5,000") << "stamp" << 5000 << "CLISTAMP"
                                      << "cannot open the source: " + tooDeep;
        QTest::newRow("stamp, 50,000") << "stamp" << 50000 << "CLISTAMP"
                                       << "cannot open the source: " + tooDeep;
        // With {BATES} in the text the pages are counted for the numbers, and the failure is
        // reported from that step, hence the other wording for the same cause.
        QTest::newRow("Bates numbers") << "stamp" << 50000 << "CLISTAMP {BATES}"
                                       << "its pages cannot be counted for the Bates numbers: " + tooDeep;
        QTest::newRow("unstamp") << "unstamp" << 50000 << QString() << "cannot open the file: " + tooDeep;
    }
    void deepPageTreeFailsAlone()
    {
        QFETCH(QString, command);
        QFETCH(int, depth);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        const QString out = path("deep-out");
        // The rows share this folder. It is emptied first because the last check counts the files
        // in it.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        const QString deep = path("deep.pdf");
        QVERIFY(PdfInspection::makeDeepPageTree(deep, depth));
        QStringList sources{path("a.pdf"), path("b.pdf")};
        QStringList arguments{command, "--output-folder", out};
        if (command == "stamp") {
            arguments << "--record" << writeRecord(m_folder.path(), "deep", redText(text));
        } else {
            // Files with a watermark to take out.
            const QString layered = path("deep-layered");
            QCOMPARE(TestEnvironment::runCli(
                         QStringList{"stamp", "--layer", "--record", m_record, "--output-folder", layered} + sources)
                         .exitCode,
                     0);
            sources = QStringList{layered + "/a_new.pdf", layered + "/b_new.pdf"};
        }
        // The deep file goes between the two good ones, so the test sees both that earlier work is
        // kept and that the run continues after the failure.
        const auto result = TestEnvironment::runCli(arguments + QStringList{sources.at(0), deep, sources.at(1)});
        QCOMPARE(result.exitCode, 1);
        const QStringList lines = QString::fromLocal8Bit(result.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(1), "failed " + deep + ": " + reason);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(lines.at(i * 2), "ok " + sources.at(i) + " -> " + out + '/'
                                          + QFileInfo(sources.at(i)).completeBaseName() + "_new.pdf");
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 2);
    }

    // Several files at once end in any order; the lines come in list order.
    // The first file is the longest, so it ends last.
    void linesComeInListOrder()
    {
        QDir(path("order")).removeRecursively();
        QDir().mkpath(path("order/out"));
        QStringList files{path("order/long.pdf")};
        // 150 pages against one page for each of the four others. With five workers for five
        // files, the short ones can finish while the first is still being stamped.
        QVERIFY(PdfInspection::makePdf(files.first(), QList<PageSpec>(150, PageSpec{{612, 792}, 0, "long"})));
        for (int i = 1; i <= 4; ++i) {
            files.append(path(QStringLiteral("order/short%1.pdf").arg(i)));
            QVERIFY(PdfInspection::makePdf(files.last(), {PageSpec{}}));
        }
        const auto result = TestEnvironment::runCli(
            QStringList{"stamp", "-j", "5", "--record", m_record, "--output-folder", path("order/out")} + files);
        QCOMPARE(result.exitCode, 0);
        QStringList expected;
        for (const QString &file : std::as_const(files))
            expected.append("ok " + file + " -> " + path("order/out/") + QFileInfo(file).completeBaseName()
                            + "_new.pdf");
        // The lines are compared as a list in the given order, so printing a result as soon as its
        // file ends would fail here.
        QCOMPARE(QString::fromLocal8Bit(result.out).split('\n', Qt::SkipEmptyParts), expected);
    }

    // A template whose picture cannot be read fails the whole run once, with
    // the reason, and no file is stamped with its text alone.
    void unreadablePictureFailsOnce_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::newRow("missing") << "gone.png";
        QTest::newRow("not a picture") << "junk.png";
    }

    void unreadablePictureFailsOnce()
    {
        QFETCH(QString, picture);
        QFile junkPicture(path("junk.png"));
        QVERIFY(junkPicture.open(QIODevice::WriteOnly));
        junkPicture.write("not a picture");
        junkPicture.close();
        // The template gets both a picture and a text. Without the text, the test could not tell a
        // refused job from one that silently dropped the picture and went on.
        TemplateValues values = pictureOnly(path(picture), 12, 40, 40);
        values.text = QStringLiteral("CLISTAMP");
        const QString record = writeRecord(m_folder.path(), "unreadable", values);
        QDir(path("unmade")).removeRecursively();
        QDir().mkpath(path("unmade"));
        const auto result = TestEnvironment::runCli(
            {"stamp", "--record", record, "--output-folder", path("unmade"), path("a.pdf"), path("b.pdf")});
        QCOMPARE(result.exitCode, 1);
        // Two files are listed, yet the output is this one line and it names no file: the failure
        // belongs to the job, not to a.pdf or b.pdf.
        QCOMPARE(QString::fromLocal8Bit(result.out), "failed: the picture " + path(picture) + " cannot be read\n");
        QCOMPARE(QDir(path("unmade")).entryList(QDir::Files), QStringList());
    }

    // The preferences decide when no option is given: the source folder and "_new".
    void defaultsNameTheOutput()
    {
        const auto result = TestEnvironment::runCli({"stamp", "--record", m_record, path("a.pdf")});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(QFile::exists(path("a_new.pdf")));
        // The second page is checked too, as without a page range option the whole file is to be
        // stamped.
        QVERIFY(stamped(path("a_new.pdf"), 1));
    }

    // An output never replaces a listed source: "a.pdf" would become the
    // listed "a_new.pdf".
    void outputNamingAnotherSourceFails()
    {
        // defaultsNameTheOutput leaves a stamped file of this name behind. A plain one takes its
        // place, so that the bytes compared below are those of a known source.
        QFile::remove(path("a_new.pdf"));
        QVERIFY(PdfInspection::makePdf(path("a_new.pdf"), {PageSpec{}}));
        // The lambda closes the file again when it returns, so the test does not hold it open
        // while the program runs.
        const QByteArray before = [&] {
            QFile f(path("a_new.pdf"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const auto result = TestEnvironment::runCli({"stamp", "--record", m_record, path("a.pdf"), path("a_new.pdf")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.contains("failed " + path("a.pdf").toLocal8Bit()), result.out.constData());
        // a_new.pdf is itself a good source with an output of its own, a_new_new.pdf, so it is
        // stamped even though a.pdf fails on account of it.
        QVERIFY(result.out.contains("ok " + path("a_new.pdf").toLocal8Bit() + " -> "
                                    + path("a_new_new.pdf").toLocal8Bit()));
        QFile after(path("a_new.pdf"));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    // A pipe, a folder or a device given as a source is refused at once, with
    // what it is, and the next file is stamped.
    void sourcesThatAreNoFilesAreRefused()
    {
        QDir().mkpath(path("odd"));
        // Opening a pipe that nobody writes to blocks the reader, so the program has to look at
        // the kind of file before it opens it.
        QVERIFY(::mkfifo(QFile::encodeName(path("odd/pipe.pdf")).constData(), 0600) == 0);
        QVERIFY(QDir().mkpath(path("odd/folder.pdf")));
        // The link points to a device that delivers zeros without end. The kind has to be taken
        // from the link's target, or reading it would never finish.
        QVERIFY(QFile::link("/dev/zero", path("odd/device.pdf")));
        QVERIFY(QFile::copy(path("a.pdf"), path("odd/good.pdf")));
        const auto result =
            TestEnvironment::runCli({"stamp", "--record", m_record, path("odd/pipe.pdf"), path("odd/folder.pdf"),
                                     path("odd/device.pdf"), path("odd/good.pdf")},
                                    60000);
        QCOMPARE(result.exitCode, 1);
        const QStringList lines = QString::fromLocal8Bit(result.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines.at(0).startsWith("failed " + path("odd/pipe.pdf")) && lines.at(0).contains("it is a pipe"),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).contains("it is a folder"), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).contains("it is a device"), qPrintable(lines.at(2)));
        QCOMPARE(lines.at(3), "ok " + path("odd/good.pdf") + " -> " + path("odd/good_new.pdf"));
    }

    // A source cut short while the job works on it fails that file, or is
    // stamped from what was read; the run goes on with the next file.
    void sourceTruncatedWhileReadGoesOn()
    {
        QDir().mkpath(path("cut"));
        PdfInspection::PageSpec heavy;
        // 64 MiB of spaces, which a PDF content stream ignores, followed by one small rectangle.
        // The size keeps the program busy with this file long enough for the test to cut it
        // meanwhile.
        heavy.rawContent = QByteArray(64 * 1024 * 1024, ' ') + "0 0 10 10 re f\n";
        QVERIFY(PdfInspection::makePdf(path("cut/heavy.pdf"), {heavy}));
        QVERIFY(QFile::copy(path("a.pdf"), path("cut/next.pdf")));
        // Started through QProcess directly, since the test needs the process id and has to act
        // while the program is still running.
        QProcess cli;
        cli.start(BRINDLE_CLI_PATH, {"stamp", "--record", m_record, path("cut/heavy.pdf"), path("cut/next.pdf")});
        QVERIFY(cli.waitForStarted());
        // Cut it as soon as the job has its stamp documents.
        const QString temp = qEnvironmentVariable("TMPDIR");
        bool working = false;
        // Waits for a job folder inside the program's own temporary folder, which has its process
        // id in the name. It looks up to 4000 times with pauses of half a millisecond, so for at
        // least 2 seconds, and stops early when the program has ended.
        for (int wait = 0; wait < 4000 && !working && cli.state() == QProcess::Running; ++wait) {
            for (const QString &name :
                 QDir(temp).entryList({QStringLiteral("brindle-%1-*").arg(cli.processId())}, QDir::Dirs))
                working = working || !QDir(temp + '/' + name).entryList({"job-*"}, QDir::Dirs).isEmpty();
            if (!working)
                QThread::usleep(500);
        }
        // Leaves the first 4096 bytes: the file still begins like a PDF, but the long content
        // stream and all that follows it are gone.
        QVERIFY(::truncate(QFile::encodeName(path("cut/heavy.pdf")).constData(), 4096) == 0);
        QVERIFY(cli.waitForFinished(60000));
        // A normal exit means that no signal ended the program, as can happen when a mapped file
        // is read beyond its new end.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        const QStringList lines = QString::fromLocal8Bit(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // The first line may report success or failure, depending on how much was read before the
        // cut, so its text is not checked. That it is there, and that the second file succeeds,
        // is.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(1), "ok " + path("cut/next.pdf") + " -> " + path("cut/next_new.pdf"));
    }

    // After "--" every argument is a file, also one whose name looks like an
    // option; without it such a name is an unknown option.
    void doubleDashEndsTheOptions()
    {
        QDir().mkpath(path("dash"));
        QVERIFY(QFile::copy(path("a.pdf"), path("dash/--x.pdf")));
        // The program runs inside the folder, so the file can be given by its bare name "--x.pdf".
        // With a path in front, the name would no longer look like an option.
        const auto run = [&](const QStringList &arguments) {
            QProcess cli;
            cli.setWorkingDirectory(path("dash"));
            cli.start(BRINDLE_CLI_PATH, arguments);
            cli.waitForFinished(60000);
            return cli.exitCode();
        };
        QCOMPARE(run({"stamp", "--record", m_record, "--x.pdf"}), 2);
        QCOMPARE(run({"stamp", "--record", m_record, "--", "--x.pdf"}), 0);
        QVERIFY(stamped(path("dash/--x_new.pdf"), 0));
        // The -o option has to stand before "--", because after it "-o" and "out.png" would be
        // taken as files.
        QCOMPARE(run({"preview", "--record", m_record, "-o", "out.png", "--", "--x.pdf"}), 0);
        QVERIFY(!QImage(path("dash/out.png")).isNull());
    }

    void refusalsAndUsageErrors_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("source folder with source name")
            << QStringList{"--source-folder", "--keep-name"}
            << QByteArray("You can't save watermarked file to original folder with original name!, please open "
                          "'Preference' panel to reset.");
        // With an empty suffix c.pdf would be written to c.pdf, so this is the same refusal as
        // --keep-name, reached by another option.
        QTest::newRow("empty suffix names the source")
            << QStringList{"--source-folder", "--suffix", ""} << QByteArray("You can't save");
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QByteArray("unknown option");
        QTest::newRow("bad page range") << QStringList{"--page-range", "some"} << QByteArray("--page-range");
        // The options here are each valid alone; it is the combination that has to be refused, as
        // in the two rows that end the table.
        QTest::newRow("two folder options")
            << QStringList{"--source-folder", "--output-folder", "/tmp"} << QByteArray("one of");
        QTest::newRow("no workers") << QStringList{"-j", "0"} << QByteArray("-j takes");
        QTest::newRow("workers not a number") << QStringList{"-j", "all"} << QByteArray("-j takes");
        QTest::newRow("page list that does not read")
            << QStringList{"--pages", "1-3,x"}
            << QByteArray("The page range \"1-3,x\" cannot be used: \"x\" is not a page");
        QTest::newRow("page list of page 0") << QStringList{"--pages", "0"} << QByteArray("pages count from 1");
        QTest::newRow("range and list") << QStringList{"--page-range", "odd", "--pages", "1"}
                                        << QByteArray("give one of --page-range and --pages");
        QTest::newRow("skip and keep both")
            << QStringList{"--no-clobber", "--keep-both"} << QByteArray("give one of --no-clobber and --keep-both");
    }

    void refusalsAndUsageErrors()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, message);
        QDir(path("refused")).removeRecursively();
        QDir().mkpath(path("refused"));
        QVERIFY(PdfInspection::makePdf(path("refused/c.pdf"), {PageSpec{}}));
        const auto result = TestEnvironment::runCli(QStringList{"stamp", "--record", m_record} + options
                                                    + QStringList{path("refused/c.pdf")});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(message), result.err.constData());
        // The source must be the one file left in the folder, which shows that the refusal came
        // before an output was created.
        QCOMPARE(QDir(path("refused")).entryList(QDir::Files), QStringList{"c.pdf"});
    }

    // Templates of the library by name, for stamping and previewing.
    void templatesByName()
    {
        QCOMPARE(TestEnvironment::runCli({"templates"}).exitCode, 0);
        QDir().mkpath(path("named"));
        const auto stampedByName =
            TestEnvironment::runCli({"stamp", "--template", "Demo 1", "--output-folder", path("named"), path("b.pdf")});
        QCOMPARE(stampedByName.exitCode, 0);
        // Demo 1's text is turned by 30 degrees, so the text layer gives its
        // letters in pieces: all of them are there.
        QString text;
        // The text is collected from the boxes in whatever order they come, so only letter counts
        // can be compared, not the words.
        for (const PdfInspection::TextBox &box : PdfInspection::textBoxes(path("named/b_new.pdf"), 0))
            text += box.text;
        // Each letter must occur at least as often as in the expected text, for example "w" and
        // "e" three times and "l" twice. More is allowed, since other text on the page counts as
        // well.
        for (const QChar letter : QStringLiteral("www.brindle.example"))
            QVERIFY2(text.count(letter) >= QStringLiteral("www.brindle.example").count(letter), qPrintable(text));

        const auto preview =
            TestEnvironment::runCli({"preview", "--template", "Demo 2", path("b.pdf"), "-o", path("named/p.png")});
        QCOMPARE(preview.exitCode, 0);
        // The size is expected to equal the page's width and height in points, one pixel for a
        // point.
        QCOMPARE(QImage(path("named/p.png")).size(), QSize(612, 792));
        const auto jpeg =
            TestEnvironment::runCli({"preview", "--record", m_record, path("b.pdf"), "-o", path("named/p.jpg")});
        QCOMPARE(jpeg.exitCode, 0);
        // The file type follows the name given with -o: the run before wrote a .png, this one has
        // to write a real JPEG for .jpg.
        QVERIFY(QImageReader(path("named/p.jpg")).format() == "jpeg");

        // An unknown template name is a mistake in the call and gives 2. An unreadable source,
        // tried below, is a failure of the work and gives 1; neither may leave x.png behind.
        QCOMPARE(TestEnvironment::runCli({"stamp", "--template", "Nope", path("b.pdf")}).exitCode, 2);
        QCOMPARE(
            TestEnvironment::runCli({"preview", "--template", "Nope", path("b.pdf"), "-o", path("x.png")}).exitCode, 2);
        const auto notPdf =
            TestEnvironment::runCli({"preview", "--record", m_record, path("junk.pdf"), "-o", path("x.png")});
        QCOMPARE(notPdf.exitCode, 1);
        QVERIFY(!QFile::exists(path("x.png")));
    }

    // Counts the text boxes of the first page that read exactly CLISTAMP. stamped() only tells
    // whether the text is there, while the tests of --replace need to tell one watermark from two.
    static int watermarks(const QString &pdf)
    {
        int count = 0;
        for (const PdfInspection::TextBox &box : PdfInspection::textBoxes(pdf, 0))
            count += box.text == QLatin1String("CLISTAMP") ? 1 : 0;
        return count;
    }

    // The list is applied to each file: a file it names no page of fails,
    // the others are stamped where it says.
    void pageList()
    {
        QDir().mkpath(path("listed"));
        QVERIFY(PdfInspection::makePdf(path("listed/four.pdf"), {PageSpec{}, PageSpec{}, PageSpec{}, PageSpec{}}));
        // "3-" means page 3 to the end. a.pdf has two pages, so nothing is left to stamp and it
        // fails; four.pdf gets its pages 3 and 4, which are the indexes 2 and 3 checked below.
        const auto result = TestEnvironment::runCli({"stamp", "--record", m_record, "--output-folder", path("listed"),
                                                     "--pages", "3-", path("a.pdf"), path("listed/four.pdf")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.contains("failed " + path("a.pdf").toLocal8Bit()
                                     + ": The page range \"3-\" names no page of this file (pages 1 to 2)"),
                 result.out.constData());
        QVERIFY(!QFile::exists(path("listed/a_new.pdf")));
        for (int page = 0; page < 4; ++page)
            QCOMPARE(stamped(path("listed/four_new.pdf"), page), page >= 2);
    }

    // unstamp writes each file without Brindle's removable watermarks, named
    // as stamp names; --replace stamps over a file without its earlier
    // watermark. A fixed watermark is refused by both, with the reason.
    void unstampAndReplace()
    {
        QDir().mkpath(path("layers"));
        // The page's own text "Label" lets the test see later that taking out the watermark leaves
        // the rest of the page in place.
        QVERIFY(PdfInspection::makePdf(path("layers/s.pdf"), {PageSpec{{612, 792}, 0, "Label"}}));
        QCOMPARE(TestEnvironment::runCli({"stamp", "--layer", "--record", m_record, path("layers/s.pdf")}).exitCode, 0);
        const QString once = path("layers/s_new.pdf");
        QCOMPARE(watermarks(once), 1);

        // The second template puts its watermark elsewhere on the page.
        const QStringList again{"stamp", "--record", writeRecord(m_folder.path(), "corner", redText("CLISTAMP", 14))};
        // Without --replace the new watermark is added to the removable one already there, which
        // makes two. It is made without --layer and is therefore a fixed one.
        QCOMPARE(TestEnvironment::runCli(again + QStringList{"--suffix", "_again", once}).exitCode, 0);
        QCOMPARE(watermarks(path("layers/s_new_again.pdf")), 2);
        // Here the removable watermark is taken out before the new one goes in, so the count stays
        // at one.
        QCOMPARE(TestEnvironment::runCli(again + QStringList{"--replace", "--suffix", "_replaced", once}).exitCode, 0);
        QCOMPARE(watermarks(path("layers/s_new_replaced.pdf")), 1);
        // The second watermark was fixed: neither comes out of that file.
        const auto fixed = TestEnvironment::runCli({"unstamp", "--suffix", "_fixed", path("layers/s_new_again.pdf")});
        QCOMPARE(fixed.exitCode, 1);
        // Both commands have to give this same reason, for unstamp and for stamp with --replace,
        // so the text is kept in one place.
        const QByteArray onlyRemovable =
            ": Brindle can only take out a removable watermark (made with a watermark layer)\n";
        QCOMPARE(fixed.out, "failed " + path("layers/s_new_again.pdf").toLocal8Bit() + onlyRemovable);
        QVERIFY(!QFile::exists(path("layers/s_new_again_fixed.pdf")));
        const auto replaceFixed = TestEnvironment::runCli(
            again + QStringList{"--replace", "--suffix", "_fixed", path("layers/s_new_again.pdf")});
        QCOMPARE(replaceFixed.exitCode, 1);
        QCOMPARE(replaceFixed.out, "failed " + path("layers/s_new_again.pdf").toLocal8Bit() + onlyRemovable);

        // Only the removable watermark is on this file, so it can come out: the count drops to 0
        // and the label stays.
        const auto unstamped = TestEnvironment::runCli({"unstamp", "--suffix", "_clean", once});
        QCOMPARE(unstamped.exitCode, 0);
        QCOMPARE(unstamped.out,
                 "ok " + once.toLocal8Bit() + " -> " + path("layers/s_new_clean.pdf").toLocal8Bit() + "\n");
        QCOMPARE(watermarks(path("layers/s_new_clean.pdf")), 0);
        QVERIFY(PdfInspection::textBounds(PdfInspection::textBoxes(path("layers/s_new_clean.pdf"), 0), "Label"));

        // Nothing of Brindle's to remove: that file fails and nothing is written.
        const auto clean = TestEnvironment::runCli({"unstamp", path("layers/s.pdf")});
        QCOMPARE(clean.exitCode, 1);
        QVERIFY2(clean.out.startsWith("failed " + path("layers/s.pdf").toLocal8Bit() + ": it holds no watermark"),
                 clean.out.constData());
        QVERIFY(!QFile::exists(path("layers/s_new_new.pdf")));
        // Refused as stamp refuses: the output would replace the file.
        const auto refused = TestEnvironment::runCli({"unstamp", "--source-folder", "--keep-name", once});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY(refused.err.contains("You can't save"));
        // Two files of one output: the later fails, as in stamp.
        QVERIFY(QDir().mkpath(path("layers/twin")) && QFile::copy(once, path("layers/twin/s_new.pdf")));
        const QString out = path("layers/one");
        const auto twins =
            TestEnvironment::runCli({"unstamp", "--output-folder", out, once, path("layers/twin/s_new.pdf")});
        QCOMPARE(twins.exitCode, 1);
        QCOMPARE(QString::fromLocal8Bit(twins.out).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"ok " + once + " -> " + out + "/s_new_new.pdf",
                              "failed " + path("layers/twin/s_new.pdf") + ": another file of this job is written to "
                                  + out + "/s_new_new.pdf: " + once}));
    }

    // A text template's first job draws its stamp with a GUI application
    // and keeps the drawing in the cache; the next job takes it from there
    // and runs without one, as a picture template always does, so a
    // platform that does not exist (which would abort one) is never loaded.
    void laterJobsTakeTheStampFromTheCache()
    {
        QDir().mkpath(path("anew"));
        QVERIFY(PdfInspection::makePdf(path("anew/a.pdf"), {PageSpec{}}));
        // The value is kept so that it can be put back: it is changed in this process's own
        // environment, from which later runs would take it too.
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        for (const QString suffix : {"_1", "_2"}) {
            const auto result =
                TestEnvironment::runCli({"stamp", "--record", m_record, "--suffix", suffix, path("anew/a.pdf")});
            // Set after the run, so the first pass still has a working platform and the second is
            // the one without. The second pass can only succeed if it finds the drawn stamp in the
            // cache.
            qputenv("QT_QPA_PLATFORM", "no-such-platform");
            QVERIFY2(result.exitCode == 0, result.err.constData());
            QVERIFY(stamped(path("anew/a" + suffix + ".pdf"), 0));
        }
        qputenv("QT_QPA_PLATFORM", platform);
        // The cache folder is looked up through XDG_CACHE_HOME, so the test depends on that
        // variable being set for it.
        QVERIFY(QFileInfo::exists(qEnvironmentVariable("XDG_CACHE_HOME") + "/Brindle/stamps"));

        const QString picture = writePicture(path("anew/blue.png"), Qt::blue);
        const QString record = writeRecord(m_folder.path(), "anewpicture", pictureOnly(picture, 12, 40, 40));
        // A picture needs no drawing of text, so its very first job must already get along without
        // a platform. Blue is used because it is easy to find on the rendered page.
        qputenv("QT_QPA_PLATFORM", "no-such-platform");
        const auto result =
            TestEnvironment::runCli({"stamp", "--record", record, "--suffix", "_picture", path("anew/a.pdf")});
        qputenv("QT_QPA_PLATFORM", platform);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        const QImage page = PdfInspection::renderPage(path("anew/a_picture.pdf"), 0);
        // Limits instead of the exact colour: a pixel of (10, 10, 250) still counts as blue, so
        // slight changes in rendering do not break the test, while white paper fails on red and
        // green.
        QVERIFY(!PdfInspection::pageImageBounds(page, [](QRgb pixel) {
                     return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
                 }).isEmpty());
    }

    // A signed file gets a warning line before its "ok" line: what stamping
    // did to its signatures, kept on request. Each warning is a line of its
    // own: this one also holds an XFA form.
    void signedSourceWarns()
    {
        QDir().mkpath(path("signed"));
        QVERIFY(PdfInspection::makePdf(path("signed/plain.pdf"), {PageSpec{{612, 792}, 0, "Label"}}));
        {
            // The form says the document holds signatures.
            QPDF pdf;
            pdf.processFile(QFile::encodeName(path("signed/plain.pdf")).constData());
            // SigFlags is a bit field in the PDF standard: bit 1 says that signatures exist, bit 2
            // that the file should only be appended to, together 3. The field list is empty, so
            // the flag alone marks the file as signed, and the XFA entry calls for the second
            // warning.
            pdf.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::parse("<< /Fields [] /SigFlags 3 /XFA [] >>"));
            // QPDFWriter keeps the file name until it writes.
            const QByteArray fileName = QFile::encodeName(path("signed/s.pdf"));
            QPDFWriter writer(pdf, fileName.constData());
            writer.write();
        }
        const QByteArray source = path("signed/s.pdf").toLocal8Bit();
        const auto rewritten = TestEnvironment::runCli({"stamp", "--record", m_record, path("signed/s.pdf")});
        QCOMPARE(rewritten.exitCode, 0);
        // The beginning of the output is compared as one piece, which fixes the order as well:
        // signature warning, form warning, then the "ok" line.
        QVERIFY2(rewritten.out.startsWith("warning " + source
                                          + ": The file is digitally signed: the watermarked copy "
                                            "is a new document whose signatures are no longer valid.\nwarning "
                                          + source
                                          + ": the file holds an XFA form: viewers that draw the form in place of "
                                            "the pages may not show the watermark\nok "
                                          + source + " -> "),
                 rewritten.out.constData());
        // With --keep-signatures the same file gives the opposite message. The other suffix keeps
        // this output apart from the one of the first run.
        const auto kept = TestEnvironment::runCli(
            {"stamp", "--keep-signatures", "--suffix", "_kept", "--record", m_record, path("signed/s.pdf")});
        QCOMPARE(kept.exitCode, 0);
        QVERIFY2(kept.out.startsWith("warning " + source + ": The file is digitally signed: its signatures stay valid"),
                 kept.out.constData());
    }

    // Every option that takes a value takes it as "--option=VALUE" too, a
    // short one as "-jVALUE"; flags group ("-qr").
    void optionValueForms_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");
        // RECORD and FORMS are placeholders that the test fills in. The expected outputs are
        // relative to the temporary folder, and the differing suffixes show that the value really
        // reached the program.
        QTest::newRow("--record=") << QStringList{"--record=RECORD", "--suffix", "_eq"} << "forms/f_eq.pdf";
        QTest::newRow("--suffix=") << QStringList{"--record", "RECORD", "--suffix=_s"} << "forms/f_s.pdf";
        QTest::newRow("--output-folder=")
            << QStringList{"--record", "RECORD", "--output-folder=FORMS/out"} << "forms/out/f_new.pdf";
        QTest::newRow("--jobs= and --page-range=")
            << QStringList{"--record", "RECORD", "--jobs=2", "--page-range=first", "--suffix", "_j"} << "forms/f_j.pdf";
        // "-j2" carries its value in the same argument, while "-qr" is two flags in one. The two
        // must not be confused, although both are a dash and two characters.
        QTest::newRow("-j2 and grouped flags")
            << QStringList{"--record", "RECORD", "-j2", "-qr", "--suffix", "_g"} << "forms/f_g.pdf";
        QTest::newRow("--pages=") << QStringList{"--record", "RECORD", "--pages=1", "--suffix", "_p"}
                                  << "forms/f_p.pdf";
    }

    void optionValueForms()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        QDir().mkpath(path("forms"));
        // QFile::copy does not overwrite, so from the second row on it returns false and the copy
        // of the first row is used again. The result is therefore not checked.
        QFile::copy(path("a.pdf"), path("forms/f.pdf"));
        // The replacement is case-sensitive: RECORD is filled in while the option name "--record"
        // is left alone.
        options.replaceInStrings("RECORD", m_record).replaceInStrings("FORMS", path("forms"));
        const auto result = TestEnvironment::runCli(QStringList{"stamp"} + options + QStringList{path("forms/f.pdf")});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QVERIFY(stamped(path(output), 0));
    }

    // Files listed on standard input or in a file, one a line or NUL-separated,
    // follow the files named; names with spaces and dashes stay whole.
    void filesFromAList_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("list");
        const QByteArray one = path("list/one.pdf").toLocal8Bit();
        // The name begins with a dash and holds a space. Taken from a list it must be neither read
        // as an option nor split in two.
        const QByteArray two = path("list/-two three.pdf").toLocal8Bit();
        QTest::newRow("lines on standard input")
            << QStringList{"--files-from", "-"} << QByteArray(one + "\n" + two + "\n") << QByteArray();
        // The separator is added as a single character. As a string literal "\0" would count as
        // empty, and the names would run together.
        QTest::newRow("NULs on standard input")
            << QStringList{"--files-from=-", "--null"} << QByteArray(one + '\0' + two + '\0') << QByteArray();
        // The last name has no line break after it and must be taken all the same.
        QTest::newRow("lines in a file") << QStringList{"--files-from", path("list/files.txt")} << QByteArray()
                                         << QByteArray(one + "\n" + two);
    }

    void filesFromAList()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, list);
        QDir(path("list")).removeRecursively();
        QDir().mkpath(path("list/out"));
        for (const char *name : {"zero.pdf", "one.pdf", "-two three.pdf"})
            QVERIFY(QFile::copy(path("a.pdf"), path("list/") + name));
        // The list file is written in the other rows too, where it stays empty and is not
        // mentioned in the options.
        QFile listFile(path("list/files.txt"));
        QVERIFY(listFile.open(QIODevice::WriteOnly));
        listFile.write(list);
        listFile.close();
        // zero.pdf is named on the command line before the list option, and the expected lines put
        // it first, ahead of the names read from the list.
        const auto result = TestEnvironment::runCli(
            QStringList{"stamp", "--record", m_record, "--output-folder", path("list/out"), path("list/zero.pdf")}
                + options,
            300000, input);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QString::fromLocal8Bit(result.out).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"ok " + path("list/zero.pdf") + " -> " + path("list/out/zero_new.pdf"),
                              "ok " + path("list/one.pdf") + " -> " + path("list/out/one_new.pdf"),
                              "ok " + path("list/-two three.pdf") + " -> " + path("list/out/-two three_new.pdf")}));
        QVERIFY(stamped(path("list/out/-two three_new.pdf"), 0));
    }

    void listThatCannotBeReadIsAUsageError()
    {
        const auto result = TestEnvironment::runCli({"stamp", "--record", m_record, "--files-from", path("none.txt")});
        // A list that cannot be read means the set of files is unknown, so the whole call is
        // refused with 2 and not reported as one failed file.
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains("cannot read the list " + path("none.txt").toLocal8Bit()), result.err.constData());
    }

    // With -r a folder stands for its .pdf files and its subfolders', in name
    // order; without, it fails and says how to take them. A missing output
    // folder is made with its parents.
    void foldersAndMissingOutputFolders()
    {
        QDir().mkpath(path("tree/b"));
        QDir().mkpath(path("tree/a/deeper"));
        // z.PDF checks that the ending is matched whatever its case, and note.txt below that other
        // files are passed over without a line.
        for (const char *name : {"tree/c.pdf", "tree/b/x.pdf", "tree/a/deeper/y.pdf", "tree/a/z.PDF"})
            QVERIFY(QFile::copy(path("a.pdf"), path(name)));
        QFile note(path("tree/note.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        const QString out = path("made/for/you");
        // --keep-name is allowed here because the outputs go to another folder. The tree is not
        // rebuilt there: y.pdf from tree/a/deeper lands directly in the output folder.
        const auto result = TestEnvironment::runCli(
            {"stamp", "--record", m_record, "--keep-name", "--output-folder", out, "-r", path("tree")});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QStringList sources;
        // Takes the second word of each line, the source path. This works because none of these
        // paths has a space in it.
        for (const QString &line : QString::fromLocal8Bit(result.out).split('\n', Qt::SkipEmptyParts))
            sources.append(line.section(' ', 1, 1));
        QCOMPARE(sources, (QStringList{path("tree/a/deeper/y.pdf"), path("tree/a/z.PDF"), path("tree/b/x.pdf"),
                                       path("tree/c.pdf")}));
        QVERIFY(stamped(out + "/y.pdf", 0));

        // A folder given without -r fails like a single bad file: the line says what to do, a.pdf
        // after it is stamped, and the exit code is 1.
        const auto refused = TestEnvironment::runCli({"stamp", "--record", m_record, path("tree"), path("a.pdf")});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.out.startsWith("failed " + path("tree").toLocal8Bit()
                                        + ": it is a folder; give -r to take the .pdf files in it\nok "),
                 refused.out.constData());
    }

    // A file whose name is not valid UTF-8 (a Latin-1 "résumé.pdf") no
    // QString can name: however it is given, it gets a failed line that
    // shows its name, and the count has it; a name in UTF-8 with spaces and
    // accents beside it is stamped.
    void namesThatAreNotUtf8_data()
    {
        QTest::addColumn<QString>("given"); // "-r", "named" or "list"
        QTest::addColumn<bool>("json");
        QTest::newRow("-r") << "-r" << false;
        QTest::newRow("named") << "named" << false;
        QTest::newRow("named, json") << "named" << true;
        QTest::newRow("list") << "list" << false;
    }

    void namesThatAreNotUtf8()
    {
        QFETCH(QString, given);
        QFETCH(bool, json);
        QDir(path("latin")).removeRecursively();
        QVERIFY(QDir().mkpath(path("latin/out")));
        const QByteArray folder = QFile::encodeName(path("latin"));
        // E9 is "é" in Latin-1, but in UTF-8 it would have to be followed by continuation bytes,
        // which "s" and "." are not. Those two letters also end the hex escapes, since neither is
        // a hex digit.
        const QByteArray latin1 = folder + "/r\xe9sum\xe9.pdf";
        QFile source(path("a.pdf"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray pdf = source.readAll();
        // Neither QDir nor QTemporaryDir can remove it.
        const auto removed = qScopeGuard([&latin1] { ::unlink(latin1.constData()); });
        // The POSIX calls take the name as bytes. QFile takes a QString, which cannot hold this
        // name, and that is also why the content is copied by hand.
        const int made = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(made >= 0);
        QCOMPARE(::write(made, pdf.constData(), size_t(pdf.size())), ssize_t(pdf.size()));
        ::close(made);
        QVERIFY(QFile::copy(path("a.pdf"), path("latin/ré sumé.pdf")));

        // The arguments are byte arrays for the same reason: passed through a QString, the name
        // would reach the program changed.
        QList<QByteArray> arguments{"stamp",           "--verbose",
                                    "--record",        QFile::encodeName(m_record),
                                    "--output-folder", QFile::encodeName(path("latin/out"))};
        if (json)
            arguments.append("--json");
        const QByteArray utf8 = QFile::encodeName(path("latin/ré sumé.pdf"));
        if (given == "-r") {
            arguments << "-r" << folder;
        } else if (given == "named") {
            arguments << utf8 << latin1;
        } else {
            QFile list(path("latin.list"));
            QVERIFY(list.open(QIODevice::WriteOnly));
            // The good name comes first in the list and the misnamed one second, yet the checks
            // below expect the failed line first.
            list.write(utf8 + '\n' + latin1 + '\n');
            list.close();
            arguments << "--files-from" << QFile::encodeName(list.fileName());
        }
        const auto result = TestEnvironment::runCliWithBytes(arguments);
        QCOMPARE(result.exitCode, 1);
        // The doubled backslash stands for one in the output: the bytes that cannot be shown
        // appear as the four characters \xE9.
        const QString shown = path("latin/r\\xE9sum\\xE9.pdf");
        const QString reason = "the file name is not valid UTF-8; rename the file";
        const QStringList lines = QString::fromUtf8(result.out).split('\n', Qt::SkipEmptyParts);
        if (json) {
            // Two lines, one for each file: the closing count that --verbose adds to the plain
            // output is not among the JSON lines.
            QCOMPARE(lines.size(), 2);
            const QJsonObject failed = QJsonDocument::fromJson(lines.at(0).toUtf8()).object();
            QCOMPARE(failed, (QJsonObject{{"source", shown},
                                          {"output", QJsonValue::Null},
                                          {"status", "failed"},
                                          {"reason", reason},
                                          {"pages", 0}}));
            QCOMPARE(QJsonDocument::fromJson(lines.at(1).toUtf8()).object().value("status"), "ok");
        } else {
            // -r lists in name order, the others in the order given; the
            // misnamed file is failed before the job starts.
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines.at(0), "failed " + shown + ": " + reason);
            QVERIFY2(lines.at(1).startsWith("ok " + path("latin/ré sumé.pdf") + " -> "), qPrintable(lines.at(1)));
            QCOMPARE(lines.at(2), "1 written, 0 skipped, 1 failed");
        }
        QVERIFY(stamped(path("latin/out/ré sumé_new.pdf"), 0));
        // Exactly one output, so nothing was written for the misnamed file under some altered
        // name.
        QCOMPARE(QDir(path("latin/out")).entryList(QDir::Files).size(), 1);
    }

    // --no-clobber leaves existing outputs as they are and says so; the
    // others are written. The same for unstamp.
    void noClobberSkipsExistingOutputs()
    {
        QDir(path("clobber")).removeRecursively();
        QDir().mkpath(path("clobber"));
        QVERIFY(QFile::copy(path("a.pdf"), path("clobber/a.pdf")));
        QVERIFY(QFile::copy(path("b.pdf"), path("clobber/b.pdf")));
        // The existing output is deliberately no PDF. If the program touched it, the comparison of
        // its content below would show it.
        QFile existing(path("clobber/a_new.pdf"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
        existing.close();
        const auto result = TestEnvironment::runCli(
            {"stamp", "--record", m_record, "--no-clobber", path("clobber/a.pdf"), path("clobber/b.pdf")});
        // A skipped file does not count as a failure, so the exit code stays 0 although one of the
        // two was not written.
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QString::fromLocal8Bit(result.out).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"skipped " + path("clobber/a.pdf") + ": " + path("clobber/a_new.pdf") + " exists",
                              "ok " + path("clobber/b.pdf") + " -> " + path("clobber/b_new.pdf")}));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("keep me"));
        existing.close();

        // Puts a file where unstamp would write its output for b_new.pdf, so that the same option
        // has something to skip there.
        QVERIFY(QFile::copy(path("clobber/b_new.pdf"), path("clobber/b_new_new.pdf")));
        const auto unstamp = TestEnvironment::runCli({"unstamp", "--no-clobber", path("clobber/b_new.pdf")});
        QCOMPARE(unstamp.exitCode, 0);
        QVERIFY2(unstamp.out.startsWith("skipped " + path("clobber/b_new.pdf").toLocal8Bit()), unstamp.out.constData());
    }

    // Two sources whose outputs get one path: the first listed is stamped,
    // the later fails naming it, and the copy is the first's.
    void twoSourcesOfOneOutput_data()
    {
        QTest::addColumn<QStringList>("names");   // made under "twins/", in list order
        QTest::addColumn<QStringList>("options"); // OUT is the output folder, TREE the sources' folder
        QTest::addColumn<QString>("output");      // the later one's, under OUT
        QTest::newRow("one name in two folders")
            << QStringList{"one/r.pdf", "two/r.pdf"} << QStringList{"--output-folder", "OUT"} << "r_new.pdf";
        // The order of the names follows the order in which -r walks the tree, "deeper" before
        // "r.pdf". The test relies on it to know which file is the first.
        QTest::newRow("a tree into one folder") << QStringList{"one/deeper/r.pdf", "one/r.pdf"}
                                                << QStringList{"--output-folder", "OUT", "-r", "TREE"} << "r_new.pdf";
        // r_new.pdf and R_new.pdf count as one output even on a file system that could hold both;
        // the message names the later one as it would have been written.
        QTest::newRow("names differing in case")
            << QStringList{"one/r.pdf", "two/R.pdf"} << QStringList{"--output-folder", "OUT"} << "R_new.pdf";
    }

    void twoSourcesOfOneOutput()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        QDir(path("twins")).removeRecursively();
        QStringList sources;
        for (const QString &name : names) {
            sources.append(path("twins/") + name);
            QVERIFY(QDir().mkpath(QFileInfo(sources.last()).path()));
            // The first has two pages, the later one.
            QVERIFY(PdfInspection::makePdf(sources.last(), QList<PageSpec>(sources.size() == 1 ? 2 : 1, PageSpec{})));
        }
        const QString out = path("twins/out");
        options.replaceInStrings("OUT", out);
        // Has to be read before the next line replaces TREE, after which the word is no longer in
        // the options.
        const bool tree = options.contains("TREE");
        options.replaceInStrings("TREE", path("twins/one"));
        // With a folder given the program finds the sources itself. Naming them as well would list
        // them twice.
        const auto result = TestEnvironment::runCli(QStringList{"stamp", "--record", m_record, "-j", "2"} + options
                                                    + (tree ? QStringList() : sources));
        QCOMPARE(result.exitCode, 1);
        QStringList expected{"ok " + sources.first() + " -> " + out + "/r_new.pdf",
                             "failed " + sources.last() + ": another file of this job is written to " + out + "/"
                                 + output + ": " + sources.first()};
        QCOMPARE(QString::fromLocal8Bit(result.out).split('\n', Qt::SkipEmptyParts), expected);
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"r_new.pdf"});
        QCOMPARE(PdfInspection::pageCount(out + "/r_new.pdf"), std::optional<int>(2));
        QVERIFY(stamped(out + "/r_new.pdf", 1));
    }

    // --keep-both writes beside an existing output under a number, the
    // Linux desktop's way; without either option the output is replaced.
    void existingOutputs_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("line"); // "OUT" the output folder
        QTest::addColumn<bool>("replaced");
        QTest::newRow("replaced") << QStringList{} << "ok SOURCE -> OUT/k_new.pdf" << true;
        // Both k_new.pdf and "k_new (2).pdf" are there beforehand, so 3 is the first free number.
        QTest::newRow("kept both") << QStringList{"--keep-both"} << "ok SOURCE -> OUT/k_new (3).pdf" << false;
        QTest::newRow("skipped") << QStringList{"--no-clobber"} << "skipped SOURCE: OUT/k_new.pdf exists" << false;
    }

    void existingOutputs()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, line);
        QFETCH(bool, replaced);
        const QString out = path("existing");
        QDir(out).removeRecursively();
        QVERIFY(QDir().mkpath(out));
        const QString source = out + "/k.pdf";
        QVERIFY(QFile::copy(path("a.pdf"), source));
        for (const char *name : {"k_new.pdf", "k_new (2).pdf"}) {
            QFile existing(out + "/" + name);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("keep me");
        }
        const auto result =
            TestEnvironment::runCli(QStringList{"stamp", "--record", m_record} + options + QStringList{source});
        QCOMPARE(result.exitCode, 0);
        // The placeholders are filled in here, as the paths are built in the test. The line is the
        // entire output, apart from the line break that trimmed() removes.
        QCOMPARE(QString::fromLocal8Bit(result.out).trimmed(), line.replace("SOURCE", source).replace("OUT", out));
        // The file put there before holds plain text, so finding the stamp in k_new.pdf means that
        // it was replaced, and not finding it that it was left alone.
        QCOMPARE(stamped(out + "/k_new.pdf", 0), replaced);
        QCOMPARE(stamped(out + "/k_new (3).pdf", 0), options.contains("--keep-both"));
        // "k_new (2).pdf" must survive in each of the rows. It is still the short text, which has
        // no page count.
        QCOMPARE(PdfInspection::pageCount(out + "/k_new (2).pdf"), std::nullopt);
    }

    // One JSON object a line: written, skipped and failed files, and unstamp's.
    void jsonLines()
    {
        QDir(path("json")).removeRecursively();
        QDir().mkpath(path("json"));
        QVERIFY(PdfInspection::makePdf(path("json/three.pdf"), {PageSpec{}, PageSpec{}, PageSpec{}}));
        // The arrow in this name is the one the plain report lines put between source and output.
        // In JSON the two are separate values and cannot be mixed up.
        QVERIFY(QFile::copy(path("a.pdf"), path("json/a -> b.pdf")));
        QVERIFY(QFile::copy(path("a.pdf"), path("json/a -> b_new.pdf")));
        QVERIFY(QFile::copy(path("junk.pdf"), path("json/junk.pdf")));
        // A line that is not valid JSON becomes an empty object and is printed as a warning, so
        // the comparisons fail with the bad line in the log.
        const auto parse = [](const QByteArray &out) {
            QList<QJsonObject> objects;
            for (const QByteArray &line : out.split('\n')) {
                if (line.isEmpty())
                    continue;
                QJsonParseError error;
                objects.append(QJsonDocument::fromJson(line, &error).object());
                if (error.error != QJsonParseError::NoError)
                    qWarning() << error.errorString() << line;
            }
            return objects;
        };
        // "2-" on three pages stamps two, and that is the number "pages" has to give. --layer
        // makes the watermark removable, which the unstamp run below needs.
        const auto stampedJson =
            TestEnvironment::runCli({"stamp", "--json", "--layer", "--no-clobber", "--record", m_record, "--pages=2-",
                                     path("json/three.pdf"), path("json/a -> b.pdf"), path("json/junk.pdf")});
        QCOMPARE(stampedJson.exitCode, 1);
        const QList<QJsonObject> lines = parse(stampedJson.out);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), (QJsonObject{{"source", path("json/three.pdf")},
                                           {"output", path("json/three_new.pdf")},
                                           {"status", "ok"},
                                           {"reason", QJsonValue::Null},
                                           {"pages", 2}}));
        QCOMPARE(lines.at(1).value("status"), "skipped");
        QCOMPARE(lines.at(1).value("source"), path("json/a -> b.pdf"));
        QCOMPARE(lines.at(1).value("output"), path("json/a -> b_new.pdf"));
        QCOMPARE(lines.at(2).value("status"), "failed");
        QCOMPARE(lines.at(2).value("output"), QJsonValue::Null);
        QVERIFY(lines.at(2).value("reason").toString().startsWith("cannot open the source"));

        // unstamp reports 2 pages as well: the ones the watermark was on, not the three pages of
        // the file.
        const auto unstamped = TestEnvironment::runCli({"unstamp", "--json", path("json/three_new.pdf")});
        QCOMPARE(unstamped.exitCode, 0);
        const QJsonObject unstampedLine{{"source", path("json/three_new.pdf")},
                                        {"output", path("json/three_new_new.pdf")},
                                        {"status", "ok"},
                                        {"reason", QJsonValue::Null},
                                        {"pages", 2}};
        QCOMPARE(parse(unstamped.out), QList<QJsonObject>{unstampedLine});
    }

    // -q prints failures only, -v adds the pages and a closing count; every
    // line on standard error, the engine's too, says whose and what it is.
    void quietVerboseAndStandardError()
    {
        QDir(path("talk")).removeRecursively();
        QDir().mkpath(path("talk"));
        QVERIFY(QFile::copy(path("a.pdf"), path("talk/a.pdf")));
        QVERIFY(QFile::copy(path("junk.pdf"), path("talk/junk.pdf")));
        // a.pdf is listed twice on purpose: it brings up the warning about a file given twice and
        // shows how the closing count treats it.
        const QStringList files{path("talk/a.pdf"), path("talk/junk.pdf"), path("talk/a.pdf")};
        const auto quiet = TestEnvironment::runCli(QStringList{"stamp", "-q", "--record", m_record} + files);
        QCOMPARE(quiet.exitCode, 1);
        QVERIFY2(quiet.out.startsWith("failed " + path("talk/junk.pdf").toLocal8Bit()), quiet.out.constData());
        // One line break means one line: nothing is printed for a.pdf.
        QCOMPARE(quiet.out.count('\n'), 1);
        // Neither the warning of the file given twice nor the engine's.
        QVERIFY2(!quiet.err.contains("given twice") && !quiet.err.contains("PDFDocumentRef"), quiet.err.constData());

        const auto verbose =
            TestEnvironment::runCli(QStringList{"stamp", "--verbose", "--suffix", "_v", "--record", m_record} + files);
        QCOMPARE(verbose.exitCode, 1);
        QVERIFY2(verbose.out.startsWith("ok " + path("talk/a.pdf").toLocal8Bit() + " -> "
                                        + path("talk/a_v.pdf").toLocal8Bit() + " (2 pages)\n"),
                 verbose.out.constData());
        // The count says 1 written although a.pdf stands in the list twice, so the repeated file
        // is done once.
        QVERIFY2(verbose.out.endsWith("\n1 written, 0 skipped, 1 failed\n"), verbose.out.constData());
        // The file given twice is a warning; the junk file makes the engine speak.
        QVERIFY(!verbose.err.isEmpty());
        // The empty piece after the last line break is let through; any other line must say that
        // it comes from the program and whether it is a warning or an error.
        for (const QByteArray &line : verbose.err.split('\n'))
            QVERIFY2(line.isEmpty() || line.startsWith("brindle-cli: warning: ")
                         || line.startsWith("brindle-cli: error: "),
                     line.constData());
        // This text comes from the PDF engine and not from the program's own checks. It must be
        // passed on in the same form as the program's warnings.
        QVERIFY2(verbose.err.contains("brindle-cli: warning: Can't create PDFDocumentRef for source input file!"),
                 verbose.err.constData());
        const auto refused = TestEnvironment::runCli({"stamp", "--record", m_record, "--frobnicate", path("a.pdf")});
        QVERIFY2(refused.err.contains("brindle-cli: error: unknown option --frobnicate; usage: brindle-cli stamp"),
                 refused.err.constData());
    }

    void missingRecordIsAUsageError()
    {
        const auto result = TestEnvironment::runCli({"stamp", "--record", path("none_conf.plist"), path("a.pdf")});
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.err.contains("no such record file"));
        // Giving no template at all is the same kind of mistake as naming a record that does not
        // exist, so it ends with 2 as well.
        QCOMPARE(TestEnvironment::runCli({"stamp", path("a.pdf")}).exitCode, 2);
    }
};

// As the class with Q_OBJECT is defined in this .cpp file, its moc output has to be included after
// it, or the meta-object code would be missing when linking.
BRINDLE_TEST_MAIN(TestCliStamp)
#include "tst_cli_stamp.moc"
