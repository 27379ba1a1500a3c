#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "batch/StampedFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

using namespace TemplateFixtures;
using PdfInspection::PageSpec;

namespace {

// A running watch, read line by line as it prints; killed if a test leaves it running.
class Watch
{
public:
    explicit Watch(const QStringList &arguments)
    {
        m_process.start(QStringLiteral(BRINDLE_CLI_PATH), QStringList{"watch"} + arguments);
        m_process.closeWriteChannel();
    }
    ~Watch()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits until every folder is watched, as its standard error says.
    bool waitUntilWatching(int folders = 1)
    {
        return waitFor([&] { return m_err.count("watching ") >= folders; });
    }

    // The next line printed on standard output; empty when none comes in time.
    QString nextLine()
    {
        if (!waitFor([&] { return m_out.contains('\n'); }))
            return QString();
        const qsizetype end = m_out.indexOf('\n');
        const QString line = QString::fromLocal8Bit(m_out.left(end));
        m_out.remove(0, end + 1);
        return line;
    }

    // Sends signal and answers the exit status, -1 for none in time or an
    // end by the signal; what was still to be read is in rest.
    int stop(int signal, QStringList *rest = nullptr)
    {
        ::kill(pid_t(m_process.processId()), signal);
        if (!m_process.waitForFinished(120000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        collect();
        if (rest)
            *rest = QString::fromLocal8Bit(m_out).split('\n', Qt::SkipEmptyParts);
        return m_process.exitCode();
    }

    // Kills the watch at once, as a power cut would end it; answers the
    // lines it had printed.
    QStringList kill()
    {
        m_process.kill();
        m_process.waitForFinished();
        collect();
        return QString::fromLocal8Bit(std::exchange(m_out, {})).split('\n', Qt::SkipEmptyParts);
    }

    qint64 pid() const { return m_process.processId(); }
    bool hasOutput() const { return !m_out.isEmpty(); }
    QByteArray errors() const { return m_err; }

    template <typename Condition> bool waitFor(Condition condition)
    {
        const QDeadlineTimer deadline(120000);
        for (collect(); !condition(); collect()) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(50);
        }
        return true;
    }

private:
    void collect()
    {
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
    }

    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

} // namespace

class TestCliWatch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_record;
    QString m_pdf;

    // A fresh folder for one case.
    QString folder(const QString &name) const
    {
        const QString path = m_root.filePath(name);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }
    QStringList watchArguments(const QString &watched) const { return {"--record", m_record, watched}; }
    static QString okLine(const QString &source)
    {
        const QFileInfo info(source);
        return "ok " + source + " -> " + info.path() + '/' + info.completeBaseName() + "_new.pdf";
    }
    static QString alreadyStampedLine(const QString &source, const QString &output)
    {
        return "skipped " + source + ": already stamped as " + output;
    }
    // The Bates number "ACME-NNNNNN" on the first page, up to 20; 0 for none.
    static int batesNumberOf(const QString &pdf)
    {
        const QList<PdfInspection::TextBox> boxes = PdfInspection::textBoxes(pdf, 0);
        for (int number = 1; number <= 20; ++number)
            if (PdfInspection::textBounds(boxes, QStringLiteral("ACME-%1").arg(number, 6, 10, QLatin1Char('0'))))
                return number;
        return 0;
    }
    static bool stamped(const QString &pdf)
    {
        return PdfInspection::textBounds(PdfInspection::textBoxes(pdf, 0), "WATCHED").has_value();
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A PDF whose contents no other file of the test has: the same contents
    // under another name are left alone as stamped before.
    static bool makeDistinctPdf(const QString &path)
    {
        return PdfInspection::makePdf(path, {PageSpec{{612, 792}, 0, QFileInfo(path).fileName()}});
    }
    static bool write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_record = writeRecord(m_root.path(), "watch", redText("WATCHED"));
        m_pdf = m_root.filePath("one.pdf");
        QVERIFY(PdfInspection::makePdf(m_pdf, {PageSpec{}, PageSpec{}}));
    }

