#include "library/TemplateListDelegate.h"

#include "library/TemplateListModel.h"
#include "library/TemplatePictures.h"
#include "library/TemplateThumbnail.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>

TemplateListDelegate::TemplateListDelegate(TemplatePictures &pictures, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_pictures(pictures)
{}

void TemplateListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString name = index.data(TemplateListModel::NameRole).toString();
    // The selection and hover background over the whole row.
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    opt.icon = QIcon();
    const QString caption = opt.text;
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    // Laid out as the stored thumbnail: the picture above the name, both
    // centred across the thumbnail's width, the name 2 pixels above its
    // lower edge. The name is drawn here, not taken from the stored picture,
    // so it follows the palette and stays sharp at any scale.
    const QPalette::ColorRole role = opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    const QRect thumbnail(opt.rect.left() + pictureInset,
                          opt.rect.top() + (opt.rect.height() - TemplateThumbnail::height + 1) / 2,
                          TemplateThumbnail::width, TemplateThumbnail::height);
    const int nameHeight = opt.fontMetrics.height();
    const QRect nameBox(thumbnail.left(), thumbnail.bottom() - 1 - nameHeight, thumbnail.width(), nameHeight);
    style->drawItemText(painter, nameBox, Qt::AlignHCenter | Qt::AlignVCenter, opt.palette, true,
                        opt.fontMetrics.elidedText(name, Qt::ElideRight, nameBox.width() - 4), role);
    // The page centred in the room above the name.
    const QImage picture = m_pictures.picture(name, painter->device()->devicePixelRatioF());
    const QSize size = picture.deviceIndependentSize().toSize();
    const int room = nameBox.top() - thumbnail.top();
    painter->drawImage(
        QPoint(thumbnail.left() + (thumbnail.width() - size.width()) / 2, thumbnail.top() + (room - size.height()) / 2),
        picture);
    QRect rest = opt.rect;
    rest.setLeft(thumbnail.right() + 1);
    if (!caption.isEmpty()) {
        style->drawItemText(painter, rest.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, opt.palette, true,
                            opt.fontMetrics.elidedText(caption, Qt::ElideRight, rest.width() - 8), role);
    }
}

QSize TemplateListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {pictureInset + TemplateThumbnail::width, rowHeight};
}
