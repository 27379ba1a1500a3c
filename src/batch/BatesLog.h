#pragma once

#include "batch/BatchJob.h"
#include "util/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The log of a job's Bates numbers: a CSV file (RFC 4180) with a heading
// line "source,output,first,last" and a line per written file.
namespace BatesLog {

QByteArray csv(const QList<BatesLogEntry> &entries);
// Where the window keeps a job's log: "bates-FIRST-LAST.csv" in the folder
// of the job's last output, so a later job with other numbers keeps its own.
// entries must not be empty.
QString pathBesideOutputs(const QList<BatesLogEntry> &entries);
// Written atomically; a failure says why.
Done write(const QString &path, const QList<BatesLogEntry> &entries);
// Added to the end of the log at path, which gets its heading line first
// when it is new or empty; a failure says why.
Done append(const QString &path, const QList<BatesLogEntry> &entries);

} // namespace BatesLog
