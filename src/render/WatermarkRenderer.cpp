#include "render/WatermarkRenderer.h"

#include "model/Placement.h"
#include "platform/ImageLoader.h"
#include "platform/PrivateTempFolder.h"
#include "render/PagePicture.h"
#include "stamp/TextDrawing.h"
#include "util/AtomicFile.h"

#include <QBuffer>
#include <QFileInfo>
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
    const Result<QImage> picture = ImageLoader::load(style.path);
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

QImage compose(const QImage &background, const DecodedTemplate &stamp, const TextPlaceholders::PageContext &page)
{
    QImage work = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (work.isNull())
        return work;
    const QImage picture = stamp.behindContent() ? work : QImage();
    if (stamp.behindContent())
        work.fill(Qt::white);
    const DecodedTemplate drawn = stamp.forPage(page);
    const QSizeF frame(work.width(), work.height());
    QPainter painter(&work);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.save();
    // Origin at the lower left, y up, as on a PDF page.
    painter.translate(0, work.height());
    painter.scale(1, -1);
    drawText(painter, drawn, frame);
    drawPicture(painter, drawn, frame);
    painter.restore();
    if (!picture.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.drawImage(0, 0, picture);
    }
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
    const DecodedTemplate stamp(TemplateValues::loadRecord(tempConfFile));
    TextPlaceholders::PageContext page = TextPlaceholders::samplePage();
    // The file is only opened for a text that counts its pages.
    if (!srcFilePathName.isEmpty() && stamp.hasPagePlaceholders())
        page = TextPlaceholders::PageContext{1, PagePicture::pageCount(srcFilePathName).value_or(1),
                                             QFileInfo(srcFilePathName).fileName()};
    const QImage result = WatermarkRenderer::compose(background, stamp, page);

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
