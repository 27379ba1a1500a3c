#include "platform/PrivateTempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// What the thread that takes the signals shares with the work it stops
// and with the exit. Never destroyed: the thread may outlive the statics.
struct Termination
{
    static Termination &shared()
    {
        static auto *termination = new Termination;
        return *termination;
    }

    std::mutex mutex;
    std::vector<const std::function<void()> *> stops;
    int signal = 0; // the first one taken
    bool exiting = false;
};

// Removes the folder and ends the process as the signal says, so the
// caller sees how it ended.
[[noreturn]] void endAs(int signal)
{
    if (folder().isValid())
        QDir(folder().path()).removeRecursively();
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// At exit, once the stopped work has ended: a signal taken meanwhile now
// ends the process.
void endAsSignalled()
{
    Termination &termination = Termination::shared();
    const std::lock_guard lock(termination.mutex);
    termination.exiting = true;
    if (termination.signal != 0)
        endAs(termination.signal);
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
    // Made before the exit's handler is registered, so that the handler
    // runs while the folder still exists.
    folder();
    std::atexit(endAsSignalled);
    std::thread([signals] {
        int signal = 0;
        while (sigwait(&signals, &signal) == 0) {
            Termination &termination = Termination::shared();
            const std::lock_guard lock(termination.mutex);
            // The exit under way removes the folder.
            if (termination.exiting)
                return;
            if (termination.signal != 0 || termination.stops.empty())
                endAs(signal);
            termination.signal = signal;
            for (const std::function<void()> *stop : termination.stops)
                (*stop)();
        }
    }).detach();
    removeAbandoned(QDir::tempPath());
}

StopOnTermination::StopOnTermination(std::function<void()> stop)
    : m_stop(std::move(stop))
{
    Termination &termination = Termination::shared();
    const std::lock_guard lock(termination.mutex);
    termination.stops.push_back(&m_stop);
    // Started after the signal: it stops at once.
    if (termination.signal != 0)
        m_stop();
}

StopOnTermination::~StopOnTermination()
{
    Termination &termination = Termination::shared();
    const std::lock_guard lock(termination.mutex);
    std::erase(termination.stops, &m_stop);
}

} // namespace PrivateTempFolder
