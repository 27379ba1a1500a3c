#include "library/TemplateThumbnail.h"

#include "platform/FontCatalog.h"
#include "platform/ResourcePaths.h"
#include "util/AtomicFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace TemplateThumbnail {
namespace {

// The default face of a text drawn without attributes: 12-point Helvetica,
// or whatever fontconfig puts in its place. Qt asks fontconfig itself, so a
// missing Helvetica is not worth a warning here.
QFont nameFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(12);
    return FontCatalog::prepared(font);
}

} // namespace

QString thumbnailPath(const QString &templatesFolder, const QString &name)
{
    return QStringLiteral("%1/%2.png").arg(templatesFolder, name);
}

QImage draw(const QString &name)
{
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    // One point is one pixel.
    canvas.setDotsPerMeterX(2835);
    canvas.setDotsPerMeterY(2835);
    canvas.fill(Qt::transparent);

    QPainter painter(&canvas);
    const QFont font = nameFont();
    const FontCatalog::TextExtent extent = FontCatalog::measureLine(font, name);
    const QFontMetricsF metrics(font, FontCatalog::pointDevice());
    // The name's box sits 2 points above the lower edge, centred across;
    // positions are measured from the lower left, hence the flips.
    const float textX = (float(width) - float(extent.width)) * 0.5f;
    const float textTop = float(height) - 2.0f - float(extent.height);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(textX, textTop + metrics.ascent()), name);

    // In the canvas's own format: drawing the resource's 16 bits a channel
    // straight would convert it on Qt's pool threads.
    const QImage thumb = QImage(ResourcePaths::resource(QStringLiteral("thumb.png")))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!thumb.isNull()) {
        const float thumbX = (float(width) - float(thumb.width())) * 0.5f;
        const float thumbTop = textTop - float(thumb.height());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(thumbX, thumbTop), thumb);
    }
    return canvas;
}

Done write(const QString &templatesFolder, const QString &name)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!draw(name).save(&buffer, "PNG"))
        return failure(Failure::Kind::Invalid,
                       QCoreApplication::translate("TemplateThumbnail", "the picture cannot be encoded as PNG"));
    return AtomicFile::write(thumbnailPath(templatesFolder, name), png);
}

} // namespace TemplateThumbnail
