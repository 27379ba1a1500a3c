#include "render/WatermarkRenderer.h"

#include "model/Placement.h"
#include "model/ValueConversion.h"
#include "platform/ImageLoader.h"
#include "platform/PrivateTempFolder.h"
#include "stamp/TextDrawing.h"
#include "stamp/TextStyle.h"
#include "util/GlobalFuncs.h"

#include <QPainter>
#include <QSaveFile>
#include <QTransform>
#include <cmath>

namespace WatermarkRenderer {
namespace {

using namespace ValueConversion;

// The angle as the output computes it: whole degrees, single precision.
double turnDegrees(const QVariant &value)
{
    const float radians = static_cast<float>(integerPart(value) * M_PI / 180.0);
    return radians * 180.0 / M_PI;
}

void drawText(QPainter &painter, const TemplateValues &values, QSizeF frame)
{
    const TextStyle style = TextStyle::fromTemplate(values);
    if (!style.font || style.text.isEmpty() || (!style.fillText && !style.drawEdge))
        return;
    const double degrees = turnDegrees(values.dRotationDicVal);
    const QSizeF box = style.box();

    TextDrawing::Options options;
    // The shadow keeps its direction on the picture whatever the text's turn.
    options.shadowOffset = QTransform().rotate(-degrees).map(style.shadowOffset);

    const auto drawAt = [&](QPointF corner, const TextDrawing::Options &passes) {
        painter.save();
        painter.translate(corner);
        painter.rotate(degrees);
        TextDrawing::drawTextWithATSUI(painter, style, passes);
        painter.restore();
    };

    if (!boolValue(values.bCoverImage)) {
        const auto anchor =
            Placement::textAnchor(integerPart(values.nLocationDicVal), frame, box, integerPart(values.nOffsetHDicVal),
                                  integerPart(values.nOffsetVDicVal));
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

void drawPicture(QPainter &painter, const TemplateValues &values, QSizeF frame)
{
    const QString path = stringValue(values.strImgPathDicVal);
    if (path.isEmpty() || !GlobalFuncs::fileExist(path))
        return;
    const int width = integerPart(values.nImgNewWidthDicVal);
    const int height = integerPart(values.nImgNewHeightDicVal);
    if (width <= 0 || height <= 0)
        return;
    const QImage picture = ImageLoader::load(path);
    if (picture.isNull())
        return;
    const auto anchor =
        Placement::pictureAnchor(integerPart(values.nImgLocationDicVal), frame, width, height,
                                 integerPart(values.nImgLocationHDicVal), integerPart(values.nImgLocationVDicVal));
    painter.save();
    painter.translate(anchor.value_or(Placement::unplacedCorner));
    painter.rotate(turnDegrees(values.nImgRotationDicVal));
    painter.setOpacity(std::clamp(realValue(values.dImgTransparencyDicVal), 0.0, 1.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Picture rows run downwards.
    painter.scale(1, -1);
    painter.drawImage(QRectF(0, -height, width, height), picture);
    painter.restore();
}

} // namespace

QImage compose(const QImage &background, const TemplateValues &values)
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
    drawText(painter, values, frame);
    drawPicture(painter, values, frame);
    painter.end();
    return work;
}

QString previewFilePath()
{
    return QStringLiteral("%1/%2.jpg").arg(PrivateTempFolder::path(), QStringLiteral(".corvane_preview"));
}

} // namespace WatermarkRenderer

QImage DrawWatermark(const QImage &background, bool bForView, const QRectF &inRect, bool forPreview,
                     const QString &srcFilePathName, const QString &tempConfFile, QPainter *destination)
{
    Q_UNUSED(srcFilePathName);
    TemplateValues &current = TemplateValues::current();
    current = TemplateValues::loadRecord(tempConfFile);
    const QImage result = WatermarkRenderer::compose(background, current);

    if (bForView) {
        if (destination)
            destination->drawImage(inRect, result);
    } else if (forPreview) {
        QSaveFile file(WatermarkRenderer::previewFilePath());
        if (file.open(QIODevice::WriteOnly) && result.convertToFormat(QImage::Format_RGB32).save(&file, "JPG"))
            file.commit();
    }
    return result;
}
