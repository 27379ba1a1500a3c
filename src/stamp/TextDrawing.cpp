#include "stamp/TextDrawing.h"

#include "platform/FontCatalog.h"
#include "stamp/ShadowBlur.h"

#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <cmath>

namespace TextDrawing {
namespace {

enum class Pass { Fill, Outline };
// Shadows are drawn as shapes, never as text, so the text is found once
// when the output is searched.
enum class Form { Text, Shape };

// Draws the pass's shape in brush/pen colour color, in the y-up frame.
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

// Draws the pass's shape in colour color, in the y-up frame. The fill pass
// is real text (searchable in PDF output); the outline pass strokes the
// glyph outlines.
void drawShape(QPainter &painter, const TextStyle &style, Pass pass, const QColor &color, GlyphPaths *glyphPaths,
               Form form = Form::Text)
{
    const FontCatalog::LaidOutLine &line = style.line;
    // Glyph rows run downwards: flip, and put the baseline descent above the box's bottom.
    const QPointF origin(0, -line.descent - line.baseline);
    painter.save();
    painter.scale(1, -1);
    if (pass == Pass::Fill && form == Form::Text) {
        painter.setPen(color);
        for (const QGlyphRun &run : line.runs)
            painter.drawGlyphRun(origin, run);
    } else if (pass == Pass::Fill) {
        painter.fillPath(outlinePath(line, origin, glyphPaths), color);
    } else {
        QPen pen(color, style.edgeWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(outlinePath(line, origin, glyphPaths), pen);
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

void drawShadow(QPainter &painter, const TextStyle &style, Pass pass, const Options &options)
{
    if (style.shadowBlur <= 0) {
        painter.save();
        painter.translate(options.shadowOffset);
        drawShape(painter, style, pass, style.shadowColor, options.glyphPaths, Form::Shape);
        painter.restore();
        return;
    }

    const QTransform device = painter.deviceTransform();
    const double deviceScale = std::sqrt(std::abs(device.determinant()));
    const double sigma = style.shadowBlur / 2.0;
    QRectF area = shapeBounds(style, pass).adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
    if (area.isEmpty())
        return;
    // A large shadow is rasterised more coarsely rather than dropped or
    // allowed to take gigabytes; blurred, the difference does not show.
    constexpr double maximumSide = 8192;
    constexpr double maximumPixels = 4096.0 * 4096.0;
    const double scale =
        std::min({std::max(options.minimumShadowResolution, deviceScale), maximumSide / area.width(),
                  maximumSide / area.height(), std::sqrt(maximumPixels / (area.width() * area.height()))});

    const QSize pixels(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
    if (pixels.isEmpty())
        return;
    QImage coverage(pixels, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QPainter raster(&coverage);
        raster.setRenderHint(QPainter::Antialiasing);
        raster.setRenderHint(QPainter::TextAntialiasing);
        // Image rows run downwards: map the y-up area onto the picture.
        raster.scale(scale, -scale);
        raster.translate(-area.left(), -area.bottom());
        drawShape(raster, style, pass, Qt::black, options.glyphPaths, Form::Shape);
    }
    const QImage shadow = ShadowBlur::blurred(coverage, sigma * scale, style.shadowColor);

    painter.save();
    painter.translate(area.left() + options.shadowOffset.x(), area.bottom() + options.shadowOffset.y());
    painter.scale(1.0 / scale, -1.0 / scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), shadow);
    painter.restore();
}

void drawPass(QPainter &painter, const TextStyle &style, Pass pass, const Options &options)
{
    if (style.addShadow && options.shadows)
        drawShadow(painter, style, pass, options);
    if (options.shapes)
        drawShape(painter, style, pass, pass == Pass::Fill ? style.fillColor : style.edgeColor, options.glyphPaths);
}

} // namespace

QPainterPath GlyphPaths::path(const QRawFont &font, quint32 glyph)
{
    const QString key =
        QStringLiteral("%1\n%2\n%3\n%4").arg(font.familyName(), font.styleName()).arg(font.pixelSize()).arg(glyph);
    auto found = m_paths.constFind(key);
    if (found == m_paths.cend())
        found = m_paths.insert(key, font.pathForGlyph(glyph));
    return *found;
}

void drawTextWithATSUI(QPainter &painter, const TextStyle &style, const Options &options)
{
    if (!style.font || style.text.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(painter.opacity() * std::clamp(style.alpha, 0.0, 1.0));
    if (style.fillText && options.fillPass)
        drawPass(painter, style, Pass::Fill, options);
    if (style.drawEdge && options.outlinePass)
        drawPass(painter, style, Pass::Outline, options);
    if (options.keepTextSearchable && style.drawEdge && !style.fillText && options.outlinePass && options.shapes)
        drawShape(painter, style, Pass::Fill, Qt::transparent, options.glyphPaths);
    painter.restore();
}

} // namespace TextDrawing
