/*
 * Keeps the PDF files to watermark as a two-column table model, with a status per file that a job
 * updates while views show it. A path passes the name and duplicate checks, becomes a row with a
 * rising id, and is later marked through that id, not its row number. m_mutex guards the items and
 * the path set for short reads and writes; m_structureMutex keeps removals and job holds apart.
 * Where both are held, m_structureMutex is taken first. Each lockForJob needs a matching
 * unlockForJob, or removals stay refused.
 */
#include "sources/FilesTableViewSource.h"

#include "platform/ResourcePaths.h"

#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <functional>

namespace {

// The one accepted extension, in any case; a leading dot starts no extension.
bool isPdfName(const QString &path)
{
    // Searching the file name alone keeps dots in folder names out: "/a.pdf/readme" leaves
    // "readme" with no dot and -1, while "a.b.PDF" gives 3 and passes.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && name.mid(dot + 1).compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

QImage resourceImage(const char *fileName)
{
    return QImage(ResourcePaths::resource(QLatin1String(fileName)));
}

} // namespace

FilesTableViewSource::FilesTableViewSource(QObject *parent)
    : QAbstractTableModel(parent)
    , m_fFinishedImage(resourceImage("ok.png"))
    , m_fReadyImage(resourceImage("ready.png"))
    , m_fFailedImage(resourceImage("failed.png"))
{}

void FilesTableViewSource::acceptFilenameDrag(const QString &path)
{
    if (!isPdfName(path))
        return;
    int row = 0;
    {
        QMutexLocker locker(&m_mutex);
        if (m_paths.contains(path))
            return;
        // beginInsertRows needs the row number before the item exists; it stays right between the
        // two locks only while additions and removals all run on the model's thread.
        row = int(m_fFilesPathArray.size());
    }
    // The lock is never held while views are told, so they may read back.
    beginInsertRows({}, row, row);
    {
        QMutexLocker locker(&m_mutex);
        m_fFilesPathArray.append(FilesTableviewItem{path, FilesTableviewItem::Ready, {}, m_nextId++});
        m_paths.insert(path);
    }
    endInsertRows();
}

std::optional<Alert> FilesTableViewSource::removeItem(const QList<int> &rows)
{
    QList<int> listed;
    const int count = itemCount();
    for (const int row : rows)
        if (row >= 0 && row < count)
            listed.append(row);
    if (listed.isEmpty())
        return Alert::notice(QString(), tr("Please select a row first to remove !"));

    // One hold over all the rows: a job cannot start between two of them.
    QMutexLocker structure(&m_structureMutex);
    // Checked under the hold, so the answer still stands when the rows go; removeRows locks the
    // same mutex again, which therefore has to be recursive.
    if (isLockedForJob())
        return Alert::notice(QString(), tr("Files cannot be removed from the list while they are being watermarked."));
    // From the last row up, a run of neighbouring rows at a time, so the
    // rows still to go keep their numbers.
    std::sort(listed.begin(), listed.end(), std::greater<int>());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    // Rows 2, 5, 3, 6, 3 have become 6, 5, 3, 2 and go in two calls: rows 5 to 6, then rows 2 to
    // 3.
    for (qsizetype i = 0; i < listed.size();) {
        const int last = listed.at(i);
        int first = last;
        while (++i < listed.size() && listed.at(i) == first - 1)
            first = listed.at(i);
        removeRows(first, last - first + 1);
    }
    return std::nullopt;
}

bool FilesTableViewSource::removeRows(int row, int count, const QModelIndex &parent)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // A range is removed whole or not at all: with 4 rows, row 3 and count 2 reach 5 and are
    // refused.
    if (parent.isValid() || row < 0 || count < 1 || row + count > itemCount())
        return false;
    // Held while the views are told too, so no job takes the list half way.
    QMutexLocker structure(&m_structureMutex);
    if (isLockedForJob())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    {
        // Paths are read from the items, so they leave the set before the items go; a removed file
        // can then be added again.
        QMutexLocker locker(&m_mutex);
        for (int i = row; i < row + count; ++i)
            m_paths.remove(m_fFilesPathArray.at(i).imgFilePathName);
        m_fFilesPathArray.remove(row, count);
    }
    endRemoveRows();
    return true;
}

void FilesTableViewSource::lockForJob()
{
    bool changed = false;
    {
        QMutexLocker structure(&m_structureMutex);
        // The old count decides: 0 to 1 reports a change, 1 to 2 only nests.
        changed = m_jobLocks++ == 0;
    }
    if (changed)
        Q_EMIT lockedForJobChanged();
}

