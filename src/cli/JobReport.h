#pragma once

#include "cli/ProgressBar.h"

#include <QByteArray>
#include <map>

class BatchJob;
struct BatchJobSummary;

// The lines a job prints as its files end, in list order whatever order they
// end in: "ok SOURCE -> OUTPUT", "failed SOURCE: REASON", "warning SOURCE:
// TEXT"; between them the progress bar, on a terminal.
class JobReport
{
public:
    // Reports the job's files from now on; count is how many it has.
    JobReport(BatchJob &job, int count);

    // Prints why the job stamped nothing, if it did not; answers how many
    // files failed, and the job itself if it did.
    int finish(const BatchJobSummary &summary);

private:
    ProgressBar m_progress;
    std::map<int, QByteArray> m_ended;
    int m_printed = 0;
    int m_done = 0;
    int m_failures = 0;
};
