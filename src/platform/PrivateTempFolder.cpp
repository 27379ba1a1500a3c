#include "platform/PrivateTempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <limits>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace PrivateTempFolder {
namespace {

constexpr char prefix[] = "brindle-";

// The process id is part of the name, so that later starts can tell which
// folders belong to processes that are gone.
QTemporaryDir &folder()
{
    // QTemporaryDir creates the folder with mode 0700 and removes it at exit.
    static QTemporaryDir folder(QStringLiteral("%1/%2%3-XXXXXX")
                                    .arg(QDir::tempPath(), QLatin1String(prefix))
                                    .arg(QCoreApplication::applicationPid()));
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

// The process id in a name of ours, "brindle-PID-XXXXXX"; 0 for any other
// name. Told by hand: a start looks at every name in /tmp, and compiling a
// pattern would cost more than the look.
pid_t processOf(const char *name)
{
    constexpr size_t prefixLength = sizeof prefix - 1;
    const size_t length = std::strlen(name);
    if (length < prefixLength + 1 + 1 + 6 || std::strncmp(name, prefix, prefixLength) != 0 || name[length - 7] != '-')
        return 0;
    qint64 pid = 0;
    for (size_t at = prefixLength; at < length - 7; ++at) {
        if (name[at] < '0' || name[at] > '9' || pid > std::numeric_limits<pid_t>::max())
            return 0;
        pid = pid * 10 + (name[at] - '0');
    }
    return pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// Ours to remove: a real folder (not a link) of this user, named by a
// process that no longer exists.
bool isAbandoned(const QByteArray &path, const char *name)
{
    const pid_t pid = processOf(name);
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
    struct stat status
    {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    return ::kill(pid, 0) != 0 && errno == ESRCH;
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
    // Listed with readdir: only the names are looked at, where QDir would
    // make a file info for each of the hundreds of entries of /tmp.
    const QByteArray folderName = QFile::encodeName(tempFolder);
    DIR *listing = ::opendir(folderName.constData());
    if (!listing)
        return 0;
    QList<QByteArray> candidates;
    while (const dirent *entry = ::readdir(listing))
        if (processOf(entry->d_name) > 0)
            candidates.append(folderName + '/' + entry->d_name);
    ::closedir(listing);
    int removed = 0;
    for (const QByteArray &candidate : std::as_const(candidates)) {
        const char *name = candidate.constData() + folderName.size() + 1;
        if (isAbandoned(candidate, name) && QDir(QFile::decodeName(candidate)).removeRecursively())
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
