#pragma once

#include "sources/FilesTableviewItem.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QItemSelectionModel>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <optional>

// The list of PDF files to watermark, in the order they were added, as the
// model of the source table: an icon column and the full path.
//
// The list changes on the model's thread only. A batch job reads items and
// the count from its own thread under the same lock that guards additions,
// and its marks are applied on the model's thread.
class FilesTableViewSource : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { IconColumn, PathColumn, ColumnCount };
    enum Role { PathRole = Qt::UserRole + 1, ProcessedRole, StatusRole };

    explicit FilesTableViewSource(QObject *parent = nullptr);

    // Offers one path: only names ending in ".pdf" (any case) that are not
    // listed yet, by exact spelling, are appended. Others are ignored.
    void acceptFilenameDrag(const QString &path);
    // Removes the selected row; without one, answers the message to show.
    std::optional<QString> removeItem();
    // -1 when no row is selected.
    int selectedRowOfTableView() const;
    // Selects row max(row, 0), replacing the selection.
    void selectRow(int row);
    // Asks for the result preview when the list has rows.
    void doubleClickActionForTableView();
    // The selection the source table shows.
    QItemSelectionModel *selectionModel() { return &m_selection; }

    // Safe from any thread.
    int itemCount() const;
    std::optional<FilesTableviewItem> itemAt(int row) const;
    // The paths of the rows from the given one on.
    QStringList itemPaths(int from = 0) const;
    // Marks the item at row, if it still holds path; from any thread.
    void markItem(int row, const QString &path, FilesTableviewItem::Status status, const QString &failure = {});

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    // g_sourceTableViewDoubleClicked
    void sourceTableViewDoubleClicked();

private:
    bool contains(const QString &path) const;
    void applyMark(int row, const QString &path, FilesTableviewItem::Status status, const QString &failure);
    const QImage &iconOf(const FilesTableviewItem &item) const;

    mutable QMutex m_mutex;
    QList<FilesTableviewItem> m_fFilesPathArray;
    QItemSelectionModel m_selection;
    QImage m_fFinishedImage;
    QImage m_fReadyImage;
    QImage m_fFailedImage;
};
