/*
 * Converts a template's loosely typed stored values once into the plain members that placing a
 * stamp reads, without looking up a font. The private constructor does the conversion for both
 * ways of building a template. withDrawnText then adds the box and area known from an earlier
 * drawing and leaves m_text null, which is how text() knows to build a style without a font.
 */
#include "model/DecodedTemplate.h"

#include "model/ValueConversion.h"

namespace {

using namespace ValueConversion;

LayerUsage storedLayerUsage(const QVariant &stored)
{
    // Casting the number straight to the enum would let unknown values through; here a stored 7
    // ends in the default, ViewAndPrint.
    switch (integerPart(stored)) {
    case int(LayerUsage::PrintOnly): return LayerUsage::PrintOnly;
    case int(LayerUsage::ViewOnly): return LayerUsage::ViewOnly;
    default: return LayerUsage::ViewAndPrint;
    }
}

} // namespace

DecodedTemplate DecodedTemplate::withDrawnText(const TemplateValues &values, QSizeF textBox, QRectF textArea)
{
    DecodedTemplate drawn(values, Unresolved{});
    drawn.m_textBox = textBox;
    drawn.m_drawnArea = textArea;
    return drawn;
}

DecodedTemplate::DecodedTemplate(const TemplateValues &values, Unresolved)
    : m_stored(values)
    , m_textString(stringValue(values.text))
    , m_textPosition{integerPart(values.location), integerPart(values.offsetH), integerPart(values.offsetV),
                     wholeDegrees(values.rotation)}
    , m_coverImage(boolValue(values.coverPage))
    , m_behindContent(boolValue(values.behindContent))
    , m_layerUsage(storedLayerUsage(values.layerUsage))
    , m_removable(boolValue(values.watermarkLayer))
{
    m_picture.path = stringValue(values.picturePath);
    m_picture.position = {integerPart(values.pictureLocation), integerPart(values.pictureOffsetH),
                          integerPart(values.pictureOffsetV), wholeDegrees(values.pictureRotation)};
    m_picture.alpha = realValue(values.pictureTransparency);
    m_picture.width = integerPart(values.pictureWidth);
    m_picture.height = integerPart(values.pictureHeight);
}