void FilesTableViewSource::unlockForJob()
{
    bool changed = false;
    {
        QMutexLocker structure(&m_structureMutex);
        Q_ASSERT(m_jobLocks > 0);
        // The new count decides here: 2 to 1 stays silent, 1 to 0 frees the list.
        changed = --m_jobLocks == 0;
    }
    if (changed)
        Q_EMIT lockedForJobChanged();
}

void FilesTableViewSource::doubleClickActionForTableView()
{
    if (itemCount() > 0)
        Q_EMIT sourceTableViewDoubleClicked();
}

int FilesTableViewSource::itemCount() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_fFilesPathArray.size());
}

std::optional<FilesTableviewItem> FilesTableViewSource::itemAt(int row) const
{
    QMutexLocker locker(&m_mutex);
    if (row < 0 || row >= m_fFilesPathArray.size())
        return std::nullopt;
    // Answers a copy, so the caller can go on using it after the lock is released, even if the row
    // is marked or removed.
    return m_fFilesPathArray.at(row);
}

QStringList FilesTableViewSource::itemPaths(int from) const
{
    QMutexLocker locker(&m_mutex);
    QStringList paths;
    // A negative start counts as 0, and one past the end gives an empty list.
    for (qsizetype row = std::max(from, 0); row < m_fFilesPathArray.size(); ++row)
        paths.append(m_fFilesPathArray.at(row).imgFilePathName);
    return paths;
}

void FilesTableViewSource::markItem(quint64 id, FilesTableviewItem::Status status, const QString &failure)
{
    // From another thread the mark is queued to the model's event loop, so it shows only once that
    // loop runs; id, status and text travel as copies.
    if (QThread::currentThread() == thread())
        applyMark(id, status, failure);
    else
        QMetaObject::invokeMethod(
            this, [this, id, status, failure] { applyMark(id, status, failure); }, Qt::QueuedConnection);
}

void FilesTableViewSource::applyMark(quint64 id, FilesTableviewItem::Status status, const QString &failure)
{
    int row = -1;
    {
        QMutexLocker locker(&m_mutex);
        // Items are appended with rising ids and never reordered.
        const auto found =
            std::lower_bound(m_fFilesPathArray.begin(), m_fFilesPathArray.end(), id,
                             [](const FilesTableviewItem &item, quint64 wanted) { return item.id < wanted; });
        // Removed meanwhile.
        if (found == m_fFilesPathArray.end() || found->id != id)
            return;
        found->status = status;
        found->failure = status == FilesTableviewItem::Failed ? failure : QString();
        row = int(found - m_fFilesPathArray.begin());
    }
    // Sent after the lock is released: a view may answer by calling data(), which takes m_mutex
    // again through itemAt and would block on its own thread.
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

const QImage &FilesTableViewSource::iconOf(const FilesTableviewItem &item) const
{
    switch (item.status) {
    case FilesTableviewItem::Processed: return m_fFinishedImage;
    case FilesTableviewItem::Failed: return m_fFailedImage;
    case FilesTableviewItem::Ready: break;
    }
    return m_fReadyImage;
}

int FilesTableViewSource::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : itemCount();
}

int FilesTableViewSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FilesTableViewSource::data(const QModelIndex &index, int role) const
{
    // Path, status and reason come from one locked copy, so they belong together; a row out of
    // range gives an empty value.
    const std::optional<FilesTableviewItem> item = itemAt(index.row());
    if (!item || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return index.column() == PathColumn ? QVariant(item->imgFilePathName) : QVariant();
    case Qt::DecorationRole: return index.column() == IconColumn ? QVariant(iconOf(*item)) : QVariant();
    case Qt::ToolTipRole: return item->status == FilesTableviewItem::Failed ? QVariant(item->failure) : QVariant();
    case PathRole: return item->imgFilePathName;
    case ProcessedRole: return item->bProcessed();
    case StatusRole: return int(item->status);
    default: return {};
    }
}

QHash<int, QByteArray> FilesTableViewSource::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(PathRole, g_strFilesItemImgNameKey.toUtf8());
    names.insert(ProcessedRole, g_strFilesItemBProcessedKey.toUtf8());
    names.insert(StatusRole, QByteArrayLiteral("status"));
    return names;
}

// Compiled here, not with the other classes' meta-objects, so that linking
// this class brings in only what it uses.
#include "moc_FilesTableViewSource.cpp"
