/*
 * Shows the source list as a table and turns what the user does to it into calls on the model.
 * setSources connects the two and must run before files can be dropped: until then drags and drops
 * are ignored, and a double click goes on to QTableView. A drop hands its local paths over one by
 * one, and the model decides which of them become rows.
 */
#include "sources/FileSourceDragDropTableView.h"

#include "sources/FilesTableViewSource.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QUrl>

FileSourceDragDropTableView::FileSourceDragDropTableView(QWidget *parent)
    : QTableView(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    // Fixed sizes: a mark repaints one row, it never measures the list.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setMinimumSectionSize(16);
}

void FileSourceDragDropTableView::setSources(FilesTableViewSource *sources)
{
    m_sources = sources;
    setModel(sources);
    // The model is set first because the header has no sections to address until a model has given
    // it columns.
    horizontalHeader()->setSectionResizeMode(FilesTableViewSource::IconColumn, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(FilesTableViewSource::IconColumn, 28);
    horizontalHeader()->setSectionResizeMode(FilesTableViewSource::PathColumn, QHeaderView::Stretch);
    // Row height follows the font but stays at least 22 pixels: a font 20 high gives 26, one 14
    // high gives 20 and is raised to 22.
    verticalHeader()->setDefaultSectionSize(qMax(22, fontMetrics().height() + 6));
}

QList<int> FileSourceDragDropTableView::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    return rows;
}

void FileSourceDragDropTableView::dragEnterEvent(QDragEnterEvent *event)
{
    // An entering drag is judged as one that moves over the list.
    dragMoveEvent(event);
}

void FileSourceDragDropTableView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_sources && event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FileSourceDragDropTableView::dropEvent(QDropEvent *event)
{
    if (!m_sources || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // In the order dropped; addresses of other machines are no files here.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            m_sources->acceptFilenameDrag(url.toLocalFile());
    // Copy tells the drag's source that its files stay where they are; the drop is accepted even
    // if no path became a row.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileSourceDragDropTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Also below the last row: the preview shows the selected file.
    if (m_sources && event->button() == Qt::LeftButton) {
        // The base handler is skipped here, so the view's own doubleClicked signal is not emitted.
        m_sources->doubleClickActionForTableView();
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}
