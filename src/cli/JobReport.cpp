#include "cli/JobReport.h"

#include "batch/BatchJob.h"
#include "cli/CommandLine.h"

JobReport::JobReport(BatchJob &job, int count)
    : m_progress(count)
{
    QObject::connect(&job, &BatchJob::fileWarned, &job, [this](int row, const QString &source, const QString &warning) {
        m_ended[row] = QStringLiteral("warning %1: %2\n").arg(source, warning).toLocal8Bit();
    });
    QObject::connect(&job, &BatchJob::fileFinished, &job,
                     [this](int row, const QString &source, const QString &output, const QString &failure) {
                         m_progress.clear();
                         if (failure.isEmpty()) {
                             m_ended[row] += QStringLiteral("ok %1 -> %2\n").arg(source, output).toLocal8Bit();
                         } else {
                             ++m_failures;
                             m_ended[row] = QStringLiteral("failed %1: %2\n").arg(source, failure).toLocal8Bit();
                         }
                         for (auto line = m_ended.begin(); line != m_ended.end() && line->first == m_printed;
                              line = m_ended.erase(line), ++m_printed)
                             printOut(line->second);
                         m_progress.show(++m_done, source);
                     });
}

int JobReport::finish(const BatchJobSummary &summary)
{
    if (!summary.jobFailure.isEmpty()) {
        ++m_failures;
        printOut(QStringLiteral("failed: %1\n").arg(summary.jobFailure).toLocal8Bit());
    }
    m_progress.clear();
    return m_failures;
}
