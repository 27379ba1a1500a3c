#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>
#include <limits>

// Every input the program reads (PDF sources, records, pictures) is read
// through here: only a regular file is read, so a FIFO cannot block a job
// forever and a device cannot feed it without end, and the whole file is read
// into memory, so a file that shrinks meanwhile fails as a short read instead
// of killing the process as a shrinking memory mapping would.
namespace RegularFile {

constexpr qint64 unlimited = std::numeric_limits<qint64>::max();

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
