// The line under the source list that says what the last job did.
#pragma once

#include <QLabel>

struct BatchJobSummary;

// Shows where the copies of the last job went and what else happened, from
// the job's end until the next job starts; the text can be selected and
// copied. Empty and hidden before the first job.
class JobSummaryLine : public QLabel
{
    Q_OBJECT

public:
    explicit JobSummaryLine(QWidget *parent = nullptr);

    // The last job's line goes while a job runs.
    void jobStarted();
    // A job refused before it did anything leaves the last job's line, as it
    // leaves the marks in the list.
    void jobEnded(const BatchJobSummary &summary);
};
