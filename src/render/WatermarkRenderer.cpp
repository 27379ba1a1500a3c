#include "render/WatermarkRenderer.h"

#include "model/Placement.h"
#include "platform/PrivateTempFolder.h"
#include "render/PictureCache.h"
#include "stamp/TextDrawing.h"
#include "util/AtomicFile.h"

#include <QBuffer>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace WatermarkRenderer {
namespace {

void drawText(QPainter &painter, const DecodedTemplate &stamp, QSizeF frame)
{
    const TextStyle &style = stamp.text();
    if (!style.font || style.text.isEmpty() || (!style.fillText && !style.drawEdge))
        return;
    const StampPosition &position = stamp.textPosition();
    const int degrees = position.rotation;
    const QSizeF box = style.box();

    TextDrawing::Options options;
    // The shadow keeps its direction on the picture whatever the text's turn.
    options.shadowOffset = Placement::turnedAt(QPointF(), -degrees).map(style.shadowOffset);

    const auto drawAt = [&](QPointF corner, const TextDrawing::Options &passes) {
        painter.save();
        // The very transform the PDF output writes for this stamp.
        painter.setTransform(Placement::turnedAt(corner, degrees), true);
        TextDrawing::drawTextWithATSUI(painter, style, passes);
        painter.restore();
    };

    if (!stamp.coverImage()) {
        const auto anchor = Placement::textAnchor(position.location, frame, box, position.offsetH, position.offsetV);
        drawAt(anchor.value_or(Placement::unplacedCorner), options);
        return;
    }
    const Placement::Tiles tiles = Placement::coverTiles(frame, box);
    // Every tile's fill, then every tile's outline.
    for (const bool fill : {true, false}) {
        TextDrawing::Options pass = options;
        pass.fillPass = fill;
        pass.outlinePass = !fill;
        for (int row = 0; row < tiles.rows; ++row)
            for (int col = 0; col < tiles.cols; ++col)
                drawAt(QPointF(col * tiles.colStep, row * tiles.rowStep), pass);
    }
}

void drawPicture(QPainter &painter, const DecodedTemplate &stamp, QSizeF frame)
{
    const PictureStyle &style = stamp.picture();
    if (!stamp.hasPicture())
        return;
    const int width = style.width;
    const int height = style.height;
    if (width <= 0 || height <= 0)
        return;
    const Result<QImage> picture = PictureCache::shared().load(style.path);
    if (!picture)
        return;
    const StampPosition &position = style.position;
    const auto anchor =
        Placement::pictureAnchor(position.location, frame, width, height, position.offsetH, position.offsetV);
    painter.save();
    painter.setTransform(Placement::turnedAt(anchor.value_or(Placement::unplacedCorner), position.rotation), true);
    painter.setOpacity(std::clamp(style.alpha, 0.0, 1.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Picture rows run downwards.
    painter.scale(1, -1);
    painter.drawImage(QRectF(0, -height, width, height), *picture);
    painter.restore();
}

} // namespace

QImage compose(const QImage &background, const DecodedTemplate &stamp)
{
    QImage work = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (work.isNull())
        return work;
    const QSizeF frame(work.width(), work.height());
    QPainter painter(&work);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Origin at the lower left, y up, as on a PDF page.
    painter.translate(0, work.height());
    painter.scale(1, -1);
    drawText(painter, stamp, frame);
    drawPicture(painter, stamp, frame);
    painter.end();
    return work;
}

QString previewFilePath()
{
    const QString folder = PrivateTempFolder::path();
    return folder.isEmpty() ? QString() : QStringLiteral("%1/%2.jpg").arg(folder, QStringLiteral(".corvane_preview"));
}

} // namespace WatermarkRenderer

DrawnWatermark DrawWatermark(const QImage &background, bool bForView, const QRectF &inRect, bool forPreview,
                             const QString &srcFilePathName, const QString &tempConfFile, QPainter *destination)
{
    Q_UNUSED(srcFilePathName);
    const DecodedTemplate stamp(TemplateValues::loadRecord(tempConfFile));
    const QImage result = WatermarkRenderer::compose(background, stamp);

    if (bForView) {
        if (destination)
            destination->drawImage(inRect, result);
    } else if (forPreview) {
        // A failed write leaves the previous preview in place.
        const QString path = WatermarkRenderer::previewFilePath();
        QBuffer jpeg;
        if (!path.isEmpty() && jpeg.open(QIODevice::WriteOnly)
            && result.convertToFormat(QImage::Format_RGB32).save(&jpeg, "JPG"))
            (void)AtomicFile::write(path, jpeg.data());
    }
    return DrawnWatermark{result, stamp.stored()};
}
