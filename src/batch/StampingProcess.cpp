/*
 * Stamps files in a child process and turns the child's death into a failure of the file it was
 * working on. stamp() starts the process when none runs, hands it the job once, then sends one
 * task and waits for its answer over a socket. If the exchange breaks, reap() waits for the
 * process and words the reason from how it ended, and the next file starts a new one. One stamp()
 * has to finish before the next begins, as they share the socket and the process id.
 */
#include "batch/StampingProcess.h"

#include "platform/ChildSignals.h"
#include "platform/ResourcePaths.h"
#include "util/Diagnostics.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

Failure failed(const QString &reason)
{
    return Failure{Failure::Kind::Unreadable, reason};
}

} // namespace

StampingProcess::StampingProcess(StampingProtocol::Job job, qint64 memoryLimit)
    : m_job(std::move(job))
    , m_memoryLimit(memoryLimit)
{}

// For a process started before its job is known: setJob() has to come before the first stamp().
StampingProcess::StampingProcess(qint64 memoryLimit)
    : m_memoryLimit(memoryLimit)
{}

StampingProcess::~StampingProcess()
{
    close();
}

FileOutcome StampingProcess::stamp(const FileTask &task)
{
    // One that died between two files (killed from outside) is started
    // again: this file did not end it.
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        // waitpid() has collected the process already. With the id at 0, close() only drops the
        // socket and does not wait for it a second time.
        m_pid = 0;
        close();
    }
    // A failed start leaves the id at 0, so the next file tries again.
    if (m_pid <= 0)
        if (const Done started = start(); !started)
            return FileOutcome::failedWith(started.failure());
    if (!m_handedJob)
        if (const Done handed = handJob(); !handed)
            return FileOutcome::failedWith(handed.failure());
    std::optional<StampingProtocol::Answer> answer;
    // A failed write and a missing answer both leave answer empty and are handled alike below.
    if (StampingProtocol::writeMessage(m_socket, StampingProtocol::encode(task)))
        answer = StampingProtocol::readAnswer(m_socket);
    if (answer) {
        for (const QString &diagnostic : std::as_const(answer->diagnostics))
            Diagnostics::report(diagnostic);
        return std::move(answer->outcome);
    }
    ::shutdown(m_socket, SHUT_RDWR);
    // The shutdown above gives a process that is still running the end of its input; without it
    // this wait could last forever.
    const QString reason = reap();
    close();
    return FileOutcome::failedWith(failed(reason));
}

Done StampingProcess::start()
{
    const QString program = ResourcePaths::internalProgram(QLatin1String(StampingProtocol::programName));
    const auto notStarted = [&](int error) {
        return failed(
            QCoreApplication::translate("StampingProcess", "the stamping process \"%1\" could not be started: %2")
                .arg(program, QString::fromLocal8Bit(std::strerror(error))));
    };
    // ends[0] stays here and ends[1] goes to the child. Both close on exec, but the copies made by
    // dup2 do not, so the child keeps just those.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return notStarted(errno);
    // The process's end of the socket is its standard input and output; no
    // other descriptor of this process goes with it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // Started while other threads open files, some without close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const QByteArray path = QFile::encodeName(program);
    const QByteArray limit = QByteArray::number(m_memoryLimit);
    // The arguments point into path and limit, which have to live until the spawn has returned.
    // The child reads the limit as a decimal number of bytes.
    char *arguments[] = {const_cast<char *>(path.constData()), const_cast<char *>(limit.constData()), nullptr};
    posix_spawnattr_t attributes;
    ChildSignals::initSpawnAttributes(attributes);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, path.constData(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // This process's copy of the child's end is closed by now, so the child's death shows as the
    // end of the stream. posix_spawn() returns its error instead of setting errno.
    if (spawned != 0) {
        ::close(ends[0]);
        return notStarted(spawned);
    }
    m_pid = pid;
    m_socket = ends[0];
    // A new process knows nothing of the job, so stamp() hands it over before the next task.
    m_handedJob = false;
    return {};
}

Done StampingProcess::handJob()
{
    if (StampingProtocol::writeMessage(m_socket, StampingProtocol::encode(m_job))) {
        m_handedJob = true;
        return {};
    }
    const QString reason = reap();
    close();
    return failed(reason);
}

// Only starts the process; the job is sent with the first file.
void StampingProcess::startAhead()
{
    if (m_pid > 0)
        return;
    // Why one could not be started is told at its first file, started again.
    [[maybe_unused]] const Done started = start();
}

void StampingProcess::setJob(StampingProtocol::Job job)
{
    // Not sent from here, and a process that has its job already is not told of a new one.
    m_job = std::move(job);
}

// Blocks until the process has ended, so m_pid has to be a process not yet waited for.
QString StampingProcess::reap()
{
    int status = 0;
    pid_t ended = 0;
    do
        ended = ::waitpid(m_pid, &status, 0);
    while (ended < 0 && errno == EINTR);
    // Collected, so neither close() nor the next stamp() waits for this id again.
    m_pid = 0;
    if (ended > 0 && WIFSIGNALED(status))
        return QCoreApplication::translate("StampingProcess",
                                           "stamping this file stopped the stamping process (signal %1)")
            .arg(WTERMSIG(status));
    if (ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == StampingProtocol::exitOutOfMemory)
        return QCoreApplication::translate("StampingProcess",
                                           "it takes more memory to stamp than the stamping process may have (%1)")
            .arg(QLocale().formattedDataSize(m_memoryLimit));
    // An exit with 1 gives "exit status 1"; -1 stands for a status that could not be had.
    return QCoreApplication::translate("StampingProcess",
                                       "stamping this file stopped the stamping process (exit status %1)")
        .arg(ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

void StampingProcess::close()
{
    // The socket goes first: a process waiting for its next message would otherwise never end, nor
    // would the wait below. Both members are reset, so a second call does nothing.
    if (m_socket >= 0) {
        // The end of its input ends the process.
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_pid > 0)
        reap();
}
