/*
 * Gathers a template's loosely typed values into the one TextStyle that text drawing works from.
 * Colours and the font come out of keyed archives, the rest through the value conversions. The
 * line is laid out last, because it needs both the font and the text.
 */
#include "stamp/TextStyle.h"

#include "model/ValueConversion.h"
#include "platform/KeyedArchive.h"

#include <QFontMetricsF>

namespace {

using namespace ValueConversion;

QColor decodedColor(const QVariant &archive)
{
    const auto color = KeyedArchive::unarchiveColor(archive.toByteArray());
    // An archive that cannot be decoded gives opaque black, so a colour is always set.
    if (!color)
        return QColor(0, 0, 0);
    return QColor::fromRgbF(float(color.value->red), float(color.value->green), float(color.value->blue),
                            float(color.value->alpha));
}

} // namespace

TextStyle TextStyle::fromTemplate(const TemplateValues &values)
{
    TextStyle style;
    style.text = stringValue(values.strTextDicVal);
    const auto archived = KeyedArchive::unarchiveFont(values.dataFontDicVal.toByteArray());
    // Without a readable archive the font stays unset, the layout below is skipped and nothing is
    // drawn.
    if (archived)
        style.font = FontCatalog::fontForPostScriptName(archived.value->postScriptName, archived.value->pointSize).font;
    style.fillColor = decodedColor(values.dataColorDicVal);
    style.edgeColor = decodedColor(values.dataEdgeColorDicVal);
    style.shadowColor = decodedColor(values.dataShadowColorDicVal);
    // Applies on top of each colour's own alpha; drawTextWithATSUI limits it to 0 to 1.
    style.alpha = realValue(values.dTransparencyDicVal);
    style.fillText = boolValue(values.bFillTextDicVal);
    style.drawEdge = boolValue(values.bDrawEdge);
    style.edgeWidth = integerPart(values.nEdgeLineThickness);
    style.addShadow = boolValue(values.bAddShadowDicVal);
    style.shadowOffset = QPointF(realValue(values.nShadowHDicVal), realValue(values.nShadowVDicVal));
    // drawShadow uses half of this as the Gaussian's sigma; zero or less gives a hard-edged
    // shadow.
    style.shadowBlur = realValue(values.nShadowBRDicVal);
    if (style.font)
        style.line = FontCatalog::layOutLine(*style.font, style.text);
    return style;
}
