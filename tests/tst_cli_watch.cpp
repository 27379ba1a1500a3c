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
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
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
            StampedFiles journal(QFileInfo(watched).canonicalFilePath());
            QVERIFY(journal.starting(StampedFiles::digestOf(bytesOf(stopper))));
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

    void refusesWhatCannotBeWatched_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString missing = m_root.filePath("missing");
        QTest::newRow("no folder") << QStringList{"--record", m_record} << "usage: brindle-cli watch";
        QTest::newRow("no template") << QStringList{m_root.path()} << "usage: brindle-cli watch";
        QTest::newRow("missing folder") << QStringList{"--record", m_record, missing} << "no such folder: " + missing;
        QTest::newRow("a file") << QStringList{"--record", m_record, m_pdf} << "no such folder: " + m_pdf;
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