    // A file whose name is not valid UTF-8 (Latin-1), there at the start or
    // written in later, gets a failed line that shows its name; one named
    // in UTF-8 with accents and a space is stamped.
    void namesThatAreNotUtf8()
    {
        const QString watched = folder("latin");
        const QByteArray there = QFile::encodeName(watched) + "/f\xfcr.pdf";
        const QByteArray later = QFile::encodeName(watched) + "/r\xe9sum\xe9.pdf";
        // Neither QDir nor QTemporaryDir can remove them.
        const auto removed = qScopeGuard([&] {
            ::unlink(there.constData());
            ::unlink(later.constData());
        });
        const QByteArray pdf = bytesOf(m_pdf);
        const auto writeNamed = [&pdf](const QByteArray &name) {
            const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            const bool written = file >= 0 && ::write(file, pdf.constData(), size_t(pdf.size())) == pdf.size();
            return ::close(file) == 0 && written;
        };
        QVERIFY(writeNamed(there));
        Watch watch(watchArguments(watched));
        QVERIFY2(watch.waitUntilWatching(), watch.errors().constData());
        const QString reason = ": the file name is not valid UTF-8; rename the file";
        QCOMPARE(watch.nextLine(), "failed " + watched + "/f\\xFCr.pdf" + reason);
        QVERIFY(writeNamed(later));
        QCOMPARE(watch.nextLine(), "failed " + watched + "/r\\xE9sum\\xE9.pdf" + reason);
        const QString accented = watched + "/ré sumé.pdf";
        QVERIFY(makeDistinctPdf(accented));
        QCOMPARE(watch.nextLine(), okLine(accented));
        QVERIFY(stamped(watched + "/ré sumé_new.pdf"));
        QCOMPARE(watch.stop(SIGTERM), 0);
    }

    // A file written in is closed by its writer; one moved in arrives whole,
    // and so does a copy that Qt writes without a name and links in whole.
    void stampsWhatArrives_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("written in") << "written";
        QTest::newRow("copied in") << "copied";
        QTest::newRow("moved in") << "moved";
    }
    void stampsWhatArrives()
    {
        QFETCH(QString, how);
        const QString watched = folder("arrives-" + how);
        Watch watch(watchArguments(watched));
        QVERIFY2(watch.waitUntilWatching(), watch.errors().constData());
        const QString source = watched + "/report.pdf";
        if (how == "moved") {
            const QString outside = m_root.filePath("report-outside.pdf");
            QFile::remove(outside);
            QVERIFY(QFile::copy(m_pdf, outside));
            QVERIFY(QFile::rename(outside, source));
        } else if (how == "copied") {
            QVERIFY(QFile::copy(m_pdf, source));
        } else {
            QVERIFY(write(source, bytesOf(m_pdf)));
        }
        QCOMPARE(watch.nextLine(), okLine(source));
        QVERIFY(stamped(watched + "/report_new.pdf"));
        QCOMPARE(watch.stop(SIGTERM), 0);
    }

