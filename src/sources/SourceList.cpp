#include "sources/SourceList.h"

#include "platform/ResourcePaths.h"

#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <functional>

namespace {

// Drawn from the SVG at any scale; the 16-pixel PNG where no SVG reader is
// installed.
QIcon resourceIcon(const char *name)
{
    const QString base = ResourcePaths::resource(QLatin1String(name));
    QIcon icon(base + QStringLiteral(".svg"));
    if (icon.pixmap(QSize(16, 16)).isNull())
        icon = QIcon(base + QStringLiteral(".png"));
    return icon;
}

} // namespace

SourceList::SourceList(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_markTimer.setSingleShot(true);
    m_markTimer.setInterval(markDelay);
    connect(&m_markTimer, &QTimer::timeout, this, &SourceList::applyPendingMarks);
}

void SourceList::addFile(const QString &given)
{
    const std::optional<QString> listed = SourceItem::listedPath(given);
    if (!listed)
        return;
    const QString &path = *listed;
    int row = 0;
    {
        QMutexLocker locker(&m_mutex);
        if (m_paths.contains(path))
            return;
        row = int(m_items.size());
    }
    // The lock is never held while views are told, so they may read back.
    beginInsertRows({}, row, row);
    {
        QMutexLocker locker(&m_mutex);
        m_items.append(SourceItem{path, SourceItem::Ready, {}, {}, m_nextId++});
        m_paths.insert(path);
    }
    endInsertRows();
}

std::optional<Alert> SourceList::removeFiles(const QList<int> &rows)
{
    QList<int> listed;
    const int count = fileCount();
    for (const int row : rows)
        if (row >= 0 && row < count)
            listed.append(row);
    if (listed.isEmpty())
        return Alert::notice(tr("Remove"), tr("Please select a row first to remove !"));

    // One hold over all the rows: a job cannot start between two of them.
    QMutexLocker structure(&m_structureMutex);
    if (isLockedForJob())
        return Alert::notice(tr("Remove"),
                             tr("Files cannot be removed from the list while they are being watermarked."));
    // From the last row up, a run of neighbouring rows at a time, so the
    // rows still to go keep their numbers.
    std::sort(listed.begin(), listed.end(), std::greater<int>());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    for (qsizetype i = 0; i < listed.size();) {
        const int last = listed.at(i);
        int first = last;
        while (++i < listed.size() && listed.at(i) == first - 1)
            first = listed.at(i);
        removeRows(first, last - first + 1);
    }
    return std::nullopt;
}

bool SourceList::removeRows(int row, int count, const QModelIndex &parent)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (parent.isValid() || row < 0 || count < 1 || row + count > fileCount())
        return false;
    // Held while the views are told too, so no job takes the list half way.
    QMutexLocker structure(&m_structureMutex);
    if (isLockedForJob())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    {
        QMutexLocker locker(&m_mutex);
        for (int i = row; i < row + count; ++i)
            m_paths.remove(m_items.at(i).path);
        m_items.remove(row, count);
    }
    endRemoveRows();
    return true;
}

void SourceList::lockForJob()
{
    bool changed = false;
    {
        QMutexLocker structure(&m_structureMutex);
        changed = m_jobLocks++ == 0;
    }
    if (changed)
        Q_EMIT lockedForJobChanged();
}

void SourceList::unlockForJob()
{
    bool changed = false;
    {
        QMutexLocker structure(&m_structureMutex);
        Q_ASSERT(m_jobLocks > 0);
        changed = --m_jobLocks == 0;
    }
    if (!changed)
        return;
    // The job's last marks reach the views before its end is told.
    if (QThread::currentThread() == thread())
        applyPendingMarks();
    else
        QMetaObject::invokeMethod(this, &SourceList::applyPendingMarks, Qt::QueuedConnection);
    Q_EMIT lockedForJobChanged();
}

void SourceList::requestPreview()
{
    if (fileCount() > 0)
        Q_EMIT previewRequested();
}

int SourceList::fileCount() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_items.size());
}

std::optional<SourceItem> SourceList::itemAt(int row) const
{
    QMutexLocker locker(&m_mutex);
    if (row < 0 || row >= m_items.size())
        return std::nullopt;
    return m_items.at(row);
}

QStringList SourceList::paths(int from) const
{
    QMutexLocker locker(&m_mutex);
    QStringList paths;
    for (qsizetype row = std::max(from, 0); row < m_items.size(); ++row)
        paths.append(m_items.at(row).path);
    return paths;
}

void SourceList::mark(quint64 id, SourceItem::Status status, const QString &failure, const QString &output)
{
    {
        QMutexLocker locker(&m_pendingMutex);
        m_pending.marks.append(Mark{id, status, failure, output});
    }
    applyOrSchedule();
}

void SourceList::clearMarks()
{
    {
        QMutexLocker locker(&m_pendingMutex);
        // Marks made before it would be cleared anyway.
        m_pending = PendingMarks{true, {}};
    }
    applyOrSchedule();
}

