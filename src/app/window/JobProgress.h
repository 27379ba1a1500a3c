// The batch job as the main window shows it: the file in progress and a bar
// in the status bar, brought up to date a few times a second rather than per
// file, and at its end the line of what it did, a notification when another
// program has the focus, the reveal of the output, the alerts and the log of
// the Bates numbers.
#pragma once

#include "app/DesktopNotification.h"
#include "app/DesktopOpener.h"
#include "batch/BatchJob.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class JobSummaryLine;
class QLabel;
class QMainWindow;
class QProgressBar;

class JobProgress : public QObject
{
    Q_OBJECT

public:
    // Adds the label and the bar, hidden, to window's status bar.
    JobProgress(BatchJob &job, QMainWindow *window, QObject *parent = nullptr);

    QProgressBar *bar() const { return m_bar; }
    // For the window to place under the source list.
    JobSummaryLine *summaryLine() const { return m_summaryLine; }
    // From a started job until its end has been shown.
    bool isProcessing() const { return m_processing; }

    // A job over count files has started.
    void begin(int count);
    // The window asked to close during the job, which is to stop after the
    // files in progress: the window closes once it has ended.
    void closeWhenEnded();

Q_SIGNALS:
    void processingChanged();
    // After the job's end was shown: its alerts answered, the reveal asked.
    void ended(const BatchJobSummary &summary);

private:
    void fileStarted(int row, int count, const QString &source);
    void fileFinished(int row);
    void finished(const BatchJobSummary &summary);
    void showSoon();
    // Shows the file started last and the count of those ended.
    void showProgress();
    // Writes the log of a job's Bates numbers beside its outputs; says where,
    // or why it could not.
    static Alert writeBatesLog(const QList<BatesLogEntry> &entries);

    BatchJob &m_job;
    QMainWindow *m_window;
    QLabel *m_label;
    QProgressBar *m_bar;
    QTimer m_showTimer;
    QElapsedTimer m_shown; // since the last showProgress()
    QString m_startedLast;
    int m_count = 0;
    int m_ended = 0;
    JobSummaryLine *m_summaryLine;
    bool m_processing = false;
    bool m_closeWhenEnded = false;
    DesktopOpener m_opener;
    DesktopNotification m_notification;
};
