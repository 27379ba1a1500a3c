#pragma once

#include <QStyledItemDelegate>

class TemplatePictures;

// Draws a row of the template list: at the left, 3 pixels in and vertically
// centred, the template's picture (TemplatePictures) above its name in the
// palette's text colour (the stored thumbnail, one picture for every
// template with the name in black, is kept for other programs but not
// shown); the caption in the rest.
class TemplateListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 140;
    static constexpr int pictureInset = 3;

    explicit TemplateListDelegate(TemplatePictures &pictures, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TemplatePictures &m_pictures;
};
