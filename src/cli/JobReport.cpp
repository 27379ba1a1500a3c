/*
 * Listens to a job's signals and turns each ended file into a FileResult, which end holds back
 * until its turn in the list. Warnings arrive apart from results and wait in m_warnings, by row,
 * until their file is finished. Once the job is over, finish adds a failure of the job as a whole
 * and returns the count.
 */
#include "cli/JobReport.h"

#include "batch/BatchJob.h"
#include "cli/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>

JobReport::JobReport(BatchJob &job, FileReport &report, bool json, int count)
    : m_report(report)
    , m_progress(verbosity() == Verbosity::Quiet || json ? 0 : count)
{
    // The connections last as long as the job, not this report, and capture this: the report must
    // still exist whenever the job signals.
    QObject::connect(&job, &BatchJob::fileWarned, &job,
                     [this](int row, const QString &, const QString &warning) { m_warnings.insert(row, warning); });
    QObject::connect(&job, &BatchJob::fileFinished, &job,
                     [this](int row, const QString &source, const QString &output, const QString &failure, int pages) {
                         if (failure.isEmpty()) {
                             end(row, {source, output, FileResult::Ok, m_warnings.take(row), pages});
                         } else {
                             ++m_failures;
                             end(row, {source, QString(), FileResult::Failed, withFolderHint(source, failure)});
                         }
                     });
    QObject::connect(&job, &BatchJob::fileSkipped, &job, [this](int row, const QString &source, const QString &output) {
        end(row, {source, output, FileResult::Skipped, existsReason(output)});
    });
}

void JobReport::end(int row, FileResult result)
{
    // The bar is cleared before lines are printed and drawn again after them, so the two do not
    // mix on a terminal.
    m_progress.clear();
    const QString source = result.source;
    m_ended.emplace(row, std::move(result));
    // Prints the unbroken run of rows starting at m_printed. If rows end as 2, 0, 1, then 2 waits,
    // 0 prints alone, and 1 prints together with 2. A row that never ended would hold back those
    // after it.
    for (auto line = m_ended.begin(); line != m_ended.end() && line->first == m_printed;
         line = m_ended.erase(line), ++m_printed)
        printOut(m_report.lines(line->second));
    // Counts files ended, not lines printed, so the bar moves on even while results wait.
    m_progress.show(++m_done, source);
}

int JobReport::finish(const BatchJobSummary &summary)
{
    m_progress.clear();
    if (!summary.jobFailure.isEmpty()) {
        ++m_failures;
        // The empty source marks a failure of the whole job, which the report words without a
        // file.
        printOut(m_report.lines({QString(), QString(), FileResult::Failed, summary.jobFailure}));
    }
    return m_failures;
}

QString JobReport::withFolderHint(const QString &source, const QString &reason)
{
    if (!QFileInfo(source).isDir())
        return reason;
    return QCoreApplication::translate("brindle-cli", "%1; give -r to take the .pdf files in it").arg(reason);
}

QString JobReport::existsReason(const QString &output)
{
    return QCoreApplication::translate("brindle-cli", "%1 exists").arg(output);
}
