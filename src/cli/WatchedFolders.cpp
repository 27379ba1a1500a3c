#include "cli/WatchedFolders.h"

#include "batch/BatesLog.h"
#include "batch/PlainSourceList.h"
#include "cli/CommandLine.h"
#include "cli/JobReport.h"
#include "cli/SourceFiles.h"
#include "platform/FileNames.h"
#include "platform/StopSignals.h"
#include "stamp/source/PdfCompleteness.h"
#include "util/DataPaths.h"
#include "util/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

WatchedFolders::WatchedFolders(const QString &record, const QString &batesLog, const BatchJobOptions &options,
                               bool json, StopSignals &stop, QObject *parent)
    : QObject(parent)
    , m_record(record)
    , m_batesLog(batesLog)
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
        for (const auto &[folder, state] : m_folders)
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
        Result<std::unique_ptr<StampedFiles>> state = StampedFiles::open(folder);
        if (!state)
            return state.failure();
        m_folders.emplace(folder, std::move(state).value());
        offerFolder(folder);
        printStatus(QCoreApplication::translate("brindle-cli", "watching %1").arg(folder));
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
    // A symbolic link counts as the file it names, as the folder's listing
    // counts it; one to a folder or to nothing is left. A name that is not
    // UTF-8 cannot be looked up: it goes on to be told.
    if (!FileNames::isMisnamed(path) && !QFileInfo(path).isFile())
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
        QStringList again;
        for (const QString &path : std::exchange(m_pending, {})) {
            m_pendingPaths.remove(path);
            const std::optional<QByteArray> digest = stampable(path);
            // The same contents twice in one batch are stamped once; the
            // second is looked at again after it.
            if (digest && digests.contains(*digest))
                again.append(path);
            else if (digest) {
                batch.append(path);
                digests.append(*digest);
            }
        }
        for (const QString &path : std::as_const(again))
            offer(path);
        if (batch.isEmpty())
            continue;
        PlainSourceList sources;
        for (const QString &path : std::as_const(batch))
            sources.addFile(path);
        BatchJob job(sources);
        // Told before the file goes to a worker, from this thread.
        connect(&job, &BatchJob::fileStarted, this, [&](int row, int, const QString &source) {
            record(source,
                   [&](StampedFiles &state) { return state.starting(QFileInfo(source).fileName(), digests.at(row)); });
        });
        connect(&job, &BatchJob::batesTaken, this, [&](int row, qint64 next) {
            record(batch.at(row), [&](StampedFiles &state) { return state.batesTaken(next); });
        });
        connect(&job, &BatchJob::fileSkipped, this, [&](int row, const QString &source) {
            record(source, [&](StampedFiles &state) { return state.ended(digests.at(row)); });
        });
        // Connected before the report: a file's line comes once the state holds it.
        connect(&job, &BatchJob::fileFinished, this,
                [&](int row, const QString &source, const QString &output, const QString &failure) {
                    record(source, [&](StampedFiles &state) {
                        const Result<QByteArray> written = RegularFile::read(output);
                        return failure.isEmpty() && written ? state.add(QFileInfo(source).fileName(), digests.at(row),
                                                                        output, StampedFiles::digestOf(*written))
                                                            : state.ended(digests.at(row));
                    });
                    if (m_stop.isRequested())
                        job.requestStop();
                });
        JobReport report(job, m_report, m_json, sources.fileCount());
        const BatchJobSummary summary = job.run(m_record, batchOptions());
        // A file the job left without an end (at a refusal) ended with it.
        for (qsizetype row = 0; row < batch.size(); ++row)
            record(batch.at(row), [&](StampedFiles &state) { return state.ended(digests.at(row)); });
        report.finish(summary);
        logNumbers(summary.batesLog);
        if (summary.refusal) {
            m_pending.clear();
            m_pendingPaths.clear();
            Q_EMIT refused(summary.refusal->text);
            return;
        }
    }
}

// The numbers go on where the folders' states say the last watch left them,
// unless the command line starts them later.
BatchJobOptions WatchedFolders::batchOptions() const
{
    BatchJobOptions options = m_options;
    if (!options.bates)
        options.bates = BatesNumbering::fromSettings();
    for (const auto &[folder, state] : m_folders)
        options.bates->start = std::max(options.bates->start, state->nextBates().value_or(0));
    return options;
}

void WatchedFolders::logNumbers(const QList<BatesLogEntry> &entries)
{
    if (m_batesLog.isEmpty())
        return;
    if (const Done logged = BatesLog::append(m_batesLog, entries); !logged)
        printError(logged.reason());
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
    if (isKnown(path, digest))
        return std::nullopt;
    if (const StampedFiles *state = stateOf(path); state && state->stoppedTheWatch(digest)) {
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

bool WatchedFolders::isKnown(const QString &path, const QByteArray &digest)
{
    StampedFiles *own = stateOf(path);
    const QString name = QFileInfo(path).fileName();
    if (const auto known = own ? own->find(digest, name) : std::nullopt) {
        if (known->kind != StampedFiles::Known::Stamped)
            return true;
        record(path, [&](StampedFiles &state) { return state.seen(name, digest); });
        // Remembered by an older version, without its output: nothing to tell.
        if (!known->output.isEmpty())
            printOut(m_report.lines(
                {path, known->output, FileResult::Skipped,
                 QCoreApplication::translate("brindle-cli", "already stamped as %1").arg(known->output)}));
        return true;
    }
    // An output written into another watched folder is known there too.
    for (const auto &[folder, state] : m_folders)
        if (state.get() != own && state->find(digest, QString()))
            return true;
    return false;
}

StampedFiles *WatchedFolders::stateOf(const QString &path) const
{
    const auto folder = m_folders.find(QFileInfo(path).path());
    return folder == m_folders.end() ? nullptr : folder->second.get();
}

void WatchedFolders::record(const QString &source, const std::function<Done(StampedFiles &)> &step)
{
    StampedFiles *state = stateOf(source);
    if (!state)
        return;
    if (const Done recorded = step(*state); !recorded)
        printError(QCoreApplication::translate("brindle-cli", "%1 cannot be recorded in the watch's state: %2")
                       .arg(source, recorded.reason()));
}
