/*
 * Gives item views a copy of the store's rows, answering each role from it. When the store reports
 * new rows, the copy is replaced inside a model reset. A changed picture leaves the copy alone and
 * only announces the rows of that name.
 */
#include "library/TemplateListModel.h"

#include "library/TemplateStore.h"

TemplateListModel::TemplateListModel(TemplateStore &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_pictures(store)
{
    // m_pictures has connected to rowsChanged in its own constructor, so it forgets unlisted names
    // before reload() resets the views.
    connect(&m_store, &TemplateStore::rowsChanged, this, &TemplateListModel::reload);
    connect(&m_pictures, &TemplatePictures::pictureChanged, this, &TemplateListModel::pictureChanged);
    m_rows = m_store.rows();
}

void TemplateListModel::pictureChanged(const QString &name)
{
    // Goes on after a match: a list file that holds a name twice gives two rows.
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row).name() == name)
            Q_EMIT dataChanged(index(row), index(row), {Qt::DecorationRole});
}

QString TemplateListModel::nameAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).name() : QString();
}

void TemplateListModel::reload()
{
    beginResetModel();
    m_rows = m_store.rows();
    endResetModel();
}

int TemplateListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TemplateListModel::data(const QModelIndex &index, int role) const
{
    // Turns away rows past the end too, which at() below must not be given.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TemplateRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return row.caption();
    case Qt::DecorationRole: return row.thumbnail().isNull() ? QVariant() : QVariant(row.thumbnail());
    case Qt::ToolTipRole:
    // The name is drawn, not shown as text: a screen reader is told it.
    case Qt::AccessibleTextRole:
    case NameRole: return row.name();
    default: return {};
    }
}

Qt::ItemFlags TemplateListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
