#pragma once

#include "cli/FileReport.h"
#include "cli/ProgressBar.h"

#include <QHash>
#include <QString>
#include <map>

class BatchJob;
struct BatchJobSummary;

// The lines a batch job prints as its files end, through a FileReport, in
// list order whatever order they end in; between them the progress bar, on
// a terminal, unless quiet or JSON.
class JobReport
{
public:
    // Reports the job's files from now on; count is how many it has.
    JobReport(BatchJob &job, FileReport &report, bool json, int count);

    // Prints why the job stamped nothing, if it did not; answers how many
    // files failed, and the job itself if it did.
    int finish(const BatchJobSummary &summary);

    // A folder given without -r fails, saying how to take its files.
    static QString withFolderHint(const QString &source, const QString &reason);
    static QString existsReason(const QString &output);

private:
    void end(int row, FileResult result);

    FileReport &m_report;
    ProgressBar m_progress;
    std::map<int, FileResult> m_ended;
    QHash<int, QString> m_warnings;
    int m_printed = 0;
    int m_done = 0;
    int m_failures = 0;
};