    // A file written in pieces, with pauses, is left alone until its writer
    // closes it: each pause lasts until a file copied in meanwhile is stamped.
    void waitsUntilTheWriterCloses()
    {
        const QString watched = folder("slow");
        Watch watch(watchArguments(watched));
        QVERIFY2(watch.waitUntilWatching(), watch.errors().constData());
        const QByteArray bytes = bytesOf(m_pdf);
        QFile slow(watched + "/slow.pdf");
        QVERIFY(slow.open(QIODevice::WriteOnly));
        const qsizetype piece = bytes.size() / 3 + 1;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(slow.write(bytes.mid(i * piece, piece)) > 0);
            QVERIFY(slow.flush());
            const QString marker = watched + QStringLiteral("/marker%1.pdf").arg(i);
            QVERIFY(makeDistinctPdf(marker));
            QCOMPARE(watch.nextLine(), okLine(marker));
            QVERIFY(!QFile::exists(watched + "/slow_new.pdf"));
        }
        slow.close();
        QCOMPARE(watch.nextLine(), okLine(slow.fileName()));
        QVERIFY(stamped(watched + "/slow_new.pdf"));
        QCOMPARE(watch.stop(SIGTERM), 0);
    }

    // Outputs go beside the sources here: the watch sees them arrive and
    // leaves them, as it leaves a text file and a text file named .pdf.
    void skipsWhatIsNoPdfAndItsOwnOutputs()
    {
        const QString watched = folder("skips");
        Watch watch(watchArguments(watched));
        QVERIFY2(watch.waitUntilWatching(), watch.errors().constData());
        QVERIFY(write(watched + "/notes.txt", "some notes\n"));
        QVERIFY(write(watched + "/letter.pdf", "no pdf here\n"));
        QVERIFY(QFile::copy(m_pdf, watched + "/a.pdf"));
        QCOMPARE(watch.nextLine(), "skipped " + watched + "/letter.pdf: it is not a complete PDF file");
        QCOMPARE(watch.nextLine(), okLine(watched + "/a.pdf"));
        // Told after a_new.pdf arrived: had it been taken, its line would come first.
        QVERIFY(makeDistinctPdf(watched + "/b.pdf"));
        QCOMPARE(watch.nextLine(), okLine(watched + "/b.pdf"));
        QStringList rest;
        QCOMPARE(watch.stop(SIGTERM, &rest), 0);
        QCOMPARE(rest, QStringList());
        QCOMPARE(QDir(watched).entryList(QDir::Files, QDir::Name),
                 QStringList({"a.pdf", "a_new.pdf", "b.pdf", "b_new.pdf", "letter.pdf", "notes.txt"}));
    }

    // A page tree nested thousands deep ended the watch with a stack
    // overflow; it fails alone now, and the watch goes on.
    void deepPageTreeFailsAlone()
    {
        const QString watched = folder("deep");
        QVERIFY(makeDistinctPdf(watched + "/a.pdf"));
        QVERIFY(PdfInspection::makeDeepPageTree(watched + "/deep.pdf", 50000));
        QVERIFY(makeDistinctPdf(watched + "/z.pdf"));
        Watch watch(watchArguments(watched));
        QCOMPARE(watch.nextLine(), okLine(watched + "/a.pdf"));
        QCOMPARE(watch.nextLine(),
                 "failed " + watched + "/deep.pdf: cannot open the source: the page tree is nested too deeply");
        QCOMPARE(watch.nextLine(), okLine(watched + "/z.pdf"));
        QVERIFY(makeDistinctPdf(watched + "/later.pdf"));
        QCOMPARE(watch.nextLine(), okLine(watched + "/later.pdf"));
        QCOMPARE(watch.stop(SIGTERM), 0);
        QVERIFY(stamped(watched + "/z_new.pdf"));
        QVERIFY(!QFile::exists(watched + "/deep_new.pdf"));
    }

    // A file that was being stamped when a watch ended without its end (a
    // crash, a kill) is never stamped again, at this start or a later one;
    // a file that failed as files fail is tried again.
    void fileThatStoppedAWatchIsLeftAlone()
    {
        const QString watched = folder("stopper");
        const QString stopper = watched + "/stopper.pdf";
        QVERIFY(makeDistinctPdf(watched + "/a.pdf"));
        QVERIFY(PdfInspection::makeDeepPageTree(watched + "/deep.pdf", 50000));
        QVERIFY(makeDistinctPdf(stopper));
        {
            // The watch that was stamping it.
            auto journal = StampedFiles::open(QFileInfo(watched).canonicalFilePath());
            QVERIFY2(journal, qPrintable(journal.reason()));
            QVERIFY((*journal)->starting("stopper.pdf", StampedFiles::digestOf(bytesOf(stopper))));
        }
        const QString leftAlone = "failed " + stopper + ": stamping this file stopped Brindle before; it is left alone";
        const QString tooDeep =
            "failed " + watched + "/deep.pdf: cannot open the source: the page tree is nested too deeply";
        {
            Watch watch(watchArguments(watched));
            QCOMPARE(watch.nextLine(), leftAlone);
            QCOMPARE(watch.nextLine(), okLine(watched + "/a.pdf"));
            QCOMPARE(watch.nextLine(), tooDeep);
            QCOMPARE(watch.stop(SIGTERM), 0);
        }
        Watch watch(watchArguments(watched));
        QCOMPARE(watch.nextLine(), leftAlone);
        QCOMPARE(watch.nextLine(), tooDeep);
        QStringList rest;
        QCOMPARE(watch.stop(SIGTERM, &rest), 0);
        QCOMPARE(rest, QStringList());
        QVERIFY(!QFile::exists(watched + "/stopper_new.pdf"));
    }

    // What was stamped stays stamped across a restart, under another name
    // too; what arrived meanwhile is stamped at the start.
    void stampsNothingTwiceAfterARestart()
    {
        const QString watched = folder("restart");
        {
            Watch watch(watchArguments(watched));
            QVERIFY2(watch.waitUntilWatching(), watch.errors().constData());
            QVERIFY(QFile::copy(m_pdf, watched + "/a.pdf"));
            QCOMPARE(watch.nextLine(), okLine(watched + "/a.pdf"));
            QCOMPARE(watch.stop(SIGTERM), 0);
        }
        QVERIFY(QFile::copy(m_pdf, watched + "/a-again.pdf"));
        QVERIFY(makeDistinctPdf(watched + "/b.pdf"));
        Watch watch(watchArguments(watched));
        QCOMPARE(watch.nextLine(), alreadyStampedLine(watched + "/a-again.pdf", watched + "/a_new.pdf"));
        QCOMPARE(watch.nextLine(), okLine(watched + "/b.pdf"));
        QVERIFY(makeDistinctPdf(watched + "/c.pdf"));
        QCOMPARE(watch.nextLine(), okLine(watched + "/c.pdf"));
        QStringList rest;
        QCOMPARE(watch.stop(SIGTERM, &rest), 0);
        QCOMPARE(rest, QStringList());
        QVERIFY(!QFile::exists(watched + "/a-again_new.pdf"));
        QVERIFY(!QFile::exists(watched + "/a_new_new.pdf"));
    }

    // A stop asked for while a file is stamped ends the watch once that
    // file is written, with success, and its scratch files gone.
    void stopsAfterTheFileInProgress_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void stopsAfterTheFileInProgress()
    {
        QFETCH(int, signal);
        const QString watched = folder(QStringLiteral("stop-%1").arg(signal));
        const QString big = m_root.filePath("big.pdf");
        if (!QFile::exists(big))
            QVERIFY(PdfInspection::makePdf(big, QList<PageSpec>(300, PageSpec{})));
        Watch watch(watchArguments(watched));
        QVERIFY2(watch.waitUntilWatching(), watch.errors().constData());
        QVERIFY(QFile::copy(big, watched + "/big.pdf"));
        // The job has begun once its scratch folder is there; it may have
        // ended, too, by the time this looks.
        const QString scratch = QDir::tempPath();
        const QString prefix = QStringLiteral("brindle-%1-").arg(watch.pid());
        const auto jobBegun = [&] {
            for (const QFileInfo &entry : QDir(scratch).entryInfoList({prefix + '*'}, QDir::Dirs))
                if (!QDir(entry.filePath()).isEmpty(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
                    return true;
            return false;
        };
        QVERIFY(watch.waitFor([&] { return jobBegun() || watch.hasOutput(); }));
        QStringList rest;
        QCOMPARE(watch.stop(signal, &rest), 0);
        QCOMPARE(rest, QStringList{okLine(watched + "/big.pdf")});
        QVERIFY(stamped(watched + "/big_new.pdf"));
        QVERIFY(QDir(scratch).entryList({prefix + '*'}, QDir::Dirs).isEmpty());
    }

    // {BATES} goes on from batch to batch and from watch to watch, and the
    // log grows by each written file.
    void batesNumbersGoOn()
    {
        const QString watched = folder("bates");
        const QString record = writeRecord(m_root.path(), "bates", redText("ACME-{BATES}"));
        const QString log = m_root.filePath("bates.csv");
        QFile::remove(log);
        const QStringList arguments{"--record", record, "--bates-log", log, watched};
        const auto numberOf = [&](const QString &name) {
            return batesNumberOf(watched + '/' + name + "_new.pdf");
        };
        {
            Watch watch(arguments);
            QVERIFY2(watch.waitUntilWatching(), watch.errors().constData());
            for (const QString name : {"a", "b", "c"}) {
                QVERIFY(makeDistinctPdf(watched + '/' + name + ".pdf"));
                QCOMPARE(watch.nextLine(), okLine(watched + '/' + name + ".pdf"));
            }
            QCOMPARE(watch.stop(SIGTERM), 0);
        }
        QVERIFY(makeDistinctPdf(watched + "/d.pdf"));
        Watch watch(arguments);
        QCOMPARE(watch.nextLine(), okLine(watched + "/d.pdf"));
        QCOMPARE(watch.stop(SIGTERM), 0);
        QCOMPARE(QList<int>({numberOf("a"), numberOf("b"), numberOf("c"), numberOf("d")}), QList<int>({1, 2, 3, 4}));
        const QList<QByteArray> lines = bytesOf(log).split('\n');
        QCOMPARE(lines.first(), "source,output,first,last\r");
        QCOMPARE(lines.size(), 6); // the heading, four files and the end of the last line
        QCOMPARE(lines.at(4), '"' + (watched + "/d.pdf").toUtf8() + "\",\"" + (watched + "/d_new.pdf").toUtf8()
                                  + "\",\"000004\",\"000004\"\r");
    }

    // An output folder that is not there is made, with its parents.
    void makesTheOutputFolder()
    {
        const QString watched = folder("made-output");
        const QString outputs = m_root.filePath("made/outputs");
        QDir(m_root.filePath("made")).removeRecursively();
        QVERIFY(makeDistinctPdf(watched + "/a.pdf"));
        Watch watch(watchArguments(watched) + QStringList{"--output-folder", outputs});
        QCOMPARE(watch.nextLine(), "ok " + watched + "/a.pdf -> " + outputs + "/a_new.pdf");
        QCOMPARE(watch.stop(SIGTERM), 0);
        QVERIFY(stamped(outputs + "/a_new.pdf"));
    }

    // Symbolic links count as the files they name, as stamp -r takes them,
    // whether they are there at the start or made later; one to nothing or
    // to a folder is left without a word.
    void followsSymbolicLinks_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("there at the start") << true;
        QTest::newRow("made later") << false;
    }
    void followsSymbolicLinks()
    {
        QFETCH(bool, atStart);
        const QString watched = folder(atStart ? "links-at-start" : "links-later");
        const QString target = m_root.filePath(atStart ? "link-target-1.pdf" : "link-target-2.pdf");
        QVERIFY(makeDistinctPdf(target));
        const auto makeLinks = [&] {
            return QFile::link(m_root.filePath("nothing.pdf"), watched + "/broken.pdf")
                   && QFile::link(m_root.path(), watched + "/folder.pdf")
                   && QFile::link(target, watched + "/linked.pdf");
        };
        std::optional<Watch> watch;
        if (atStart)
            QVERIFY(makeLinks());
        watch.emplace(watchArguments(watched));
        QVERIFY2(watch->waitUntilWatching(), watch->errors().constData());
        if (!atStart)
            QVERIFY(makeLinks());
        QCOMPARE(watch->nextLine(), okLine(watched + "/linked.pdf"));
        // Told after the links: had one been taken, its line would come first.
        QVERIFY(makeDistinctPdf(watched + "/marker.pdf"));
        QCOMPARE(watch->nextLine(), okLine(watched + "/marker.pdf"));
        QStringList rest;
        QCOMPARE(watch->stop(SIGTERM, &rest), 0);
        QCOMPARE(rest, QStringList());
        QVERIFY(stamped(watched + "/linked_new.pdf"));
    }

    // A stamped file's contents under another name are left alone, saying
    // as what they were stamped; so are a second copy in the same batch.
    void saysWhatWasStampedUnderAnotherName()
    {
        const QString watched = folder("another-name");
        QVERIFY(makeDistinctPdf(watched + "/a.pdf"));
        QVERIFY(QFile::copy(watched + "/a.pdf", watched + "/b.pdf"));
        Watch watch(watchArguments(watched));
        QCOMPARE(watch.nextLine(), okLine(watched + "/a.pdf"));
        QCOMPARE(watch.nextLine(), alreadyStampedLine(watched + "/b.pdf", watched + "/a_new.pdf"));
        QVERIFY(QFile::rename(watched + "/a.pdf", watched + "/renamed.pdf"));
        QCOMPARE(watch.nextLine(), alreadyStampedLine(watched + "/renamed.pdf", watched + "/a_new.pdf"));
        QCOMPARE(watch.stop(SIGTERM), 0);
        // Told once: a name it was seen with is known at the next start.
        QVERIFY(makeDistinctPdf(watched + "/c.pdf"));
        Watch again(watchArguments(watched));
        QCOMPARE(again.nextLine(), okLine(watched + "/c.pdf"));
        QStringList rest;
        QCOMPARE(again.stop(SIGTERM, &rest), 0);
        QCOMPARE(rest, QStringList());
    }

    // One watch at a time holds a folder: a second one ends at once, and
    // the first stamps each file once.
    void secondWatchOfAFolderIsRefused()
    {
        const QString watched = folder("two-watches");
        Watch first(watchArguments(watched));
        QVERIFY2(first.waitUntilWatching(), first.errors().constData());
        const auto second = TestEnvironment::runCli(QStringList{"watch"} + watchArguments(watched));
        QCOMPARE(second.exitCode, 2);
        QVERIFY2(second.err.contains(QFileInfo(watched).canonicalFilePath().toLocal8Bit()
                                     + " is watched by another watch already"),
                 second.err.constData());
        QVERIFY(second.out.isEmpty());
        QVERIFY(makeDistinctPdf(watched + "/a.pdf"));
        QCOMPARE(first.nextLine(), okLine(watched + "/a.pdf"));
        QStringList rest;
        QCOMPARE(first.stop(SIGTERM, &rest), 0);
        QCOMPARE(rest, QStringList());
    }

    // A watch killed right after a file's line, and started again, stamps
    // no file twice, nor gives a Bates number twice: each line comes once
    // the state holds its file, each number once the state holds it.
    void killedWatchStampsNothingTwice()
    {
        const QString watched = folder("killed");
        const QString record = writeRecord(m_root.path(), "killed", redText("ACME-{BATES}"));
        QStringList names;
        for (int i = 0; i < 8; ++i) {
            names.append(QStringLiteral("%1/f%2.pdf").arg(watched).arg(i));
            QVERIFY(makeDistinctPdf(names.last()));
        }
        QStringList lines;
        {
            Watch watch({"--record", record, "-j", "1", watched});
            lines.append(watch.nextLine());
            QCOMPARE(lines.first(), okLine(names.first()));
            lines += watch.kill();
        }
        Watch watch({"--record", record, watched});
        QStringList second;
        while (lines.size() + second.size() < names.size()) {
            second.append(watch.nextLine());
            QVERIFY(!second.last().isEmpty());
        }
        QCOMPARE(watch.stop(SIGTERM), 0);
        for (const QString &name : std::as_const(names)) {
            const qsizetype oks = (lines + second).count(okLine(name));
            const bool leftAlone =
                second.contains("failed " + name + ": stamping this file stopped Brindle before; it is left alone");
            QVERIFY2(oks + leftAlone == 1, qPrintable(name + ": " + (lines + second).join('\n')));
        }
        QVERIFY(QDir(watched).entryList({"*_new_new.pdf"}).isEmpty());
        QSet<int> numbers;
        for (const QString &output : QDir(watched).entryList({"*_new.pdf"})) {
            const int number = batesNumberOf(watched + '/' + output);
            QVERIFY2(number > 0 && !numbers.contains(number), qPrintable(output));
            numbers.insert(number);
        }
    }

    // The record of an older version (digests a line, beside it those that
    // stopped a watch) is taken over once, for the files still there.
    void takesOverAnOlderRecord()
    {
        const QString watched = folder("older");
        QVERIFY(makeDistinctPdf(watched + "/a.pdf"));
        QVERIFY(makeDistinctPdf(watched + "/stopper.pdf"));
        QVERIFY(makeDistinctPdf(watched + "/b.pdf"));
        const QString journal = StampedFiles::recordPath(QFileInfo(watched).canonicalFilePath());
        const QString old = journal.chopped(QStringLiteral(".journal").size());
        QDir().mkpath(QFileInfo(journal).path());
        QVERIFY(write(old + ".stamped", StampedFiles::digestOf(bytesOf(watched + "/a.pdf")) + '\n'
                                            + StampedFiles::digestOf("gone") + '\n'));
        QVERIFY(write(old + ".stopped", StampedFiles::digestOf(bytesOf(watched + "/stopper.pdf")) + '\n'));
        const QString leftAlone =
            "failed " + watched + "/stopper.pdf: stamping this file stopped Brindle before; it is left alone";
        for (int start = 0; start < 2; ++start) {
            Watch watch(watchArguments(watched));
            QCOMPARE(watch.nextLine(), leftAlone);
            if (start == 0)
                QCOMPARE(watch.nextLine(), okLine(watched + "/b.pdf"));
            QStringList rest;
            QCOMPARE(watch.stop(SIGTERM, &rest), 0);
            QCOMPARE(rest, QStringList());
            QVERIFY(!QFile::exists(old + ".stamped"));
            QVERIFY(!QFile::exists(old + ".stopped"));
            QVERIFY(QFile::exists(journal));
        }
        QVERIFY(!QFile::exists(watched + "/a_new.pdf"));
    }

    // The journal is compacted once its dead records outnumber the live
    // ones: a file whose source and output are both gone is forgotten then,
    // and a record cut short by a kill is dropped.
    void journalForgetsWhatIsGone()
    {
        const QString watched = QFileInfo(folder("journal")).canonicalFilePath();
        QVERIFY(makeDistinctPdf(watched + "/kept.pdf"));
        const QByteArray kept = StampedFiles::digestOf("kept");
        const QByteArray gone = StampedFiles::digestOf("gone");
        const QByteArray outputOfKept = StampedFiles::digestOf("kept output");
        {
            auto state = StampedFiles::open(watched);
            QVERIFY2(state, qPrintable(state.reason()));
            QCOMPARE(StampedFiles::open(watched).failure().kind, Failure::Kind::Conflict);
            QVERIFY((*state)->add("kept.pdf", kept, watched + "/missing_new.pdf", outputOfKept));
            QVERIFY((*state)->add("gone.pdf", gone, watched + "/gone_new.pdf", StampedFiles::digestOf("gone output")));
            QVERIFY((*state)->batesTaken(8));
            for (int i = 0; i < 4; ++i) {
                QVERIFY((*state)->starting("failing.pdf", StampedFiles::digestOf("failing")));
                QVERIFY((*state)->ended(StampedFiles::digestOf("failing")));
            }
        }
        const QString journal = StampedFiles::recordPath(watched);
        QCOMPARE(bytesOf(journal).count('\n'), 3); // the heading, kept.pdf and the Bates number
        QFile cut(journal);
        QVERIFY(cut.open(QIODevice::Append) && cut.write("stamped 12") > 0);
        cut.close();
        {
            auto state = StampedFiles::open(watched);
            QVERIFY2(state, qPrintable(state.reason()));
            QCOMPARE((*state)->find(kept, "kept.pdf")->kind, StampedFiles::Known::SeenAs);
            QCOMPARE((*state)->find(outputOfKept, "x.pdf")->kind, StampedFiles::Known::Output);
            QVERIFY(!(*state)->find(gone, "gone.pdf"));
            QCOMPARE((*state)->nextBates(), 8);
            QVERIFY((*state)->seen("again.pdf", kept));
        }
        auto state = StampedFiles::open(watched);
        QVERIFY2(state, qPrintable(state.reason()));
        QCOMPARE((*state)->find(kept, "again.pdf")->kind, StampedFiles::Known::SeenAs);
        QCOMPARE((*state)->find(kept, "other.pdf")->output, watched + "/missing_new.pdf");
    }

    // "watching FOLDER" tells what the watch does; it is no error.
    void saysWhatItWatches()
    {
        const QString watched = folder("status");
        Watch watch(watchArguments(watched));
        QVERIFY2(watch.waitUntilWatching(), watch.errors().constData());
        QCOMPARE(watch.stop(SIGTERM), 0);
        QCOMPARE(watch.errors(),
                 "brindle-cli: watching " + QFileInfo(watched).canonicalFilePath().toLocal8Bit() + '\n');
    }

    // The help names every option the watch takes; those of stamp it has no
    // use for are refused by name.
    void helpListsEveryOption()
    {
        const auto help = TestEnvironment::runCli({"watch", "--help"});
        QCOMPARE(help.exitCode, 0);
        for (const char *option :
             {"--record=",        "--template=",       "--page-range=",  "--pages=",        "--replace",
              "--layer",          "--keep-signatures", "--bates-start=", "--bates-digits=", "--bates-log=",
              "--output-folder=", "--source-folder",   "--suffix=",      "--keep-name",     "--no-clobber",
              "--keep-both",      "--password-file=",  "--jobs=",        "--json",          "--quiet",
              "--verbose"})
            QVERIFY2(help.out.contains(QByteArray(" ") + option), option);
        QVERIFY(!help.out.contains("  --shard="));
        QVERIFY(!help.out.contains("  --files-from="));
    }
    void refusesWhatCannotBeWatched_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString missing = m_root.filePath("missing");
        QTest::newRow("no folder") << QStringList{"--record", m_record} << "usage: brindle-cli watch";
        QTest::newRow("no template") << QStringList{m_root.path()} << "usage: brindle-cli watch";
        QTest::newRow("missing folder") << QStringList{"--record", m_record, missing} << "no such folder: " + missing;
        QTest::newRow("a file") << QStringList{"--record", m_record, m_pdf} << "no such folder: " + m_pdf;
        for (const QStringList &option : QList<QStringList>{{"--shard", "1/2"}, {"--files-from", "list"}, {"-r"}})
            QTest::newRow(qPrintable(option.first()))
                << QStringList{"--record", m_record} + option + QStringList{m_root.path()}
                << "watch takes no " + option.first() + ": it stamps the files that appear in the folders";
        QTest::newRow("outputs over sources")
            << QStringList{"--record", m_record, "--source-folder", "--keep-name", m_root.path()}
            << "You can't save watermarked file to original folder";
    }
    void refusesWhatCannotBeWatched()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const auto result = TestEnvironment::runCli(QStringList{"watch"} + arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(message.toLocal8Bit()), result.err.constData());
        QVERIFY(result.out.isEmpty());
    }
};

BRINDLE_TEST_MAIN(TestCliWatch)
#include "tst_cli_watch.moc"
