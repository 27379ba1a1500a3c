// The commands that start and stop the batch job over the listed files.
#pragma once

#include <QObject>

class BatchJob;
class JobProgress;
class SourceList;
class TemplatePane;
class TemplateStore;
class QWidget;

class JobCommands : public QObject
{
    Q_OBJECT

public:
    // Alerts are shown over window.
    JobCommands(BatchJob &job, JobProgress *progress, SourceList &sources, TemplateStore &store,
                TemplatePane *templatePane, QWidget *window, QObject *parent = nullptr);

    // Stamps the listed files with the selected template.
    void process();
    // Asks, then stops the job after the files in progress.
    void stop();
    // Stops the job after the files in progress without asking; a password
    // question of the job is answered as cancelled.
    void stopNow();

private:
    BatchJob &m_job;
    JobProgress *m_progress;
    SourceList &m_sources;
    TemplateStore &m_store;
    TemplatePane *m_templatePane;
    QWidget *m_window;
};
