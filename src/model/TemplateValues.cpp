#include "model/TemplateValues.h"

#include "model/TextPlaceholders.h"
#include "model/ValueConversion.h"

namespace TemplateKeys {

const QStringList &confDictKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const TemplateValues::Field &field : TemplateValues::fields())
            list.append(*field.key);
        return list;
    }();
    return keys;
}

} // namespace TemplateKeys

const std::array<TemplateValues::Field, 26> &TemplateValues::fields()
{
    using namespace TemplateKeys;
    using T = TemplateValues;
    static const std::array<Field, 26> table{{
        {&textDicKey, &T::strTextDicVal},
        {&textFontDicKey, &T::dataFontDicVal},
        {&textColorDicKey, &T::dataColorDicVal},
        {&locationDicKey, &T::nLocationDicVal},
        {&offsetHDicKey, &T::nOffsetHDicVal},
        {&offsetVDicKey, &T::nOffsetVDicVal},
        {&rotationDicKey, &T::dRotationDicVal},
        {&transparencyDicKey, &T::dTransparencyDicVal},
        {&addShadowDicKey, &T::bAddShadowDicVal},
        {&shadowHDicKey, &T::nShadowHDicVal},
        {&shadowVDicKey, &T::nShadowVDicVal},
        {&shadowBRDicKey, &T::nShadowBRDicVal},
        {&shadowColorDicKey, &T::dataShadowColorDicVal},
        {&fillTextDicKey, &T::bFillTextDicVal},
        {&drawEdgeDicKey, &T::bDrawEdge},
        {&edgeColorDicKey, &T::dataEdgeColorDicVal},
        {&edgeLineThicknessDicKey, &T::nEdgeLineThickness},
        {&coverImageDicKey, &T::bCoverImage},
        {&imgPathDicKey, &T::strImgPathDicVal},
        {&imgLocationDicKey, &T::nImgLocationDicVal},
        {&imgLocationHDicKey, &T::nImgLocationHDicVal},
        {&imgLocationVDicKey, &T::nImgLocationVDicVal},
        {&imgRotationDicKey, &T::nImgRotationDicVal},
        {&imgTransparencyDicKey, &T::dImgTransparencyDicVal},
        {&imgNewWidthDicKey, &T::nImgNewWidthDicVal},
        {&imgNewHeightDicKey, &T::nImgNewHeightDicVal},
    }};
    return table;
}

const std::array<TemplateValues::Field, 2> &TemplateValues::optionalFields()
{
    using namespace TemplateKeys;
    using T = TemplateValues;
    static const std::array<Field, 2> table{{
        {&behindContentDicKey, &T::bBehindContentDicVal},
        {&layerUsageDicKey, &T::nLayerUsageDicVal},
    }};
    return table;
}

TemplateValues TemplateValues::fromDictionary(const PlistDictionary &dictionary)
{
    TemplateValues values;
    for (const Field &field : fields())
        values.*field.value = dictionary.value(*field.key);
    for (const Field &field : optionalFields())
        values.*field.value = dictionary.value(*field.key);
    return values;
}

PlistDictionary TemplateValues::toDictionary() const
{
    PlistDictionary dictionary;
    for (const Field &field : fields())
        dictionary.insert(*field.key, this->*field.value);
    for (const Field &field : optionalFields())
        if (!(this->*field.value).isNull())
            dictionary.insert(*field.key, this->*field.value);
    return dictionary;
}

Result<TemplateValues> TemplateValues::readRecord(const QString &recordPath)
{
    const Result<PlistDictionary> dictionary = PropertyList::loadDictionary(recordPath);
    if (!dictionary)
        return dictionary.failure();
    TemplateValues values = fromDictionary(*dictionary);
    const QVariant text = values.strTextDicVal;
    values.strTextDicVal =
        text.isNull() ? QVariant() : QVariant(TextPlaceholders::textWithFormated(ValueConversion::stringValue(text)));
    return values;
}

TemplateValues TemplateValues::loadRecord(const QString &recordPath)
{
    Result<TemplateValues> values = readRecord(recordPath);
    return values ? std::move(*values) : fromDictionary({});
}
