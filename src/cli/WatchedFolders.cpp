#include "cli/WatchedFolders.h"

#include "cli/CommandLine.h"
#include "cli/JobReport.h"
#include "cli/SourceFiles.h"
#include "platform/FileNames.h"
#include "platform/StopSignals.h"
#include "sources/SourceList.h"
#include "stamp/source/PdfCompleteness.h"
#include "util/DataPaths.h"
#include "util/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

WatchedFolders::WatchedFolders(const QString &record, const BatchJobOptions &options, bool json, StopSignals &stop,
                               QObject *parent)
    : QObject(parent)
    , m_record(record)
    , m_options(options)
    , m_json(json)
    , m_stop(stop)
    , m_report(json)
{
    // The files told together are stamped together.
    m_stampSoon.setSingleShot(true);
    m_stampSoon.setInterval(0);
    connect(&m_stampSoon, &QTimer::timeout, this, &WatchedFolders::stampPending);
    connect(&m_watch, &ClosedFileWatch::fileClosed, this, &WatchedFolders::offer);
    connect(&m_watch, &ClosedFileWatch::eventsLost, this, [this] {
        for (const auto &[folder, stamped] : m_folders)
            offerFolder(folder);
    });
}

Done WatchedFolders::watch(const QStringList &folders)
{
    QStringList resolved;
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        if (!info.isDir())
            return Failure{Failure::Kind::BadArgument,
                           QCoreApplication::translate("brindle-cli", "no such folder: %1").arg(folder)};
        resolved.append(info.canonicalFilePath());
    }
    for (const QString &folder : std::as_const(resolved)) {
        if (m_folders.count(folder))
            continue;
        // Watched before it is looked at, so no file falls between the two.
        const Done watching = m_watch.watch(folder);
        if (!watching)
            return watching;
        m_folders.emplace(folder, StampedFiles(folder));
        offerFolder(folder);
        printError(QCoreApplication::translate("brindle-cli", "watching %1").arg(folder));
    }
    return {};
}

void WatchedFolders::offerFolder(const QString &folder)
{
    // Read as the file system holds the names, so that none is missed.
    QStringList names;
    for (const FileNames::Entry &entry : FileNames::entries(folder))
        if (!entry.isFolder)
            names.append(entry.name);
    names.sort();
    const QDir dir(folder);
    for (const QString &name : std::as_const(names))
        offer(dir.filePath(name));
}

void WatchedFolders::offer(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) || name.startsWith(QLatin1Char('.')))
        return;
    if (!m_pendingPaths.contains(path)) {
        m_pendingPaths.insert(path);
        m_pending.append(path);
    }
    m_stampSoon.start();
}

void WatchedFolders::stampPending()
{
    // The job runs here, on the event loop's thread: what the folders tell
    // meanwhile waits in the kernel and comes after it, outputs included.
    while (!m_pending.isEmpty() && !m_stop.isRequested()) {
        QStringList batch;
        QList<QByteArray> digests;
        for (const QString &path : std::exchange(m_pending, {})) {
            m_pendingPaths.remove(path);
            const std::optional<QByteArray> digest = stampable(path);
            // The same contents twice in one batch are stamped once.
            if (digest && !digests.contains(*digest)) {
                batch.append(path);
                digests.append(*digest);
            }
        }
        if (batch.isEmpty())
            continue;
        SourceList sources;
        for (const QString &path : std::as_const(batch))
            sources.addFile(path);
        BatchJob job(sources);
        JobReport report(job, m_report, m_json, sources.fileCount());
        // Told before the file goes to a worker, from this thread.
        connect(&job, &BatchJob::fileStarted, this, [&](int row, int, const QString &source) {
            journal(source, digests.at(row), &StampedFiles::starting);
        });
        connect(&job, &BatchJob::fileSkipped, this,
                [&](int row, const QString &source) { journal(source, digests.at(row), &StampedFiles::ended); });
        connect(&job, &BatchJob::fileFinished, this,
                [&](int row, const QString &source, const QString &output, const QString &failure) {
                    journal(source, digests.at(row), &StampedFiles::ended);
                    if (failure.isEmpty())
                        remember(source, digests.at(row), output);
                    if (m_stop.isRequested())
                        job.requestStop();
                });
        const BatchJobSummary summary = job.run(m_record, m_options);
        // A file the job left without an end (at a refusal) ended with it.
        for (qsizetype row = 0; row < batch.size(); ++row)
            journal(batch.at(row), digests.at(row), &StampedFiles::ended);
        report.finish(summary);
        if (summary.refusal) {
            m_pending.clear();
            m_pendingPaths.clear();
            Q_EMIT refused(summary.refusal->text);
            return;
        }
    }
}

std::optional<QByteArray> WatchedFolders::stampable(const QString &path)
{
    if (FileNames::isMisnamed(path)) {
        printOut(m_report.lines({path, QString(), FileResult::Failed, SourceFiles::misnamedReason()}));
        return std::nullopt;
    }
    const Result<QByteArray> bytes = RegularFile::read(path);
    if (!bytes) {
        // Gone again, moved on by whoever brought it: nothing to tell.
        if (DataPaths::exists(path))
            printOut(m_report.lines({path, QString(), FileResult::Skipped, bytes.reason()}));
        return std::nullopt;
    }
    const QByteArray digest = StampedFiles::digestOf(*bytes);
    if (isKnown(digest))
        return std::nullopt;
    if (const auto folder = m_folders.find(QFileInfo(path).path());
        folder != m_folders.end() && folder->second.stoppedTheWatch(digest)) {
        printOut(m_report.lines({path, QString(), FileResult::Failed,
                                 QCoreApplication::translate(
                                     "brindle-cli", "stamping this file stopped Brindle before; it is left alone")}));
        return std::nullopt;
    }
    if (!PdfCompleteness::isComplete(*bytes)) {
        printOut(m_report.lines({path, QString(), FileResult::Skipped,
                                 QCoreApplication::translate("brindle-cli", "it is not a complete PDF file")}));
        return std::nullopt;
    }
    return digest;
}

bool WatchedFolders::isKnown(const QByteArray &digest) const
{
    // An output written into another watched folder is known there too.
    for (const auto &[folder, stamped] : m_folders)
        if (stamped.contains(digest))
            return true;
    return false;
}

void WatchedFolders::remember(const QString &source, const QByteArray &digest, const QString &output)
{
    const Result<QByteArray> written = RegularFile::read(output);
    const auto folder = m_folders.find(QFileInfo(source).path());
    if (!written || folder == m_folders.end())
        return;
    const Done saved = folder->second.add(digest, StampedFiles::digestOf(*written));
    if (!saved)
        printError(QCoreApplication::translate("brindle-cli", "%1 cannot be remembered as stamped: %2")
                       .arg(source, saved.reason()));
}

void WatchedFolders::journal(const QString &source, const QByteArray &digest,
                             Done (StampedFiles::*step)(const QByteArray &))
{
    const auto folder = m_folders.find(QFileInfo(source).path());
    if (folder == m_folders.end())
        return;
    const Done saved = (folder->second.*step)(digest);
    if (!saved)
        printError(QCoreApplication::translate("brindle-cli", "%1 cannot be recorded as being stamped: %2")
                       .arg(source, saved.reason()));
}
