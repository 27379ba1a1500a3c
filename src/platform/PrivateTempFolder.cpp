#include "platform/PrivateTempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <limits>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace PrivateTempFolder {
namespace {

const QString prefix = QStringLiteral("brindle-");

// The process id is part of the name, so that later starts can tell which
// folders belong to processes that are gone.
QTemporaryDir &folder()
{
    // QTemporaryDir creates the folder with mode 0700 and removes it at exit.
    static QTemporaryDir folder(
        QStringLiteral("%1/%2%3-XXXXXX").arg(QDir::tempPath(), prefix).arg(QCoreApplication::applicationPid()));
    return folder;
}

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

// Ours to remove: a real folder (not a link) of this user, named by a
// process that no longer exists.
bool isAbandoned(const QString &path, const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^brindle-(\\d+)-.{6}$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    struct stat status
    {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode)
        || status.st_uid != ::geteuid())
        return false;
    bool ok = false;
    const qint64 pid = match.captured(1).toLongLong(&ok);
    if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid() || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

QString path()
{
    return folder().isValid() ? folder().path() : QString();
}

QString errorString()
{
    return folder().errorString();
}

QString filePath(const QString &fileName)
{
    return QStringLiteral("%1/%2").arg(path(), fileName);
}

int removeAbandoned(const QString &tempFolder)
{
    int removed = 0;
    const QDir temp(tempFolder);
    const QStringList names =
        temp.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names) {
        const QString candidate = temp.filePath(name);
        if (isAbandoned(candidate, name) && QDir(candidate).removeRecursively())
            ++removed;
    }
    return removed;
}

void guardAgainstTermination()
{
    // Every thread started from here on inherits the blocked signals; one
    // watcher takes them in an ordinary thread, where removing files is safe.
    // A signal the program blocked already is one it takes itself.
    sigset_t signals = terminationSignals();
    sigset_t taken;
    pthread_sigmask(SIG_BLOCK, nullptr, &taken);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        if (sigismember(&taken, signal))
            sigdelset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0)
            return;
        if (folder().isValid())
            QDir(folder().path()).removeRecursively();
        // End as the signal asks, so the caller sees how the process ended.
        std::signal(signal, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
        ::_exit(128 + signal);
    }).detach();
    removeAbandoned(QDir::tempPath());
}

} // namespace PrivateTempFolder
