#pragma once

#include <QStyledItemDelegate>

// Draws a row of the template list: the thumbnail at the left, 3 pixels in,
// vertically centred, the caption in the rest.
class TemplateListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 140;
    static constexpr int pictureInset = 3;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
