#include "batch/BatchJob.h"

#include "platform/UserDefaults.h"
#include "sources/FilesTableViewSource.h"
#include "stamp/FileStamper.h"
#include "stamp/StampGeneration.h"

#include <QCoreApplication>
#include <QThread>

namespace {

QString translated(const char *text, int n = -1)
{
    return QCoreApplication::translate("BatchJob", text, nullptr, n);
}

// Why source got no output; empty when it was written.
QString stampOne(const QString &source, const OutputNaming::Decision &decision, const DecodedTemplate &stamp,
                 const StampFiles &files, const Result<PageSelection> &pageRange, bool replaceStamps)
{
    if (decision.verdict == OutputNaming::Decision::NamesAnotherSource)
        return decision.message;
    if (!pageRange)
        return pageRange.reason();
    const auto stamper = replaceStamps ? restampFile : stampFile;
    return stamper(source, decision.output, stamp, files, *pageRange).reason();
}

} // namespace

std::optional<Alert> BatchJobSummary::failureAlert() const
{
    if (!jobFailure.isEmpty())
        return Alert::notice(QString(), translated("No file was watermarked: %1").arg(jobFailure));
    if (failures.isEmpty())
        return std::nullopt;
    QString text = translated("%n file(s) could not be watermarked:", int(failures.size()));
    for (const BatchJobFailure &failure : failures)
        text += QStringLiteral("\n%1: %2").arg(failure.source, failure.reason);
    return Alert::notice(QString(), text);
}

BatchJob::BatchJob(FilesTableViewSource &sources, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
{}

BatchJob::~BatchJob()
{
    requestStop();
    wait();
}

bool BatchJob::start(const QString &recordPath, const BatchJobOptions &options)
{
    if (m_bProcessing.exchange(true))
        return false;
    // The flag fell at the end of the last job; its thread may still be leaving.
    wait();
    m_bStopProcess = false;
    // Held before start() returns, so a removal the window tries next is refused.
    m_sources.lockForJob();
    m_worker.reset(QThread::create([this, recordPath, options] { process(recordPath, options); }));
    m_worker->start();
    return true;
}

void BatchJob::wait()
{
    if (m_worker)
        m_worker->wait();
}

BatchJobSummary BatchJob::threadProcessWatermark(const QString &recordPath, const BatchJobOptions &options)
{
    m_sources.lockForJob();
    return process(recordPath, options);
}

BatchJobSummary BatchJob::process(const QString &recordPath, const BatchJobOptions &options)
{
    BatchJobSummary summary;
    const auto end = [&] {
        // A file added from here on waits for the next job.
        m_sources.unlockForJob();
        m_bProcessing = false;
        Q_EMIT finished(summary);
        return summary;
    };
    // The job's scratch files are its own: another job of this process never touches them.
    const Result<StampFiles> files = StampFiles::create();
    if (!files) {
        summary.jobFailure = files.reason();
        return end();
    }
    // The job's own copy of the values: the editor and the previews cannot change it.
    const Result<DecodedTemplate> stamp = StampGeneration::GeneratePDFWatermark(recordPath, *files);
    if (!stamp) {
        summary.jobFailure = stamp.reason();
        return end();
    }

    // Every listed file is identified once; files added meanwhile when reached.
    ListedSources listed;
    // The list only grows while the job holds it, so walking it by position
    // skips nothing. The count is read again after every file: files added
    // meanwhile are taken too.
    for (int row = 0; row < m_sources.itemCount(); ++row) {
        if (m_bStopProcess) {
            summary.stopped = true;
            break;
        }
        const std::optional<FilesTableviewItem> item = m_sources.itemAt(row);
        if (!item)
            break;
        const QString source = item->imgFilePathName;
        Q_EMIT fileStarted(row, m_sources.itemCount(), source);
        summary.revealPath.clear();

        // The preferences are read afresh for every file.
        const OutputSettings settings =
            options.outputSettings ? *options.outputSettings : OutputSettings::fromDefaults();
        listed.add(m_sources.itemPaths(listed.count()));
        const OutputNaming::Decision decision = OutputNaming::decide(source, settings, listed);
        if (decision.verdict == OutputNaming::Decision::Refused) {
            summary.refusal = Alert::notice(QString(), decision.message);
            break;
        }
        // A stored page list that cannot be read fails the file, with its reason.
        const Result<PageSelection> pageRange =
            options.pageRange ? Result<PageSelection>(*options.pageRange) : PageSelection::fromDefaults();
        const QString failure = stampOne(source, decision, *stamp, *files, pageRange, options.replaceStamps);
        if (failure.isEmpty()) {
            ++summary.written;
            summary.revealPath = decision.output;
            m_sources.markItem(item->id, FilesTableviewItem::Processed);
        } else {
            summary.failures.append({source, failure});
            m_sources.markItem(item->id, FilesTableviewItem::Failed, failure);
        }
        Q_EMIT fileFinished(row, source, decision.output, failure);
    }
    return end();
}
