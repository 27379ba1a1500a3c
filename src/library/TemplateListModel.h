#pragma once

#include "library/TemplatePictures.h"
#include "library/TemplateRow.h"

#include <QAbstractListModel>
#include <QList>

class TemplateStore;

// The rows of the template store as the model of the template list: the
// thumbnail as decoration and the caption, and the pictures its delegate
// draws of the templates. Nothing is edited in place: a rename writes the
// store. Follows the store's rowsChanged, and a row changes when a new
// picture of its template is drawn.
class TemplateListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { NameRole = Qt::UserRole + 1 };

    explicit TemplateListModel(TemplateStore &store, QObject *parent = nullptr);

    // The template shown at row; empty when there is no such row.
    QString nameAt(int row) const;
    // Takes the store's rows afresh.
    void reload();
    // What the delegate draws of each template.
    TemplatePictures &pictures() { return m_pictures; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void pictureChanged(const QString &name);

    TemplateStore &m_store;
    QList<TemplateRow> m_rows;
    TemplatePictures m_pictures;
};
