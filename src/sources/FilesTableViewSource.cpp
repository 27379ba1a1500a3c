#include "sources/FilesTableViewSource.h"

#include "platform/ResourcePaths.h"

#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace {

// The one accepted extension, in any case; a leading dot starts no extension.
bool isPdfName(const QString &path)
{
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
    , m_selection(this)
    , m_fFinishedImage(resourceImage("ok.png"))
    , m_fReadyImage(resourceImage("ready.png"))
    , m_fFailedImage(resourceImage("failed.png"))
{}

void FilesTableViewSource::acceptFilenameDrag(const QString &path)
{
    if (!isPdfName(path) || contains(path))
        return;
    const int row = itemCount();
    // The lock is never held while views are told, so they may read back.
    beginInsertRows({}, row, row);
    {
        QMutexLocker locker(&m_mutex);
        m_fFilesPathArray.append(FilesTableviewItem{path, FilesTableviewItem::Ready, {}});
    }
    endInsertRows();
}

std::optional<QString> FilesTableViewSource::removeItem()
{
    const int row = selectedRowOfTableView();
    if (row < 0)
        return tr("Please select a row first to remove !");
    beginRemoveRows({}, row, row);
    {
        QMutexLocker locker(&m_mutex);
        m_fFilesPathArray.removeAt(row);
    }
    endRemoveRows();
    return std::nullopt;
}

int FilesTableViewSource::selectedRowOfTableView() const
{
    const QModelIndexList selected = m_selection.selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void FilesTableViewSource::selectRow(int row)
{
    m_selection.select(index(std::max(row, 0), 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
    return m_fFilesPathArray.at(row);
}

bool FilesTableViewSource::contains(const QString &path) const
{
    QMutexLocker locker(&m_mutex);
    return std::any_of(m_fFilesPathArray.cbegin(), m_fFilesPathArray.cend(),
                       [&](const FilesTableviewItem &item) { return item.imgFilePathName == path; });
}

QStringList FilesTableViewSource::itemPaths(int from) const
{
    QMutexLocker locker(&m_mutex);
    QStringList paths;
    for (qsizetype row = std::max(from, 0); row < m_fFilesPathArray.size(); ++row)
        paths.append(m_fFilesPathArray.at(row).imgFilePathName);
    return paths;
}

void FilesTableViewSource::markItem(int row, const QString &path, FilesTableviewItem::Status status,
                                    const QString &failure)
{
    if (QThread::currentThread() == thread())
        applyMark(row, path, status, failure);
    else
        QMetaObject::invokeMethod(
            this, [this, row, path, status, failure] { applyMark(row, path, status, failure); }, Qt::QueuedConnection);
}

void FilesTableViewSource::applyMark(int row, const QString &path, FilesTableviewItem::Status status,
                                     const QString &failure)
{
    {
        QMutexLocker locker(&m_mutex);
        // The row may have been removed or taken by another file meanwhile.
        if (row < 0 || row >= m_fFilesPathArray.size() || m_fFilesPathArray.at(row).imgFilePathName != path)
            return;
        FilesTableviewItem &item = m_fFilesPathArray[row];
        item.status = status;
        item.failure = status == FilesTableviewItem::Failed ? failure : QString();
    }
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
