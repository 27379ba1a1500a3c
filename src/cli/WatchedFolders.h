#pragma once

#include "batch/BatchJob.h"
#include "batch/StampedFiles.h"
#include "cli/FileReport.h"
#include "platform/ClosedFileWatch.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class StopSignals;

// The watch command's work: stamps each PDF that is complete in the watched
// folders, once. First the files already there that it has not stamped
// before, in name order; then each file closed by its writer, or moved or
// linked in whole. A file is taken when its name ends in ".pdf" (any case),
// does not start with a dot, it is a file or a symbolic link to one (as
// stamp -r takes them), and its bytes are a whole PDF file; never when its
// contents are those of a file it stamped or of an output it wrote
// (StampedFiles): a stamped file's contents under another name get a line
// saying as what it was stamped. The files that are ready together go
// through one batch job, reported as the stamp command reports, each line
// once the folder's state holds the file; a stop request ends it after the
// files in progress. A file that was being stamped when an earlier watch
// ended without finishing it fails without being stamped again. The Bates
// numbers go on from batch to batch and from watch to watch.
class WatchedFolders : public QObject
{
    Q_OBJECT

public:
    // json: the lines as JSON objects, as stamp prints them with --json.
    // batesLog: where the written files' Bates numbers are added, as
    // CSV; nowhere when empty.
    WatchedFolders(const QString &record, const QString &batesLog, const BatchJobOptions &options, bool json,
                   StopSignals &stop, QObject *parent = nullptr);

    // Watches the folders and takes the files already in them; fails for a
    // folder that cannot be watched or whose state another watch holds.
    Done watch(const QStringList &folders);

Q_SIGNALS:
    // An output would replace its source: no file can be stamped.
    void refused(const QString &message);

private:
    void offerFolder(const QString &folder);
    void offer(const QString &path);
    void stampPending();
    // The digest of a file to stamp now; nothing for one to leave, after
    // saying why when that is news to the user.
    std::optional<QByteArray> stampable(const QString &path);
    // Whether a file with these contents is to be left alone, after saying
    // so when it was stamped under another name.
    bool isKnown(const QString &path, const QByteArray &digest);
    // The state of the folder the file is in; null for none.
    StampedFiles *stateOf(const QString &path) const;
    // Records step in the state of the source's folder, and says when the
    // state could not take it.
    void record(const QString &source, const std::function<Done(StampedFiles &)> &step);
    BatchJobOptions batchOptions() const;
    void logNumbers(const QList<BatesLogEntry> &entries);

    const QString m_record;
    const QString m_batesLog;
    const BatchJobOptions m_options;
    const bool m_json;
    StopSignals &m_stop;
    FileReport m_report;
    ClosedFileWatch m_watch;
    std::map<QString, std::unique_ptr<StampedFiles>> m_folders; // by resolved path
    QStringList m_pending;
    QSet<QString> m_pendingPaths;
    QTimer m_stampSoon;
};
