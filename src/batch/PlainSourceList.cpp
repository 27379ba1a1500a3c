/*
 * Files are only appended and readers get copies, all under one mutex, so threads can add, read
 * and mark at once.
 */
#include "batch/PlainSourceList.h"

#include <QMutexLocker>
#include <algorithm>

bool PlainSourceList::addFile(const QString &given)
{
    const std::optional<QString> path = SourceItem::listedPath(given);
    QMutexLocker locker(&m_mutex);
    // Checked under the same lock as the insertion, so two threads offering one path cannot both
    // list it.
    if (!path || m_paths.contains(*path))
        return false;
    // The size before the append sets the id: the third file, at row 2, gets 3.
    m_items.append(SourceItem{*path, SourceItem::Ready, {}, {}, quint64(m_items.size()) + 1});
    m_paths.insert(*path);
    return true;
}

int PlainSourceList::fileCount() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_items.size());
}

std::optional<SourceItem> PlainSourceList::itemAt(int row) const
{
    QMutexLocker locker(&m_mutex);
    if (row < 0 || row >= m_items.size())
        return std::nullopt;
    return m_items.at(row);
}

QStringList PlainSourceList::paths(int from) const
{
    QMutexLocker locker(&m_mutex);
    QStringList paths;
    // A negative from starts at row 0; one past the end gives an empty list.
    for (qsizetype row = std::max(from, 0); row < m_items.size(); ++row)
        paths.append(m_items.at(row).path);
    return paths;
}

void PlainSourceList::mark(quint64 id, SourceItem::Status status, const QString &failure, const QString &output)
{
    QMutexLocker locker(&m_mutex);
    // Id 0 would wrap in the subtraction below and index outside the list.
    if (id == 0 || id > quint64(m_items.size()))
        return;
    SourceItem &item = m_items[qsizetype(id - 1)];
    item.status = status;
    item.failure = failure;
    item.output = output;
}

void PlainSourceList::clearMarks()
{
    QMutexLocker locker(&m_mutex);
    // Path and id stay, so later marks still find their row.
    for (SourceItem &item : m_items)
        item = SourceItem{item.path, SourceItem::Ready, {}, {}, item.id};
}
