#pragma once

#include "batch/BatchJob.h"
#include "batch/StampedFiles.h"
#include "cli/FileReport.h"
#include "platform/ClosedFileWatch.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <map>
#include <optional>

class StopSignals;

// The watch command's work: stamps each PDF that is complete in the watched
// folders, once. First the files already there that it has not stamped
// before, in name order; then each file closed by its writer, or moved or
// linked in whole. A file is taken when its name ends in ".pdf" (any case),
// does not start with a dot, and its bytes are a whole PDF file; never when
// its contents are those of a file it stamped or of an output it wrote
// (StampedFiles). The files that are ready together go through one batch
// job, reported as the stamp command reports; a stop request ends it after
// the files in progress. A file that was being stamped when an earlier
// watch ended without finishing it fails without being stamped again.
class WatchedFolders : public QObject
{
    Q_OBJECT

public:
    // json: the lines as JSON objects, as stamp prints them with --json.
    WatchedFolders(const QString &record, const BatchJobOptions &options, bool json, StopSignals &stop,
                   QObject *parent = nullptr);

    // Watches the folders and takes the files already in them.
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
    bool isKnown(const QByteArray &digest) const;
    void remember(const QString &source, const QByteArray &digest, const QString &output);
    // Records in the folder's journal that the file starts or ends.
    void journal(const QString &source, const QByteArray &digest, Done (StampedFiles::*step)(const QByteArray &));

    const QString m_record;
    const BatchJobOptions m_options;
    const bool m_json;
    StopSignals &m_stop;
    FileReport m_report;
    ClosedFileWatch m_watch;
    std::map<QString, StampedFiles> m_folders; // by resolved path
    QStringList m_pending;
    QSet<QString> m_pendingPaths;
    QTimer m_stampSoon;
};
