#include "app/window/JobProgress.h"

#include "app/window/JobSummaryLine.h"
#include "batch/BatesLog.h"
#include "platform/Settings.h"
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

    connect(&m_job, &BatchJob::fileStarted, this, &JobProgress::fileStarted, Qt::QueuedConnection);
    connect(&m_job, &BatchJob::fileFinished, this, &JobProgress::fileFinished, Qt::QueuedConnection);
    connect(&m_job, &BatchJob::finished, this, &JobProgress::finished, Qt::QueuedConnection);
}

void JobProgress::begin(int count)
{
    m_processing = true;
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
    m_job.requestStop();
    m_label->setText(tr("Stopping after the current file..."));
}

void JobProgress::fileStarted(int, int count, const QString &source)
{
    // Files end in any order: the bar counts the ended ones.
    m_bar->setRange(0, count);
    m_label->setText(m_closeWhenEnded ? tr("Stopping after %1...").arg(QFileInfo(source).fileName())
                                      : tr("Watermarking %1").arg(QFileInfo(source).fileName()));
}

void JobProgress::fileFinished(int)
{
    m_bar->setValue(m_bar->value() + 1);
}

void JobProgress::finished(const BatchJobSummary &summary)
{
    m_processing = false;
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
        return Alert::notice(QString(), written.reason());
    return Alert::notice(QString(),
                         tr("The pages were numbered %1 to %2; each file's numbers are listed in %3.")
                             .arg(entries.first().first, entries.last().last, path),
                         Alert::Icon::Information);
}
