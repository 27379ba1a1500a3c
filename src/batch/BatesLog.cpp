/*
 * Builds the whole log in memory with csv() and hands it to AtomicFile in one piece, while the
 * path is worked out apart from the writing, so a caller may pass any path it likes to write().
 */
#include "batch/BatesLog.h"

#include "util/AtomicFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace BatesLog {

namespace {

// Every field quoted, its quotes doubled: a path may hold commas, quotes
// and line breaks.
QByteArray field(const QString &text)
{
    QByteArray quoted = text.toUtf8();
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

} // namespace

QByteArray csv(const QList<BatesLogEntry> &entries)
{
    QByteArray text = "source,output,first,last\r\n";
    for (const BatesLogEntry &entry : entries)
        text += field(entry.source) + ',' + field(entry.output) + ',' + field(entry.first) + ',' + field(entry.last)
                + "\r\n";
    return text;
}

QString pathBesideOutputs(const QList<BatesLogEntry> &entries)
{
    // Takes the numbers by list order, not by comparing them: entries running from A001 to A120 in
    // /out give /out/bates-A001-A120.csv.
    return QStringLiteral("%1/bates-%2-%3.csv")
        .arg(QFileInfo(entries.last().output).absolutePath(), entries.first().first, entries.last().last);
}

Done write(const QString &path, const QList<BatesLogEntry> &entries)
{
    const Done written = AtomicFile::write(path, csv(entries));
    // The failure's kind is passed on unchanged; only its text gains the path.
    if (!written)
        return failure(written.failure().kind,
                       QCoreApplication::translate("BatesLog", "The Bates number log %1 could not be written: %2")
                           .arg(path, written.reason()));
    return {};
}

} // namespace BatesLog
