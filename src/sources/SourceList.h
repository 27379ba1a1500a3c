#pragma once

#include "batch/JobSources.h"
#include "util/Alert.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <optional>

// Role names by which other parts reach the two fields of an item.
inline const QString pathRoleName = QStringLiteral("imgFilePathName");
inline const QString processedRoleName = QStringLiteral("bProcessed");

// The list of PDF files to watermark, in the order they were added, as the
// model of the source table: an icon column, the full path and the path of
// the copy the last job wrote.
//
// The list changes on the model's thread only. A batch job reads items and
// the count from its own thread under the same lock that guards changes,
// and its marks, addressed by item id, are applied on the model's thread:
// collected for a short while and told to the views as one change, so that
// a job of many small files does not flood the views and screen readers
// with a change per file.
// While a job holds the list it only grows: removals are refused, so a job
// that walks the list by position takes every file.
class SourceList : public QAbstractTableModel, public JobSources
{
    Q_OBJECT

public:
    enum Column { IconColumn, PathColumn, OutputColumn, ColumnCount };
    enum Role { PathRole = Qt::UserRole + 1, ProcessedRole, StatusRole };

    explicit SourceList(QObject *parent = nullptr);

    // Offers one path: only names ending in ".pdf" (any case) that are not
    // listed yet, by exact spelling, are appended. Others are ignored.
    void addFile(const QString &path);
    // Removes the rows the window's selection holds; answers the alert to
    // show instead when there is none or a job holds the list.
    std::optional<Alert> removeFiles(const QList<int> &rows);
    // Asks for the result preview when the list has rows.
    void requestPreview();

    // Held by a job for its whole run, from any thread; several holds nest.
    // Taking the hold waits for a removal in progress to end.
    void lockForJob() override;
    void unlockForJob() override;
    bool isLockedForJob() const { return m_jobLocks > 0; }

    // Safe from any thread.
    int fileCount() const override;
    std::optional<SourceItem> itemAt(int row) const override;
    QStringList paths(int from = 0) const override;
    // Marks the item with this id, wherever it is and if it is still listed;
    // a failed one with why, a processed one with the copy written. At once
    // on the model's thread; from another one within markDelay, and before
    // anything that thread tells after releasing its last hold on the list.
    void mark(quint64 id, SourceItem::Status status, const QString &failure = {}, const QString &output = {}) override;
    void clearMarks() override;

    // How long marks from another thread are collected before the views hear of them.
    static constexpr std::chrono::milliseconds markDelay{100};

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Refused (false) while a job holds the list.
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

Q_SIGNALS:
    // A double click asked for the result preview of the list.
    void previewRequested();
    // When the first hold is taken or the last one released, from the
    // thread that did it; isLockedForJob() tells the state at that moment.
    void lockedForJobChanged();

private:
    struct Mark
    {
        quint64 id;
        SourceItem::Status status;
        QString failure;
        QString output;
    };
    // Marks waiting for the model's thread, in the order they were made.
    struct PendingMarks
    {
        bool clear = false; // comes before the marks
        QList<Mark> marks;
    };

    // Applies the pending marks now on the model's thread, or soon from another one.
    void applyOrSchedule();
    void applyPendingMarks();
    void applyMarks(const PendingMarks &pending);
    static const QIcon &iconOf(const SourceItem &item);
    // "ready", "ok" or "failed: " and the reason.
    static QString stateText(const SourceItem &item);
    static QVariant toolTip(const SourceItem &item, int column);

    mutable QMutex m_mutex; // the items, their paths and the next id
    QList<SourceItem> m_items;
    QSet<QString> m_paths;
    quint64 m_nextId = 1;
    // Makes a removal and taking a job's hold exclusive; recursive, since a
    // view told of a removal may act on the list again.
    QRecursiveMutex m_structureMutex;
    std::atomic<int> m_jobLocks = 0; // written under m_structureMutex

    QMutex m_pendingMutex; // m_pending and m_applyScheduled
    PendingMarks m_pending;
    bool m_applyScheduled = false;
    QTimer m_markTimer;
};
