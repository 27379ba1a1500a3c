#include "batch/MemoryEstimate.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough of the file's end for "startxref", its offset and a classic trailer.
constexpr qint64 tailBytes = 16 * 1024;
// Enough of a cross-reference stream's start for its dictionary.
constexpr qint64 dictionaryBytes = 4 * 1024;

bool isDelimiterOrSpace(char c)
{
    return QByteArrayView(" \t\r\n\f\0/<>[](){}%", 16).contains(c);
}

// The number after the key in a dictionary's text; none without one.
std::optional<qint64> numberAfter(QByteArrayView text, QByteArrayView key)
{
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + 1)) {
        qsizetype end = at + key.size();
        if (end < text.size() && !isDelimiterOrSpace(text.at(end)))
            continue; // a longer name
        while (end < text.size() && QByteArrayView(" \t\r\n\f", 5).contains(text.at(end)))
            ++end;
        qsizetype digits = end;
        while (digits < text.size() && digits - end < 18 && text.at(digits) >= '0' && text.at(digits) <= '9')
            ++digits;
        if (digits > end)
            return text.sliced(end, digits - end).toLongLong();
    }
    return std::nullopt;
}

QByteArray readAt(QFile &file, qint64 offset, qint64 length)
{
    return file.seek(offset) ? file.read(length) : QByteArray();
}

// The /Size of the last cross-reference section: a classic trailer before
// "startxref", or the dictionary of the stream "startxref" points to.
std::optional<qint64> trailerSize(QFile &file, qint64 size)
{
    const qint64 tailStart = std::max<qint64>(0, size - tailBytes);
    const QByteArray tail = readAt(file, tailStart, size - tailStart);
    const qsizetype startxref = tail.lastIndexOf("startxref");
    if (startxref < 0)
        return std::nullopt;
    // A trailer of this section, not of an earlier one.
    const qsizetype trailer = tail.lastIndexOf("trailer", startxref);
    const qsizetype earlier = startxref > 0 ? tail.lastIndexOf("startxref", startxref - 1) : -1;
    if (trailer > earlier)
        return numberAfter(QByteArrayView(tail).sliced(trailer, startxref - trailer), "/Size");
    const std::optional<qint64> offset = numberAfter(QByteArrayView(tail).sliced(startxref), "startxref");
    if (!offset || *offset >= size)
        return std::nullopt;
    const QByteArray dictionary = readAt(file, *offset, dictionaryBytes);
    const qsizetype stream = dictionary.indexOf("stream");
    return numberAfter(QByteArrayView(dictionary).first(stream < 0 ? dictionary.size() : stream), "/Size");
}

// The "endobj" keywords of the file as large as it was opened, read a part
// at a time.
qint64 endobjCount(QFile &file, qint64 size)
{
    constexpr qint64 part = 1024 * 1024;
    const QByteArrayView keyword("endobj");
    if (!file.seek(0))
        return 0;
    qint64 count = 0;
    QByteArray carried;
    for (qint64 left = size; left > 0;) {
        const QByteArray read = file.read(std::min(part, left));
        left -= read.size();
        if (read.isEmpty())
            break;
        const QByteArray text = carried + read;
        count += text.count(keyword);
        // A keyword cut by the part's end is found in the next; one that
        // ends the part is not counted twice.
        carried =
            text.endsWith(keyword) ? QByteArray() : text.last(std::min<qsizetype>(text.size(), keyword.size() - 1));
    }
    return count;
}

// Only a regular file is read: a pipe in a file's place cannot hold the
// job, nor a device feed it without end. The stamping refuses such a file.
// Its size as opened, told once: QFile would ask the system at every call.
std::optional<qint64> openRegular(const QString &path, QFile &file)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status
    {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return qint64(status.st_size);
}

qint64 objectCount(QFile &file, qint64 size)
{
    const std::optional<qint64> objects = trailerSize(file, size);
    return std::min(objects ? *objects : endobjCount(file, size), size);
}

} // namespace

namespace MemoryEstimate {

qint64 objectCount(const QString &path)
{
    QFile file;
    const std::optional<qint64> size = openRegular(path, file);
    return size ? ::objectCount(file, *size) : 0;
}

qint64 of(const QString &path)
{
    QFile file;
    const std::optional<qint64> size = openRegular(path, file);
    return size ? perByte * *size + perObject * ::objectCount(file, *size) : 0;
}

QString tooLargeReason(qint64 memory, qint64 limit)
{
    const QLocale locale;
    return QCoreApplication::translate("MemoryEstimate",
                                       "it would take about %1 of memory to stamp, more than this machine has (%2)")
        .arg(locale.formattedDataSize(memory), locale.formattedDataSize(limit));
}

} // namespace MemoryEstimate
