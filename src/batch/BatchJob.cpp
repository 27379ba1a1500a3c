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
QString stampOne(const QString &source, const OutputNaming::Decision &decision, const TemplateValues &values,
                 const StampPlan &plan, int pageRange)
{
    if (decision.verdict == OutputNaming::Decision::NamesAnotherSource)
        return decision.message;
    if (!plan.hasText && !plan.hasPicture)
        return translated("The template has neither a text nor a picture to stamp.");
    const FileStampResult result = stampFile(source, decision.output, values, plan, pageRange);
    if (result.written)
        return {};
    return result.failure.isEmpty() ? translated("No output file was written.") : result.failure;
}

} // namespace

QString BatchJobSummary::failureAlertText() const
{
    if (failures.isEmpty())
        return {};
    QString text = translated("%n file(s) could not be watermarked:", int(failures.size()));
    for (const BatchJobFailure &failure : failures)
        text += QStringLiteral("\n%1: %2").arg(failure.source, failure.reason);
    return text;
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
    m_worker.reset(QThread::create([this, recordPath, options] { threadProcessWatermark(recordPath, options); }));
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
    // The job's own copy of the values: the editor and the previews cannot change it.
    const TemplateValues values = StampGeneration::GeneratePDFWatermark(recordPath);
    const StampPlan plan{StampGeneration::hasText(values), StampGeneration::hasPicture(values)};

    BatchJobSummary summary;
    // Every listed file is identified once; files added meanwhile when reached.
    ListedSources listed;
    // The count is read again after every file: files added meanwhile are taken too.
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
            summary.refused = true;
            Q_EMIT refusalAlert(decision.message);
            break;
        }
        const int pageRange =
            options.pageRange ? *options.pageRange : UserDefaults::standard().integerForKey(Preference::pageRange);
        const QString failure = stampOne(source, decision, values, plan, pageRange);
        if (failure.isEmpty()) {
            ++summary.written;
            summary.revealPath = decision.output;
            m_sources.markItem(row, source, FilesTableviewItem::Processed);
        } else {
            summary.failures.append({source, failure});
            m_sources.markItem(row, source, FilesTableviewItem::Failed, failure);
        }
        Q_EMIT fileFinished(row, source, decision.output, failure);
    }
    m_bProcessing = false;
    Q_EMIT finished(summary);
    return summary;
}
