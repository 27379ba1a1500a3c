#pragma once

#include <QByteArray>
#include <QString>

// What the editor may do with a record file: read its bytes to tell its own
// saves from other programs' changes, and whether it may write it at all.
namespace RecordAccess {

// The file's bytes; empty when it cannot be read.
QByteArray contents(const QString &path);

// Why the record at path must not be written; empty when it may. A file or
// folder whose mode lets its owner not write was made read-only on purpose,
// also for root, whom the system lets write it anyway. A record or folder
// that is not there is left to the write to report.
QString writeRefusal(const QString &path);

} // namespace RecordAccess
