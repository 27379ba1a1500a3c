#include "app/window/SourceCommands.h"

#include "app/window/TemplatePane.h"
#include "batch/ResultPreviewWindow.h"
#include "sources/SourceList.h"
#include "sources/SourceListView.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

SourceCommands::SourceCommands(SourceList &sources, SourceListView *sourceView, TemplatePane *templatePane,
                               ResultPreviewWindow *preview, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
    , m_sourceView(sourceView)
    , m_templatePane(templatePane)
    , m_preview(preview)
    , m_window(window)
{}

void SourceCommands::addFiles()
{
    const QStringList chosen =
        FileDialog::getOpenFileNames(m_window, tr("Add PDF Files"), tr("PDF files (*.pdf *.PDF)"));
    for (const QString &path : chosen)
        m_sources.addFile(path);
}

void SourceCommands::removeFiles()
{
    MessageBox::show(m_window, m_sources.removeFiles(m_sourceView->selectedRows()));
}

void SourceCommands::previewResult()
{
    // The preview needs a template, from the toolbar as from the double click.
    if (m_templatePane->selectedName().isEmpty()) {
        MessageBox::show(m_window, Alert::notice(QString(), tr("Please select a watermark template to preview!"),
                                                 Alert::Icon::Information));
        return;
    }
    m_preview->showSelected();
}
