#pragma once

#include <QTableView>

class QAbstractItemDelegate;
class SourceList;

// The source table: accepts files dropped from a file manager (local files
// only) and hands each path to the list; a double click anywhere asks for the
// result preview. Nothing can be dragged out, so no user file is ever moved.
// The current cell is always the row's path cell, the one a screen reader
// announces when a row gets the focus.
class SourceListView : public QTableView
{
    Q_OBJECT

public:
    explicit SourceListView(QWidget *parent = nullptr);

    void setSources(SourceList *sources);
    SourceList *sources() const { return m_sources; }
    // The rows of the selection, in no particular order.
    QList<int> selectedRows() const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    SourceList *m_sources = nullptr;
    QAbstractItemDelegate *m_pathDelegate = nullptr;
};
