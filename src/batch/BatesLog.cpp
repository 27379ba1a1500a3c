/*
 * Turns the entries of a job into CSV text and puts it in a file, either whole through write() or
 * at the end of an existing log through append(). Both build their lines with rows() and word
 * their failures with refused().
 */
#include "batch/BatesLog.h"

#include "util/AtomicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace BatesLog {

namespace {

// Every field quoted, its quotes doubled: a path may hold commas, quotes
// and line breaks.
QByteArray field(const QString &text)
{
    QByteArray quoted = text.toUtf8();
    // A name like a"b becomes "a""b" once the outer quotes are added.
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

constexpr QByteArrayView heading = "source,output,first,last\r\n";

QByteArray rows(const QList<BatesLogEntry> &entries)
{
    QByteArray text;
    for (const BatesLogEntry &entry : entries)
        text += field(entry.source) + ',' + field(entry.output) + ',' + field(entry.first) + ',' + field(entry.last)
                + "\r\n";
    return text;
}

Done refused(const QString &path, const QString &reason)
{
    return failure(
        Failure::Kind::Unwritable,
        QCoreApplication::translate("BatesLog", "The Bates number log %1 could not be written: %2").arg(path, reason));
}

} // namespace

QByteArray csv(const QList<BatesLogEntry> &entries)
{
    return heading.toByteArray() + rows(entries);
}

QString pathBesideOutputs(const QList<BatesLogEntry> &entries)
{
    // One arg() call with all three values, so a percent sign and digit in the folder's path is
    // not taken for a marker.
    return QStringLiteral("%1/bates-%2-%3.csv")
        .arg(QFileInfo(entries.last().output).absolutePath(), entries.first().first, entries.last().last);
}

Done write(const QString &path, const QList<BatesLogEntry> &entries)
{
    const Done written = AtomicFile::write(path, csv(entries));
    return written ? written : refused(path, written.reason());
}

Done append(const QString &path, const QList<BatesLogEntry> &entries)
{
    // Without entries no file is created, not even one with just the heading.
    if (entries.isEmpty())
        return {};
    QFile log(path);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return refused(path, log.errorString());
    // The size is asked after opening, when a new file exists with size 0; a second append finds
    // it larger and adds rows only.
    const QByteArray text = (log.size() == 0 ? heading.toByteArray() : QByteArray()) + rows(entries);
    // write() may only fill a buffer, so the flush is what brings out an error such as a full
    // disk.
    if (log.write(text) != text.size() || !log.flush())
        return refused(path, log.errorString());
    return {};
}

} // namespace BatesLog
