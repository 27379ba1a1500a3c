#include "stamp/document/TextDrawing.h"

#include "platform/FontCatalog.h"
#include "stamp/document/ScratchPicture.h"
#include "stamp/document/ShadowBlur.h"

#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <cmath>
#include <optional>

namespace TextDrawing {
namespace {

enum class Pass { Fill, Outline };
// Shadows are drawn as shapes, never as text, so the text is found once
// when the output is searched.
enum class Form { Text, Shape };

// The glyph outlines of the line, in the flipped frame of drawShape.
QPainterPath outlinePath(const FontCatalog::LaidOutLine &line, QPointF origin, GlyphPaths *glyphPaths)
{
    QPainterPath path;
    for (const QGlyphRun &run : line.runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            path.addPath((glyphPaths ? glyphPaths->path(font, glyphs.at(i)) : font.pathForGlyph(glyphs.at(i)))
                             .translated(origin + positions.at(i)));
    }
    return path;
}

// Where drawShape puts the line in its flipped frame: the baseline a descent
// above the box's bottom.
QPointF lineOrigin(const FontCatalog::LaidOutLine &line)
{
    return QPointF(0, -line.descent - line.baseline);
}

// The line's outlines, made at most once per drawing however many shadows
// and strokes need them: the font engine runs each glyph's hinting program
// again whenever an outline is asked of it.
class Outline
{
public:
    Outline(const FontCatalog::LaidOutLine &line, GlyphPaths *glyphPaths)
        : m_line(line)
        , m_glyphPaths(glyphPaths)
    {}
    const QPainterPath &path()
    {
        if (!m_path)
            m_path = outlinePath(m_line, lineOrigin(m_line), m_glyphPaths);
        return *m_path;
    }

private:
    const FontCatalog::LaidOutLine &m_line;
    GlyphPaths *m_glyphPaths;
    std::optional<QPainterPath> m_path;
};

// Draws the pass's shape in colour color, in the y-up frame. The fill pass
// is real text (searchable in PDF output); the outline pass strokes the
// glyph outlines.
void drawShape(QPainter &painter, const TextStyle &style, Pass pass, const QColor &color, Outline &outline,
               Form form = Form::Text)
{
    // Glyph rows run downwards.
    painter.save();
    painter.scale(1, -1);
    if (pass == Pass::Fill && form == Form::Text) {
        painter.setPen(color);
        for (const QGlyphRun &run : style.line.runs)
            painter.drawGlyphRun(lineOrigin(style.line), run);
    } else if (pass == Pass::Fill) {
        painter.fillPath(outline.path(), color);
    } else {
        QPen pen(color, style.edgeWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(outline.path(), pen);
    }
    painter.restore();
}

// The area a pass can cover, in the y-up frame, before blurring.
QRectF shapeBounds(const TextStyle &style, Pass pass)
{
    const QSizeF box = style.box();
    const double margin = (pass == Pass::Outline ? style.edgeWidth : 0) + 2;
    // Glyphs may reach past the advance and the line height (italics, accents).
    return QRectF(-margin - box.height() * 0.5, -margin, box.width() + box.height() + 2 * margin,
                  box.height() + 2 * margin);
}

// Where a blurred shadow is rasterised: the area it can reach before its
// offset, at scale pixels per unit in a picture of pixels (which may run a
// little past the area on the right and at the bottom). A wide blur is then
// done on a grid of blocks of coarseFactor pixels square.
struct ShadowRaster
{
    QRectF area;
    double scale = 1;
    QSize pixels;
    int coarseFactor = 1;

    // The area the blurred picture covers once drawn, before the offset.
    QRectF covered() const
    {
        return QRectF(area.left(), area.bottom() - pixels.height() / scale, pixels.width() / scale,
                      pixels.height() / scale);
    }
};

ShadowRaster shadowRaster(const TextStyle &style, Pass pass, const Options &options, double deviceScale)
{
    ShadowRaster raster;
    const double sigma = style.shadowBlur / 2.0;
    raster.area = shapeBounds(style, pass).adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
    if (raster.area.isEmpty())
        return raster;
    const QRectF &area = raster.area;
    // A large shadow is rasterised more coarsely rather than dropped or
    // allowed to take gigabytes; blurred, the difference does not show.
    constexpr double maximumSide = 8192;
    constexpr double maximumPixels = 4096.0 * 4096.0;
    raster.scale = std::min({std::max(options.minimumShadowResolution, deviceScale), maximumSide / area.width(),
                             maximumSide / area.height(), std::sqrt(maximumPixels / (area.width() * area.height()))});
    raster.pixels = QSize(int(std::ceil(area.width() * raster.scale)), int(std::ceil(area.height() * raster.scale)));
    // A blur has no detail finer than a part of its sigma: done with a few
    // blocks to a sigma and enlarged smoothly, it comes out the same.
    constexpr double blocksPerSigma = 4;
    if (options.coarseBlurredShadow)
        raster.coarseFactor = std::max(1, int(sigma * raster.scale / blocksPerSigma));
    return raster;
}

double scaleOf(const QTransform &transform)
{
    return std::sqrt(std::abs(transform.determinant()));
}

void drawShadow(QPainter &painter, const TextStyle &style, Pass pass, const Options &options, Outline &outline)
{
    if (style.shadowBlur <= 0) {
        painter.save();
        painter.translate(options.shadowOffset);
        drawShape(painter, style, pass, style.shadowColor, outline, Form::Shape);
        painter.restore();
        return;
    }

    const QTransform device = painter.deviceTransform();
    const ShadowRaster raster = shadowRaster(style, pass, options, scaleOf(device));
    if (raster.area.isEmpty() || raster.pixels.isEmpty() || !device.isInvertible())
        return;
    const QRectF &area = raster.area;
    const double scale = raster.scale;
    QImage coverage = ScratchPicture::make(raster.pixels);
    coverage.fill(Qt::transparent);
    {
        QPainter rasterPainter(&coverage);
        rasterPainter.setRenderHint(QPainter::Antialiasing);
        rasterPainter.setRenderHint(QPainter::TextAntialiasing);
        // Image rows run downwards: map the y-up area onto the picture.
        rasterPainter.scale(scale, -scale);
        rasterPainter.translate(-area.left(), -area.bottom());
        drawShape(rasterPainter, style, pass, Qt::black, outline, Form::Shape);
    }
    const double sigma = style.shadowBlur / 2.0 * scale;
    const int factor = raster.coarseFactor;
    // The picture's pixels (blocks of factor of them when coarse) onto the
    // painter's frame, the shadow's offset added.
    const QTransform rasterToFrame(factor / scale, 0, 0, -factor / scale, area.left() + options.shadowOffset.x(),
                                   area.bottom() + options.shadowOffset.y());
    if (factor == 1) {
        const QImage shadow = ShadowBlur::blurred(coverage, sigma, style.shadowColor);
        painter.save();
        painter.setTransform(rasterToFrame, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPointF(0, 0), shadow);
        painter.restore();
        return;
    }
    // Enlarged straight into the device's pixels, turned and moved as the
    // fine picture would be drawn, over the area it covers.
    const ShadowBlur::Plane plane = ShadowBlur::blurredCoarsely(coverage, sigma, factor);
    const QTransform rasterToDevice = rasterToFrame * device;
    const QRectF within(QPointF(), QSizeF(raster.pixels) / factor);
    const QRect target = rasterToDevice.mapRect(within).toAlignedRect().intersected(
        QRect(0, 0, painter.device()->width(), painter.device()->height()));
    if (target.isEmpty())
        return;
    const QImage shadow = ShadowBlur::resampled(plane, rasterToDevice.inverted(), target, within, style.shadowColor);
    painter.save();
    // Whatever the painter's window and viewport, one unit a device pixel.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    painter.drawImage(target.topLeft(), shadow);
    painter.restore();
}

void drawPass(QPainter &painter, const TextStyle &style, Pass pass, const Options &options, Outline &outline)
{
    if (style.addShadow && options.shadows)
        drawShadow(painter, style, pass, options, outline);
    if (options.shapes)
        drawShape(painter, style, pass, pass == Pass::Fill ? style.fillColor : style.edgeColor, outline);
}

bool drawsPass(const TextStyle &style, Pass pass, const Options &options)
{
    return pass == Pass::Fill ? style.fillText && options.fillPass : style.drawEdge && options.outlinePass;
}

} // namespace

QPainterPath GlyphPaths::path(const QRawFont &font, quint32 glyph)
{
    // The face by its engine (a raw font's names need not exist).
    const std::pair<QRawFont, quint32> key{font, glyph};
    auto found = m_paths.constFind(key);
    if (found == m_paths.cend())
        found = m_paths.insert(key, font.pathForGlyph(glyph));
    return *found;
}

QRectF coveredArea(const TextStyle &style, const Options &options, double deviceScale)
{
    QRectF covered;
    if (style.text.isEmpty() || style.box().isEmpty())
        return covered;
    for (const Pass pass : {Pass::Fill, Pass::Outline}) {
        if (!drawsPass(style, pass, options))
            continue;
        if (options.shapes)
            covered |= shapeBounds(style, pass);
        if (!style.addShadow || !options.shadows)
            continue;
        const QRectF shadow = style.shadowBlur <= 0 ? shapeBounds(style, pass)
                                                    : shadowRaster(style, pass, options, deviceScale).covered();
        covered |= shadow.translated(options.shadowOffset);
    }
    return covered;
}

void drawText(QPainter &painter, const TextStyle &style, const Options &options)
{
    if (!style.font || style.text.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(painter.opacity() * std::clamp(style.alpha, 0.0, 1.0));
    Outline outline(style.line, options.glyphPaths);
    for (const Pass pass : {Pass::Fill, Pass::Outline})
        if (drawsPass(style, pass, options))
            drawPass(painter, style, pass, options, outline);
    if (options.keepTextSearchable && style.drawEdge && !style.fillText && options.outlinePass && options.shapes)
        drawShape(painter, style, Pass::Fill, Qt::transparent, outline);
    painter.restore();
}

} // namespace TextDrawing
