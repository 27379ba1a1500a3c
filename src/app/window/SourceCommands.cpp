/*
 * Runs the source list's commands and builds the context menu of a listed file. Each command reads
 * the selection at the moment it runs, from the list view or the template pane, and passes the
 * work to the source list, the preview or the desktop opener. showContextMenu() turns a pointer
 * position into a row, and contextMenu() builds the menu for it. That menu ends with the actions
 * given to setListActions(), so these have to be set before a menu is asked for.
 */
#include "app/window/SourceCommands.h"

#include "app/window/TemplatePane.h"
#include "batch/OutputNaming.h"
#include "batch/ResultPreviewWindow.h"
#include "sources/SourceList.h"
#include "sources/SourceListView.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

#include <QFileInfo>
#include <QMenu>

SourceCommands::SourceCommands(SourceList &sources, SourceListView *sourceView, TemplatePane *templatePane,
                               ResultPreviewWindow *preview, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
    , m_sourceView(sourceView)
    , m_templatePane(templatePane)
    , m_preview(preview)
    , m_window(window)
    , m_opener(MessageBox::asker(window), window)
{}

void SourceCommands::addFiles()
{
    const QStringList chosen =
        FileDialog::getOpenFileNames(m_window, tr("Add PDF Files"), tr("PDF files (*.pdf *.PDF)"));
    // An empty choice adds nothing.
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
        MessageBox::show(m_window,
                         Alert::notice(tr("Output Preview"), tr("Please select a watermark template to preview!"),
                                       Alert::Icon::Information));
        return;
    }
    m_preview->showSelected();
}

QMenu *SourceCommands::contextMenu(int row)
{
    auto *menu = new QMenu(m_sourceView);
    // Without an item at row the menu holds the list's own actions alone.
    const std::optional<SourceItem> item = m_sources.itemAt(row);
    if (item) {
        // The menu entries capture copies of the paths, not the row, so they still mean this file
        // if rows shift while the menu is open.
        const QString source = item->path;
        // The copy the last job wrote; before a job, named by the preferences
        // as they are now, as a job would write it. A failed file has none:
        // a file at its name is another's.
        const QString output = item->status == SourceItem::Processed ? item->output
                               : item->status == SourceItem::Ready   ? OutputNaming::outputPath(source)
                                                                     : QString();
        // Asked once, while the menu is built. A Ready file also counts as having a copy when a
        // file already exists at the name a job would give it.
        const bool outputExists = !output.isEmpty() && QFileInfo::exists(output);
        menu->addAction(tr("Open"), this, [this, source] { m_opener.openFile(source); })
            ->setObjectName(QStringLiteral("openSourceAction"));
        QAction *openOutput = menu->addAction(tr("Open Output"), this, [this, output] { m_opener.openFile(output); });
        openOutput->setObjectName(QStringLiteral("openOutputAction"));
        openOutput->setEnabled(outputExists);
        // The copy is what the user looks for after a job.
        const QString shown = outputExists ? output : source;
        menu->addAction(tr("Show in Folder"), this, [this, shown] { m_opener.showInFolder(shown); })
            ->setObjectName(QStringLiteral("showInFolderAction"));
        menu->addSeparator();
    }
    // The menu shows these actions without owning them, so they outlive it.
    menu->addActions(m_listActions);
    return menu;
}

void SourceCommands::showContextMenu(const QPoint &position)
{
    const QModelIndex index = m_sourceView->indexAt(position);
    if (!index.isValid())
        return;
    QMenu *menu = contextMenu(index.row());
    // popup() returns at once, so the menu has to delete itself on closing; otherwise each one
    // would stay with its parent, the list view, until that goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The position is in the viewport's coordinates, as indexAt() takes it, so it is mapped from
    // the viewport and not from the view's frame.
    menu->popup(m_sourceView->viewport()->mapToGlobal(position));
}
