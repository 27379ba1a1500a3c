#pragma once

#include "model/TextStyle.h"

#include <QHash>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <utility>

class QPainter;

// Drawing a template's text line on any paint device: the stamp documents
// (QPdfWriter) and the previews (QImage) share this code, so they cannot
// drift apart.
namespace TextDrawing {

// Glyph outlines once made, for drawing many texts of one template: making
// one asks the font engine to load and hint the glyph anew each time.
class GlyphPaths
{
public:
    QPainterPath path(const QRawFont &font, quint32 glyph);

private:
    QHash<std::pair<QRawFont, quint32>, QPainterPath> m_paths;
};

struct Options
{
    // Which passes to draw; a page covered with tiles draws every tile's
    // fill before any tile's outline.
    bool fillPass = true;
    bool outlinePass = true;
    // Within a pass, its shadow and its shape: a text drawn glyph by glyph
    // draws every glyph's shadow before any glyph's shape, as the whole line
    // does.
    bool shadows = true;
    bool shapes = true;
    // The shadow offset in the painter's current frame, which is the text's
    // own: the shadow is part of the stamp and turns with the text, in the
    // output and the previews alike.
    QPointF shadowOffset;
    // Pixels per unit at least for a blurred shadow (PDF output wants a fine
    // raster; a preview draws at its own resolution).
    double minimumShadowResolution = 1;
    // A wide blur may be done on a grid a few blocks to its sigma and the
    // shadow enlarged straight into the device's pixels: the same picture
    // within a level or two, in a fraction of the time. For raster devices
    // only; PDF output keeps its fine raster.
    bool coarseBlurredShadow = false;
    // Outline-only text is drawn as paths; this adds the text itself,
    // invisible, so PDF output can still be searched and copied from.
    bool keepTextSearchable = false;
    // Where outlines are kept between calls; none: made afresh.
    GlyphPaths *glyphPaths = nullptr;
};

// Draws the text with the lower left corner of its box at the origin of the
// painter's current frame, which must have y pointing up: the fill pass,
// then the outline pass, each with its shadow when the style asks, all with
// the style's alpha. The painter's state is left as it was.
void drawText(QPainter &painter, const TextStyle &style, const Options &options);

// What drawText with these options can cover, shadows included, in
// the painter's frame, when the device has deviceScale pixels to a unit of
// that frame. Empty when it draws nothing. It follows from the text's box,
// not its glyphs, so a box measured before (no font at hand) gives it too.
QRectF coveredArea(const TextStyle &style, const Options &options, double deviceScale);

} // namespace TextDrawing
