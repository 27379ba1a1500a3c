/*
 * Gives a test process its own folders and environment variables, and runs the command-line
 * program within them. The folders hang off one temporary directory, created on first use and
 * removed when the process ends normally. Child processes inherit the environment, so isolation
 * has to come before a program run or a Qt path lookup. Both ways of running the program end in
 * one helper that feeds input, waits and gathers the result.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

namespace TestEnvironment {
namespace {

QTemporaryDir &root()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/brindle-test-XXXXXX"));
    return dir;
}

} // namespace

void isolate()
{
    // Creating the directory has to precede the change of TMPDIR below: QDir::tempPath() reads
    // that variable, and root() builds its path from it only once.
    const QString base = root().path();
    for (const char *sub : {"home", "home/.config", "home/Documents", "tmp"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
    qputenv("HOME", (base + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/home/.config")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (base + QStringLiteral("/home/Documents")).toLocal8Bit());
    qputenv("TMPDIR", (base + QStringLiteral("/tmp")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/home/.cache")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", (base + QStringLiteral("/home/.local/state")).toLocal8Bit());
    // As a desktop session has it: private to the user, so Qt warns of nothing.
    const QString runtime = base + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "en_US.UTF-8");
    if (qEnvironmentVariable("BRINDLE_TEST_SESSION_BUS") != QLatin1String("own"))
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

QString home()
{
    return qEnvironmentVariable("HOME");
}

QString documents()
{
    return qEnvironmentVariable("XDG_DOCUMENTS_DIR");
}

QString samplesFolder()
{
    const QString folder = QStringLiteral(BRINDLE_SAMPLES_DIR);
    return QFileInfo(folder + QStringLiteral("/MANIFEST.tsv")).exists() ? folder : QString();
}

bool samplesRequired()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

namespace {

// An exit code of -1 stands for a crash or a timeout alike; a crash keeps what the program
// printed, while a timeout leaves out and err empty.
CliResult finished(QProcess &process, int timeoutMs, const QByteArray &input)
{
    process.write(input);
    process.closeWriteChannel();
    CliResult result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

CliResult runCli(const QStringList &arguments, int timeoutMs, const QByteArray &input)
{
    QProcess process;
    process.start(QStringLiteral(BRINDLE_CLI_PATH), arguments);
    return finished(process, timeoutMs, input);
}

CliResult runCliWithBytes(const QList<QByteArray> &arguments, int timeoutMs)
{
    // QProcess takes its arguments as QStrings, which cannot hold every
    // name: a shell makes each argument from its bytes, written as octal
    // escapes of printf, and starts the program with them.
    QString script = QStringLiteral("exec \"$0\"");
    for (const QByteArray &argument : arguments) {
        QString escaped;
        // A space (32) becomes \040 and byte 0xE9 (233) becomes \351. With every byte escaped,
        // quotes and percent signs mean nothing to the shell or printf; the uchar cast keeps bytes
        // above 127 from turning negative.
        for (const char byte : argument)
            escaped += QStringLiteral("\\%1").arg(uint(uchar(byte)), 3, 8, QLatin1Char('0'));
        script += QStringLiteral(" \"$(printf '%1')\"").arg(escaped);
    }
    QProcess process;
    // The path after the script becomes $0, and exec replaces the shell, so the exit code and a
    // kill on timeout concern the program itself.
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(BRINDLE_CLI_PATH)});
    return finished(process, timeoutMs, {});
}

} // namespace TestEnvironment
