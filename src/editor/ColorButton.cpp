/*
 * Keeps a colour in two forms, the archive for the record and a QColor for display, and paints the
 * second as the button's icon. Both setArchive and choose update the two together and then
 * repaint, but only a user's choice emits colorChosen.
 */
#include "editor/ColorButton.h"

#include "platform/KeyedArchive.h"
#include "ui/ColorDialog.h"

#include <QPainter>
#include <QPixmap>

ColorButton::ColorButton(QWidget *parent)
    : QToolButton(parent)
{
    setIconSize(QSize(40, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolButton::clicked, this, &ColorButton::choose);
    showColor();
}

void ColorButton::setArchive(const QByteArray &archive)
{
    m_archive = archive;
    // An archive that cannot be read is still kept; the invalid colour then leaves the bare
    // chequerboard.
    const Result<KeyedArchive::Color> color = KeyedArchive::unarchiveColor(archive);
    m_color = color ? QColor::fromRgbF(float(color->red), float(color->green), float(color->blue), float(color->alpha))
                    : QColor();
    showColor();
}

void ColorButton::choose()
{
    const std::optional<QColor> chosen = ColorDialog::getColor(window(), m_color.isValid() ? m_color : Qt::black,
                                                               toolTip().isEmpty() ? tr("Choose Colour") : toolTip());
    if (!chosen)
        return;
    m_archive = KeyedArchive::archiveColor(KeyedArchive::ColorSpace::CalibratedRGB, chosen->redF(), chosen->greenF(),
                                           chosen->blueF(), chosen->alphaF());
    m_color = *chosen;
    showColor();
    Q_EMIT colorChosen();
}

// The swatch over a chequerboard, so a transparent colour shows as such.
void ColorButton::showColor()
{
    const QSize size = iconSize();
    QPixmap swatch(size);
    swatch.fill(Qt::white);
    QPainter painter(&swatch);
    // At 16 pixels high the squares are 8 wide: the first row starts at x = 0, the second at x =
    // 8, each stepping by 16.
    const int square = size.height() / 2;
    for (int y = 0; y < size.height(); y += square)
        for (int x = (y / square) % 2 * square; x < size.width(); x += 2 * square)
            painter.fillRect(x, y, square, square, QColor(204, 204, 204));
    if (m_color.isValid())
        painter.fillRect(swatch.rect(), m_color);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, hence one less
    // each way.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    // A disabled well still shows its colour.
    QIcon icon(swatch);
    icon.addPixmap(swatch, QIcon::Disabled);
    setIcon(icon);
}
