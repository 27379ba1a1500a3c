#include "app/window/JobSummaryLine.h"

#include "batch/BatchJob.h"

JobSummaryLine::JobSummaryLine(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("jobSummary"));
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setWordWrap(true);
    // A long folder name wraps or is cut; it never widens the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setContentsMargins(4, 2, 4, 2);
    hide();
}

void JobSummaryLine::jobStarted()
{
    hide();
}

void JobSummaryLine::jobEnded(const BatchJobSummary &summary)
{
    const bool didNothing =
        summary.refusal && summary.written == 0 && summary.failures.isEmpty() && summary.skipped == 0;
    if (!didNothing) {
        setText(summary.outcome());
        // A label's own name would take the place of its text.
        setAccessibleName(tr("Last job: %1").arg(text()));
    }
    setVisible(!text().isEmpty());
}
