/*
 * Opens files by descriptor and judges them with fstat on that descriptor, so the checks and the
 * later reads concern the same file even if the path is replaced meanwhile. open() checks type and
 * size and hands the descriptor to an Opened; read() builds on it and fills a buffer of the size
 * found then. readFileOrPipe() opens for itself, because it must wait for a pipe's writer and
 * cannot know the length beforehand. Failures come back as Unreadable with the path and the cause.
 */
#include "util/RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace RegularFile {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RegularFile", text);
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return tr("a folder");
    if (S_ISFIFO(mode))
        return tr("a pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr("a device");
    if (S_ISSOCK(mode))
        return tr("a socket");
    return tr("not a regular file");
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor whatever way the read ends.
struct Descriptor
{
    // Negative means nothing to close: either the open failed or the descriptor was handed on.
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

qint64 nanoseconds(const struct timespec &time)
{
    // Widened before multiplying, so the product is computed in 64 bits: 2 s and 5 ns give
    // 2000000005.
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

Failure refusal(const QString &path, const QString &why)
{
    return failure(Failure::Kind::Unreadable, tr("\"%1\" cannot be read: %2").arg(path, why));
}

} // namespace

Opened::Opened(int descriptor, const struct stat &status)
    : m_descriptor(descriptor)
    , m_size(status.st_size)
    , m_modifiedNs(nanoseconds(status.st_mtim))
{}

// The source is left with -1, so its destructor closes nothing and the descriptor is closed once,
// by the new owner.
Opened::Opened(Opened &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_size(other.m_size)
    , m_modifiedNs(other.m_modifiedNs)
{}

Opened::~Opened()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool Opened::unchanged() const
{
    struct stat status
    {};
    // A failing fstat counts as changed.
    return ::fstat(m_descriptor, &status) == 0 && status.st_size == m_size
           && nanoseconds(status.st_mtim) == m_modifiedNs;
}

Result<Opened> open(const QString &path, qint64 maximumSize)
{
    const auto refuse = [&](const QString &why) {
        return refusal(path, why);
    };
    // Opened without blocking, so that a FIFO put in a file's place cannot
    // hold the open; what it is, is asked of the opened file itself.
    Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return refuse(systemError(errno));
    struct stat status
    {};
    if (::fstat(file.fd, &status) != 0)
        return refuse(systemError(errno));
    if (!S_ISREG(status.st_mode))
        return refuse(tr("it is %1").arg(kindOf(status.st_mode)));
    // A file of exactly maximumSize bytes is accepted.
    if (status.st_size > maximumSize)
        return refuse(tr("it is larger than %1 bytes").arg(maximumSize));
    // The flag was needed for the open alone; it is cleared so that the owner of the descriptor
    // gets ordinary blocking reads.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    // The exchange leaves -1 in file, whose destructor would otherwise close the descriptor that
    // Opened now owns.
    return Opened(std::exchange(file.fd, -1), status);
}

Result<QByteArray> read(const QString &path, qint64 maximumSize)
{
    Result<Opened> file = open(path, maximumSize);
    if (!file)
        return file.failure();
    QByteArray bytes;
    // The size found at opening bounds the read: bytes appended since are left out, and an empty
    // file skips the loop and gives empty bytes.
    bytes.resize(static_cast<qsizetype>(file->size()));
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got =
            ::read(file->descriptor(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        // A signal interrupted the call before any byte came; nothing is lost by asking again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refusal(path, systemError(errno));
        // End of file before the buffer is full; returning here keeps the unfilled tail from
        // passing as content.
        if (got == 0)
            return refusal(path, tr("it became shorter while it was read"));
        filled += got;
    }
    return bytes;
}

Result<Contents> readFileOrPipe(const QString &path, qint64 maximumSize)
{
    const auto refuse = [&](const QString &why) {
        return refusal(path, why);
    };
    // A named pipe is waited on until its writer comes, as by any program
    // the user hands one to.
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0)
        return refuse(systemError(errno));
    struct stat status
    {};
    if (::fstat(file.fd, &status) != 0)
        return refuse(systemError(errno));
    if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode))
        return refuse(tr("it is %1").arg(kindOf(status.st_mode)));

    // A pipe tells no size: read to its end, or until it passes the limit.
    Contents read{QByteArray(), S_ISREG(status.st_mode) && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0};
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refuse(systemError(errno));
        if (got == 0)
            return read;
        read.bytes.append(chunk, got);
        // Tested after each chunk, so at most one chunk beyond the limit is held: with a limit of
        // 10, 10 bytes pass and 11 are refused.
        if (read.bytes.size() > maximumSize)
            return refuse(tr("it is larger than %1 bytes").arg(maximumSize));
    }
}

} // namespace RegularFile
