#include "sources/SourceListView.h"

#include "sources/SourceList.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QUrl>

namespace {

// A path reads left to right in every language: a right-to-left layout
// would turn "/home/a/x.pdf" into "x.pdf/a/home/".
class PathDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->direction = Qt::LeftToRight;
        option->displayAlignment = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
    }
};

} // namespace

SourceListView::SourceListView(QWidget *parent)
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
    // Tab moves on to the next control; the arrows move between rows.
    setTabKeyNavigation(false);
    setAccessibleName(tr("Files to watermark"));
    verticalHeader()->hide();
    // Fixed sizes: a mark repaints one row, it never measures the list.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header tells the file from its copy.
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setMinimumSectionSize(16);
    m_pathDelegate = new PathDelegate(this);
}

void SourceListView::setSources(SourceList *sources)
{
    m_sources = sources;
    setModel(sources);
    horizontalHeader()->setSectionResizeMode(SourceList::IconColumn, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(SourceList::IconColumn, 28);
    // The columns share the width; none is measured by its contents.
    horizontalHeader()->setSectionResizeMode(SourceList::PathColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(SourceList::OutputColumn, QHeaderView::Stretch);
    setItemDelegateForColumn(SourceList::PathColumn, m_pathDelegate);
    setItemDelegateForColumn(SourceList::OutputColumn, m_pathDelegate);
    verticalHeader()->setDefaultSectionSize(qMax(22, fontMetrics().height() + 6));
}

QList<int> SourceListView::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    return rows;
}

void SourceListView::dragEnterEvent(QDragEnterEvent *event)
{
    // An entering drag is judged as one that moves over the list.
    dragMoveEvent(event);
}

void SourceListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_sources && event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void SourceListView::dropEvent(QDropEvent *event)
{
    if (!m_sources || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // In the order dropped; addresses of other machines are no files here.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            m_sources->addFile(url.toLocalFile());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void SourceListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Also below the last row: the preview shows the selected file.
    if (m_sources && event->button() == Qt::LeftButton) {
        m_sources->requestPreview();
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void SourceListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Moved before the view tells a screen reader, so that it announces the
    // file's name and state, not the state icon's cell alone.
    if (current.isValid() && current.column() != SourceList::PathColumn) {
        selectionModel()->setCurrentIndex(current.siblingAtColumn(SourceList::PathColumn),
                                          QItemSelectionModel::NoUpdate);
        update(previous);
        return;
    }
    QTableView::currentChanged(current, previous);
}
