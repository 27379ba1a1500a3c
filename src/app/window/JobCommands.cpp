#include "app/window/JobCommands.h"

#include "app/window/JobProgress.h"
#include "app/window/TemplatePane.h"
#include "batch/BatchJob.h"
#include "library/TemplateStore.h"
#include "sources/SourceList.h"
#include "ui/MessageBox.h"
#include "ui/PasswordDialog.h"

JobCommands::JobCommands(BatchJob &job, JobProgress *progress, SourceList &sources, TemplateStore &store,
                         TemplatePane *templatePane, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_job(job)
    , m_progress(progress)
    , m_sources(sources)
    , m_store(store)
    , m_templatePane(templatePane)
    , m_window(window)
{}

void JobCommands::process()
{
    if (m_progress->isProcessing())
        return;
    const QString name = m_templatePane->selectedName();
    if (name.isEmpty()) {
        MessageBox::show(m_window, Alert::notice(tr("Stamp"), tr("Please select a watermark template to do watermark!"),
                                                 Alert::Icon::Information));
        return;
    }
    // The row's own template, as long as the list still holds it.
    const Result<QString> record = m_store.listedRecordPath(name);
    if (!record) {
        const QString text = tr("The template \"%1\" is no longer in the template list; it has been reloaded.");
        // Before the watch has told of the change: the list follows the
        // store now, so the next press finds a listed template.
        m_store.takeOutsideChanges();
        MessageBox::show(m_window, Alert::notice(tr("Stamp"), text.arg(name)));
        return;
    }
    BatchJobOptions options;
    options.askPassword = PasswordDialog::asker(m_window);
    // A file that crashes the stamping must not take the window with it.
    options.isolated = true;
    if (!m_job.start(*record, options))
        return;
    m_progress->begin(m_sources.fileCount());
}

void JobCommands::stop()
{
    if (!m_progress->isProcessing())
        return;
    // Stopping is what the user asked for and loses nothing written: Yes is
    // the default.
    const Alert question = Alert::question(tr("Stop"), tr("Stop after the files in progress?"),
                                           {Alert::Button::Yes, Alert::Button::No}, Alert::Icon::Question);
    // The job goes on while the question is shown; a job that ends first
    // closes it, as there is nothing left to stop.
    if (MessageBox::showUntil(m_window, question, m_progress, &JobProgress::processingChanged) == Alert::Button::Yes)
        stopNow();
}

void JobCommands::stopNow()
{
    if (!m_progress->isProcessing())
        return;
    m_job.requestStop();
    // A file waiting for its password ends as if the question was cancelled.
    PasswordDialog::cancelQuestions(m_window);
}
