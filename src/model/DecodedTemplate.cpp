#include "model/DecodedTemplate.h"

#include "model/ValueConversion.h"
#include "platform/KeyedArchive.h"
#include "util/GlobalFuncs.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {

using namespace ValueConversion;

QColor decodedColor(const QVariant &archive)
{
    const auto color = KeyedArchive::unarchiveColor(archive.toByteArray());
    if (!color)
        return QColor(0, 0, 0);
    return QColor::fromRgbF(float(color->red), float(color->green), float(color->blue), float(color->alpha));
}

TextStyle textStyle(const TemplateValues &values)
{
    TextStyle style;
    style.text = stringValue(values.strTextDicVal);
    const auto archived = KeyedArchive::unarchiveFont(values.dataFontDicVal.toByteArray());
    if (archived) {
        const FontCatalog::Resolved resolved =
            FontCatalog::fontForPostScriptName(archived->postScriptName, archived->pointSize);
        style.font = resolved.font;
        style.fontSubstituted = !resolved.exact;
    } else {
        style.fontFailure =
            QCoreApplication::translate("DecodedTemplate", "The text font cannot be read: %1").arg(archived.reason());
    }
    style.fillColor = decodedColor(values.dataColorDicVal);
    style.edgeColor = decodedColor(values.dataEdgeColorDicVal);
    style.shadowColor = decodedColor(values.dataShadowColorDicVal);
    style.alpha = realValue(values.dTransparencyDicVal);
    style.fillText = boolValue(values.bFillTextDicVal);
    style.drawEdge = boolValue(values.bDrawEdge);
    style.edgeWidth = integerPart(values.nEdgeLineThickness);
    style.addShadow = boolValue(values.bAddShadowDicVal);
    style.shadowOffset = QPointF(realValue(values.nShadowHDicVal), realValue(values.nShadowVDicVal));
    style.shadowStep = QPoint(integerPart(values.nShadowHDicVal), integerPart(values.nShadowVDicVal));
    const double blur = realValue(values.nShadowBRDicVal);
    style.shadowBlur = std::isfinite(blur) ? std::clamp(blur, 0.0, TextStyle::maximumShadowBlur) : 0.0;
    if (style.font)
        style.line = FontCatalog::layOutLine(*style.font, style.text);
    return style;
}

} // namespace

DecodedTemplate::DecodedTemplate(const TemplateValues &values)
    : m_stored(values)
    , m_text(textStyle(values))
    , m_textPosition{integerPart(values.nLocationDicVal), integerPart(values.nOffsetHDicVal),
                     integerPart(values.nOffsetVDicVal), integerPart(values.dRotationDicVal)}
    , m_coverImage(boolValue(values.bCoverImage))
{
    m_picture.path = stringValue(values.strImgPathDicVal);
    m_picture.exists = !m_picture.path.isEmpty() && GlobalFuncs::fileExist(m_picture.path);
    m_picture.position = {integerPart(values.nImgLocationDicVal), integerPart(values.nImgLocationHDicVal),
                          integerPart(values.nImgLocationVDicVal), integerPart(values.nImgRotationDicVal)};
    m_picture.alpha = realValue(values.dImgTransparencyDicVal);
    m_picture.width = integerPart(values.nImgNewWidthDicVal);
    m_picture.height = integerPart(values.nImgNewHeightDicVal);
}

DecodedTemplate DecodedTemplate::fromRecord(const QString &recordPath)
{
    return DecodedTemplate(TemplateValues::loadRecord(recordPath));
}

QPointF DecodedTemplate::textOriginInStamp() const
{
    const QPoint shadow = m_text.shadowStep;
    return QPointF(shadow.x() < 0 ? -double(shadow.x()) : 0, shadow.y() < 0 ? -double(shadow.y()) : 0);
}
