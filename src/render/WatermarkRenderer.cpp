#include "render/WatermarkRenderer.h"

#include "model/BatesNumbering.h"
#include "model/Placement.h"
#include "platform/PrivateTempFolder.h"
#include "render/PagePicture.h"
#include "render/PictureCache.h"
#include "stamp/document/ScratchPicture.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/document/TextDrawing.h"
#include "util/AtomicFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace WatermarkRenderer {
namespace {

// Every tile of a pass is the same drawing moved by whole pixels: one tile is
// drawn with its shadow into a picture of its own, laid along one row, and
// that row laid at every row's place. Source-over being associative, that
// shows what drawing tile after tile shows, without shaping, shadowing and
// blurring each again. The painter is in compose's frame: one unit a point,
// y up.
void drawTiles(QPainter &painter, const TextStyle &style, const TextDrawing::Options &options, int degrees,
               const Placement::Tiles &tiles)
{
    if (tiles.rows <= 0 || tiles.cols <= 0)
        return;
    // The painter may draw a large page smaller, the same in both directions;
    // the steps are then rounded to whole pixels.
    const QTransform toDevice = painter.deviceTransform();
    Q_ASSERT(toDevice.type() <= QTransform::TxScale && std::abs(toDevice.m11()) == std::abs(toDevice.m22()));
    const double scale = std::abs(toDevice.m11());
    const auto pixelsAlong = [scale](int steps, double step) {
        return int(std::lround(steps * step * scale));
    };
    const QTransform tileToDevice = Placement::turnedAt(QPointF(), degrees) * toDevice;
    const QRect page(QPoint(), QSize(painter.device()->width(), painter.device()->height()));
    // Every tile's fill, then every tile's outline.
    for (const bool fill : {true, false}) {
        TextDrawing::Options pass = options;
        pass.fillPass = fill;
        pass.outlinePass = !fill;
        const QRectF area = TextDrawing::coveredArea(style, pass, 1);
        if (area.isEmpty())
            continue;
        // Antialiased edges reach into the next pixel.
        const QRect pixels = tileToDevice.mapRect(area).toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage tile = ScratchPicture::make(pixels.size());
        tile.fill(Qt::transparent);
        {
            QPainter tilePainter(&tile);
            tilePainter.setRenderHints(painter.renderHints());
            // The opacity goes to every shape as it is drawn, shadows and text
            // apart, and the tiles are then laid fully opaque.
            tilePainter.setOpacity(painter.opacity());
            tilePainter.setTransform(tileToDevice * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
            TextDrawing::drawText(tilePainter, style, pass);
        }
        // One row, as far as it lies across the page.
        const QRect rowArea = QRect(pixels.left(), pixels.top(),
                                    pixels.width() + pixelsAlong(tiles.cols - 1, tiles.colStep), pixels.height())
                                  .intersected(QRect(page.left(), pixels.top(), page.width(), pixels.height()));
        if (rowArea.isEmpty())
            continue;
        QImage row = ScratchPicture::make(rowArea.size());
        row.fill(Qt::transparent);
        {
            QPainter rowPainter(&row);
            for (int col = 0; col < tiles.cols; ++col)
                rowPainter.drawImage(QPoint(pixels.left() - rowArea.left() + pixelsAlong(col, tiles.colStep), 0), tile);
        }
        painter.save();
        painter.resetTransform();
        painter.setOpacity(1);
        for (int r = 0; r < tiles.rows; ++r) {
            // Rows run downwards on the picture.
            const QRect at = rowArea.translated(0, -pixelsAlong(r, tiles.rowStep));
            if (page.intersects(at))
                painter.drawImage(at.topLeft(), row);
        }
        painter.restore();
    }
}

void drawText(QPainter &painter, const DecodedTemplate &stamp, QSizeF frame)
{
    const TextStyle &style = stamp.text();
    if (!style.font || style.text.isEmpty() || (!style.fillText && !style.drawEdge))
        return;
    const StampPosition &position = stamp.textPosition();
    const int degrees = position.rotation;
    const QSizeF box = style.box();

    TextDrawing::Options options;
    // The shadow is part of the stamp: it turns with the text, as in the output.
    options.shadowOffset = style.shadowOffset;
    // A wide blur done coarsely looks the same on a picture, many times faster.
    options.coarseBlurredShadow = true;

    if (stamp.coverImage()) {
        drawTiles(painter, style, options, degrees, Placement::coverTiles(frame, box));
        return;
    }
    const auto anchor = Placement::textAnchor(position.location, frame, box, position.offsetH, position.offsetV);
    painter.save();
    // The very transform the PDF output writes for this stamp.
    painter.setTransform(Placement::turnedAt(anchor.value_or(Placement::unplacedCorner), degrees), true);
    TextDrawing::drawText(painter, style, options);
    painter.restore();
}

// Why a picture cannot be drawn, or nothing once it is.
QString drawPicture(QPainter &painter, const DecodedTemplate &stamp, QSizeF frame)
{
    const PictureStyle &style = stamp.picture();
    if (!stamp.hasPicture())
        return {};
    const int width = style.width;
    const int height = style.height;
    // One unit is one pixel here: decoded at the size it is drawn, a large
    // photo costs the preview no more than the pixels it shows. A picture
    // that cannot be read says so before its size is looked at: a path typed
    // by hand keeps the size of none, 0 by 0.
    const Result<QImage> picture = PictureCache::shared().load(style.path, QSize(width, height));
    if (!picture)
        return picture.reason();
    if (const Done drawable = StampGeneration::pictureSizeIsDrawable(style); !drawable)
        return drawable.reason();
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
    return {};
}

} // namespace

QImage compose(const QImage &background, const DecodedTemplate &stamp, const TextPlaceholders::PageContext &page,
               QString *pictureProblem)
{
    QImage work = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (work.isNull())
        return work;
    // A large page comes drawn smaller: the stamp is placed in points and
    // drawn at the page's pixels per point.
    const double pixelsPerPoint = background.devicePixelRatio();
    work.setDevicePixelRatio(1);
    const QImage picture = stamp.behindContent() ? work : QImage();
    if (stamp.behindContent())
        work.fill(Qt::white);
    const DecodedTemplate drawn = stamp.forPage(page);
    const QSizeF frame = QSizeF(work.size()) / pixelsPerPoint;
    QPainter painter(&work);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.save();
    // Origin at the lower left, y up, as on a PDF page.
    painter.translate(0, work.height());
    painter.scale(pixelsPerPoint, -pixelsPerPoint);
    drawText(painter, drawn, frame);
    const QString problem = drawPicture(painter, drawn, frame);
    if (pictureProblem)
        *pictureProblem = problem;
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

QString layerNote(const DecodedTemplate &stamp)
{
    if (!stamp.isRemovable())
        return {};
    switch (stamp.layerUsage()) {
    case LayerUsage::PrintOnly:
        return QCoreApplication::translate("WatermarkRenderer",
                                           "Printed only: viewers do not show this watermark on screen.");
    case LayerUsage::ViewOnly:
        return QCoreApplication::translate("WatermarkRenderer", "Shown on screen only: this watermark is not printed.");
    case LayerUsage::ViewAndPrint: break;
    }
    return {};
}

QString pictureNote(const QString &problem)
{
    if (problem.isEmpty())
        return {};
    return QCoreApplication::translate("WatermarkRenderer", "The picture cannot be drawn: %1").arg(problem);
}
} // namespace WatermarkRenderer

QString DrawnWatermark::note() const
{
    QStringList lines;
    for (const QString &line : {pictureNote, layerNote})
        if (!line.isEmpty())
            lines << line;
    return lines.join(QLatin1Char('\n'));
}

DrawnWatermark drawWatermark(const QImage &background, bool intoView, const QRectF &inRect, bool forPreview,
                             const QString &sourcePath, const QString &recordPath, QPainter *destination,
                             int pageNumber, const QByteArray &password, const std::function<QString()> &batesNumber)
{
    const DecodedTemplate stamp(TemplateValues::loadRecord(recordPath));
    TextPlaceholders::PageContext page = TextPlaceholders::samplePage();
    // The file is only opened for a text that counts its pages.
    if (!sourcePath.isEmpty() && stamp.hasPagePlaceholders())
        page =
            TextPlaceholders::PageContext{pageNumber, PagePicture::pageCount(sourcePath, password).value_or(pageNumber),
                                          QFileInfo(sourcePath).fileName(),
                                          !stamp.hasBatesNumber() ? QString()
                                          : batesNumber           ? batesNumber()
                                                                  : BatesNumbering().numberAt(0)};
    QString pictureProblem;
    const QImage result = WatermarkRenderer::compose(background, stamp, page, &pictureProblem);

    if (intoView) {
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
    return DrawnWatermark{result, stamp.stored(), WatermarkRenderer::layerNote(stamp),
                          WatermarkRenderer::pictureNote(pictureProblem)};
}
