#include "PdfInspection.h"
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "platform/PrivateTempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

using namespace TemplateFixtures;

namespace {

// The id of a process that has just ended.
qint64 goneProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForStarted();
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

QStringList privateFolders(const QString &temp)
{
    return QDir(temp).entryList({"brindle-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

class TestPrivateTempFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    // Only folders of this user whose process is gone are removed: a live
    // process's folder, a link and unrelated names stay.
    void abandonedFoldersAreRemoved()
    {
        QTemporaryDir temp;
        const QString gone = QStringLiteral("brindle-%1-AbCdEf").arg(goneProcessId());
        const QString alive = QStringLiteral("brindle-%1-GhIjKl").arg(QCoreApplication::applicationPid());
        for (const QString &name : {gone, alive, QStringLiteral("brindle-test-MnOpQr"), QStringLiteral("other")})
            QVERIFY(QDir(temp.path()).mkpath(name + "/job-123456"));
        QFile(temp.filePath(gone + "/job-123456/tstamp.pdf")).open(QIODevice::WriteOnly);
        QTemporaryDir elsewhere;
        const QString link = QStringLiteral("brindle-%1-StUvWx").arg(goneProcessId());
        QVERIFY(QFile::link(elsewhere.path(), temp.filePath(link)));

        QCOMPARE(PrivateTempFolder::removeAbandoned(temp.path()), 1);
        QStringList kept{alive, "brindle-test-MnOpQr", link, "other"};
        kept.sort();
        QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name), kept);
        QVERIFY(QFileInfo::exists(elsewhere.path()));
    }

    // Ended by a signal in the middle of a batch (one long enough to be still
    // at work on a loaded machine), brindle-cli stops its workers, leaves no
    // scratch files behind, has printed the line of every output it wrote
    // and still ends as the signal says.
    void terminationRemovesTheFolder_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void terminationRemovesTheFolder()
    {
        QFETCH(int, signal);
        const QString record = writeRecord(m_folder.path(), "signal", redText("SIGNAL"));
        const QString outputs = m_folder.filePath(QStringLiteral("out-%1").arg(signal));
        QVERIFY(QDir().mkpath(outputs));
        QStringList arguments{"stamp", "-j", "8", "--record", record, "--output-folder", outputs};
        for (int i = 0; i < 1500; ++i) {
            const QString pdf = m_folder.filePath(QStringLiteral("s%1.pdf").arg(i));
            if (!QFile::exists(pdf))
                QVERIFY(PdfInspection::makePdf(pdf, {PdfInspection::PageSpec{}}));
            arguments.append(pdf);
        }
        const QString temp = qEnvironmentVariable("TMPDIR");
        QProcess cli;
        cli.start(QStringLiteral(BRINDLE_CLI_PATH), arguments);
        QVERIFY(cli.waitForStarted());
        const QString ownFolder = QStringLiteral("brindle-%1-*").arg(cli.processId());
        QByteArray printed;
        while (!printed.contains('\n') && cli.waitForReadyRead(60000))
            printed += cli.readAllStandardOutput();
        QVERIFY2(printed.contains('\n'), "the job never wrote a file");
        ::kill(static_cast<pid_t>(cli.processId()), signal);
        QVERIFY(cli.waitForFinished(60000));
        printed += cli.readAllStandardOutput();
        QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
        QCOMPARE(QDir(temp).entryList({ownFolder}, QDir::Dirs), QStringList());

        QStringList lines = QString::fromLocal8Bit(printed).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() < 1500, "the signal came after the job");
        QStringList written;
        for (const QString &line : lines) {
            QVERIFY2(line.startsWith("ok ") && line.contains(" -> " + outputs + '/'), qPrintable(line));
            written.append(QFileInfo(line.section(" -> ", 1)).fileName());
        }
        written.sort();
        // Outputs are whole or not there: nothing half-written is left.
        QCOMPARE(QDir(outputs).entryList(QDir::Files | QDir::Hidden, QDir::Name), written);
    }

    // A start clears what killed processes left behind.
    void startRemovesWhatKilledProcessesLeft()
    {
        const QString temp = qEnvironmentVariable("TMPDIR");
        const QString gone = QStringLiteral("brindle-%1-ZyXwVu").arg(goneProcessId());
        QVERIFY(QDir(temp).mkpath(gone + "/job-654321"));
        QCOMPARE(TestEnvironment::runCli({"templates"}).exitCode, 0);
        QVERIFY(!privateFolders(temp).contains(gone));
    }
};

BRINDLE_TEST_MAIN(TestPrivateTempFolder)
#include "tst_privatetempfolder.moc"
