#include "app/window/JobProgress.h"

#include "app/window/JobSummaryLine.h"
#include "batch/BatesLog.h"
#include "platform/Settings.h"
#include "sources/SourceList.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>

JobProgress::JobProgress(BatchJob &job, QMainWindow *window, QObject *parent)
    : QObject(parent)
    , m_job(job)
    , m_window(window)
    , m_label(new QLabel)
    , m_bar(new QProgressBar)
    , m_summaryLine(new JobSummaryLine(window))
    , m_opener(MessageBox::asker(window), window)
{
    m_bar->setMinimumWidth(200);
    m_bar->setMaximumWidth(240);
    m_bar->setAlignment(Qt::AlignCenter);
    m_bar->setFormat(tr("%v of %m"));
    m_window->statusBar()->addWidget(m_label, 1);
    m_window->statusBar()->addPermanentWidget(m_bar);
    m_label->hide();
    m_bar->hide();
    // Each change of the label or the bar is an event for a screen reader too.
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &JobProgress::showProgress);

    connect(&m_job, &BatchJob::fileStarted, this, &JobProgress::fileStarted, Qt::QueuedConnection);
    connect(&m_job, &BatchJob::fileFinished, this, &JobProgress::fileFinished, Qt::QueuedConnection);
    connect(&m_job, &BatchJob::finished, this, &JobProgress::finished, Qt::QueuedConnection);
}

void JobProgress::begin(int count)
{
    m_processing = true;
    m_count = count;
    m_ended = 0;
    m_startedLast.clear();
    m_shown.invalidate();
    m_bar->setRange(0, count);
    m_bar->setValue(0);
    m_bar->show();
    m_label->show();
    m_summaryLine->jobStarted();
    Q_EMIT processingChanged();
}

void JobProgress::closeWhenEnded()
{
    m_closeWhenEnded = true;
    m_label->setText(tr("Stopping after the current file..."));
}

void JobProgress::fileStarted(int, int count, const QString &source)
{
    m_count = count;
    m_startedLast = QFileInfo(source).fileName();
    showSoon();
}

void JobProgress::fileFinished(int)
{
    // Files end in any order: the bar counts the ended ones.
    ++m_ended;
    showSoon();
}

// At once after a quiet while, so a slow file shows when it starts; within
// the interval otherwise, with what has changed meanwhile.
void JobProgress::showSoon()
{
    if (m_showTimer.isActive())
        return;
    // The pace of the list's marks.
    const std::chrono::milliseconds since(m_shown.isValid() ? m_shown.elapsed() : SourceList::markDelay.count());
    if (since >= SourceList::markDelay) {
        showProgress();
        return;
    }
    m_showTimer.start(SourceList::markDelay - since);
}

void JobProgress::showProgress()
{
    m_shown.start();
    m_bar->setRange(0, m_count);
    m_bar->setValue(m_ended);
    if (!m_startedLast.isEmpty())
        m_label->setText(m_closeWhenEnded ? tr("Stopping after %1...").arg(m_startedLast)
                                          : tr("Watermarking %1").arg(m_startedLast));
}

void JobProgress::finished(const BatchJobSummary &summary)
{
    m_processing = false;
    m_showTimer.stop();
    m_bar->hide();
    m_label->hide();
    m_label->clear();
    Q_EMIT processingChanged();
    if (m_closeWhenEnded) {
        // Quitting: the outputs are complete, nothing more to tell.
        m_closeWhenEnded = false;
        m_window->close();
        Q_EMIT ended(summary);
        return;
    }
    m_summaryLine->jobEnded(summary);
    // When the user works in another program; before the alerts, which wait
    // for the user, and before the reveal, which brings the file manager to
    // the front.
    if (!QApplication::activeWindow())
        m_notification.show(tr("Watermarking finished"), summary.outcome());
    if (!summary.revealPath.isEmpty() && Settings::shared().intValue(Preference::revealAfterJob) != 0)
        m_opener.showInFolder(summary.revealPath);
    MessageBox::show(m_window, summary.failureAlert());
    MessageBox::show(m_window, summary.warningAlert());
    MessageBox::show(m_window, summary.refusal);
    MessageBox::show(m_window, summary.existingFilesAlert());
    if (!summary.batesLog.isEmpty())
        MessageBox::show(m_window, writeBatesLog(summary.batesLog));
    Q_EMIT ended(summary);
}

Alert JobProgress::writeBatesLog(const QList<BatesLogEntry> &entries)
{
    const QString path = BatesLog::pathBesideOutputs(entries);
    const Done written = BatesLog::write(path, entries);
    if (!written)
        return Alert::notice(tr("Bates Numbers"), written.reason());
    return Alert::notice(tr("Bates Numbers"),
                         tr("The pages were numbered %1 to %2; each file's numbers are listed in %3.")
                             .arg(entries.first().first, entries.last().last, path),
                         Alert::Icon::Information);
}
