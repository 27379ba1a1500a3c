#pragma once

#include <cerrno>
#include <cstddef>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Whole reads and writes on the pipes and sockets Brindle's helper processes
// speak through, going on after interrupted and partial transfers. Header
// only: the page rasteriser links none of Brindle's libraries.
namespace DescriptorIo {

// Reads exactly size bytes; false at an error or an end before them.
inline bool readFully(int fd, void *data, size_t size)
{
    auto *bytes = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Writes all size bytes. A write to a socket whose other end is gone fails
// instead of raising SIGPIPE; pipes do not take the flag.
inline bool writeFully(int fd, const void *data, size_t size)
{
    struct stat status
    {};
    const bool socket = ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
    const auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = socket ? ::send(fd, bytes, size, MSG_NOSIGNAL) : ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace DescriptorIo
