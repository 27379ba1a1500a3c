#include "library/TemplateListDelegate.h"

#include "library/TemplateThumbnail.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>

void TemplateListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
    // The selection and hover background over the whole row.
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    opt.icon = QIcon();
    const QString caption = opt.text;
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    QRect rest = opt.rect;
    if (!picture.isNull()) {
        const QSize size = picture.deviceIndependentSize().toSize();
        const int top = opt.rect.top() + (opt.rect.height() - size.height() + 1) / 2;
        painter->drawImage(QRect(QPoint(opt.rect.left() + pictureInset, top), size), picture);
        rest.setLeft(opt.rect.left() + pictureInset + size.width());
    }
    if (!caption.isEmpty()) {
        const QPalette::ColorRole role =
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        style->drawItemText(painter, rest.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, opt.palette, true,
                            opt.fontMetrics.elidedText(caption, Qt::ElideRight, rest.width() - 8), role);
    }
}

QSize TemplateListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {pictureInset + TemplateThumbnail::width, rowHeight};
}