void SourceList::applyOrSchedule()
{
    if (QThread::currentThread() == thread()) {
        applyPendingMarks();
        return;
    }
    {
        QMutexLocker locker(&m_pendingMutex);
        if (std::exchange(m_applyScheduled, true))
            return;
    }
    // One call per batch of marks: the timer starts on the model's thread.
    QMetaObject::invokeMethod(&m_markTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

void SourceList::applyPendingMarks()
{
    PendingMarks pending;
    {
        QMutexLocker locker(&m_pendingMutex);
        pending = std::exchange(m_pending, {});
        m_applyScheduled = false;
    }
    if (pending.clear || !pending.marks.isEmpty())
        applyMarks(pending);
}

void SourceList::applyMarks(const PendingMarks &pending)
{
    int first = -1;
    int last = -1;
    const auto changed = [&first, &last](qsizetype row) {
        first = first < 0 ? int(row) : std::min(first, int(row));
        last = std::max(last, int(row));
    };
    {
        QMutexLocker locker(&m_mutex);
        if (pending.clear) {
            for (qsizetype row = 0; row < m_items.size(); ++row) {
                SourceItem &item = m_items[row];
                if (item.status == SourceItem::Ready)
                    continue;
                item.status = SourceItem::Ready;
                item.failure.clear();
                item.output.clear();
                changed(row);
            }
        }
        for (const Mark &mark : pending.marks) {
            // Items are appended with rising ids and never reordered.
            const auto found =
                std::lower_bound(m_items.begin(), m_items.end(), mark.id,
                                 [](const SourceItem &item, quint64 wanted) { return item.id < wanted; });
            // Removed meanwhile.
            if (found == m_items.end() || found->id != mark.id)
                continue;
            found->status = mark.status;
            found->failure = mark.status == SourceItem::Failed ? mark.failure : QString();
            found->output = mark.status == SourceItem::Processed ? mark.output : QString();
            changed(found - m_items.begin());
        }
    }
    // One change over the rows between: a view repaints them once, a screen
    // reader hears one event.
    if (first >= 0)
        Q_EMIT dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

QString SourceList::stateText(const SourceItem &item)
{
    switch (item.status) {
    case SourceItem::Processed: return tr("ok");
    case SourceItem::Failed: return tr("failed: %1").arg(item.failure);
    case SourceItem::Ready: break;
    }
    return tr("ready");
}

// Read when a view first shows a row: brindle-cli lists files and never
// draws them.
const QIcon &SourceList::iconOf(const SourceItem &item)
{
    static const QIcon stamped = resourceIcon("ok");
    static const QIcon failed = resourceIcon("failed");
    static const QIcon ready = resourceIcon("ready");
    switch (item.status) {
    case SourceItem::Processed: return stamped;
    case SourceItem::Failed: return failed;
    case SourceItem::Ready: break;
    }
    return ready;
}

// A failed row tells why; a copy's path cut short in its cell shows whole.
QVariant SourceList::toolTip(const SourceItem &item, int column)
{
    if (item.status == SourceItem::Failed)
        return item.failure;
    if (column == OutputColumn && !item.output.isEmpty())
        return tr("Written to %1").arg(item.output);
    return {};
}

int SourceList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : fileCount();
}

int SourceList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SourceList::data(const QModelIndex &index, int role) const
{
    const std::optional<SourceItem> item = itemAt(index.row());
    if (!item || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == PathColumn     ? QVariant(item->path)
               : index.column() == OutputColumn ? QVariant(item->output)
                                                : QVariant();
    case Qt::DecorationRole: return index.column() == IconColumn ? QVariant(iconOf(*item)) : QVariant();
    case Qt::ToolTipRole: return toolTip(*item, index.column());
    // The state is an icon to the eye; a screen reader says it in words, and
    // says that a row has no copy rather than nothing. The path cell, where
    // the view keeps the focus, is read first on a row: it leads with what
    // tells the rows apart, the file's name.
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case IconColumn: return stateText(*item);
        case OutputColumn: return item->output.isEmpty() ? tr("no copy written") : item->output;
        default:
            return tr("%1, %2, %3", "file name, state, full path")
                .arg(QFileInfo(item->path).fileName(), stateText(*item), item->path);
        }
    case PathRole: return item->path;
    case ProcessedRole: return item->isProcessed();
    case StatusRole: return int(item->status);
    default: return {};
    }
}

QVariant SourceList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    // No word above the icons: the column is as narrow as they are.
    case IconColumn: return role == Qt::AccessibleTextRole ? tr("State") : QString();
    case PathColumn: return tr("File");
    case OutputColumn: return tr("Output");
    default: return {};
    }
}

QHash<int, QByteArray> SourceList::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(PathRole, pathRoleName.toUtf8());
    names.insert(ProcessedRole, processedRoleName.toUtf8());
    names.insert(StatusRole, QByteArrayLiteral("status"));
    return names;
}

// Compiled here, not with the other classes' meta-objects, so that linking
// this class brings in only what it uses.
#include "moc_SourceList.cpp"
