#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>
#include <limits>
#include <sys/stat.h>

// Every input the program reads (PDF sources, records, pictures) is read
// through here: only a regular file is read, so a FIFO cannot block a job
// forever and a device cannot feed it without end, and it is read, never
// mapped, so a file that shrinks meanwhile fails as a short read instead of
// killing the process as a shrinking memory mapping would.
namespace RegularFile {

constexpr qint64 unlimited = std::numeric_limits<qint64>::max();

// A regular file open for reading, closed when this goes; read by position
// (pread), as much as is needed.
class Opened
{
public:
    explicit Opened(int descriptor, const struct stat &status);
    Opened(Opened &&other) noexcept;
    Opened &operator=(Opened &&) = delete;
    ~Opened();

    int descriptor() const { return m_descriptor; }
    qint64 size() const { return m_size; }
    // Whether the file still has the size and the modification time it had
    // when it was opened: a write into it since then changes them (a file
    // put in its place, or its name taken away, is no write into it).
    bool unchanged() const;

private:
    int m_descriptor;
    qint64 m_size;
    qint64 m_modifiedNs;
};

// The file opened, or why it cannot be: missing, unreadable, not a regular
// file (naming what it is), or larger than maximumSize.
Result<Opened> open(const QString &path, qint64 maximumSize = unlimited);

// The file's bytes, or why they cannot be had: missing, unreadable, not a
// regular file (naming what it is), or larger than maximumSize.
Result<QByteArray> read(const QString &path, qint64 maximumSize = unlimited);

// A small input a user may hand over through a pipe ("<(command)",
// /dev/stdin): its bytes, read once to its end, and whether a regular file
// can be read by others than its owner (never so for a pipe). Neither a
// terminal nor another device is read.
struct Contents
{
    QByteArray bytes;
    bool readableByOthers = false;
};
Result<Contents> readFileOrPipe(const QString &path, qint64 maximumSize);

} // namespace RegularFile
