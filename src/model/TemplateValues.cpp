/*
 * Converts between a record's dictionary and the members of TemplateValues, driven by two tables
 * that pair a key with a pointer to a member. Reading, writing and the list of canonical keys walk
 * the same tables, so a new value needs a row there and no further code here. readRecord loads a
 * file, maps it and then rewrites the text. loadRecord builds on it and replaces a failure by the
 * set of an empty dictionary.
 */
#include "model/TemplateValues.h"

#include "model/TextPlaceholders.h"
#include "model/ValueConversion.h"

namespace TemplateKeys {

const QStringList &canonicalKeys()
{
    // Built on the first call and shared afterwards; its order is the row order of fields().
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
    // Row order is the canonical key order. The rows hold addresses, so the key strings must live
    // as long as the table. The array's size has to match the rows: with a size too large the
    // spare rows would hold null pointers, which canonicalKeys and the conversions dereference.
    static const std::array<Field, 26> table{{
        {&textKey, &T::text},
        {&textFontKey, &T::textFont},
        {&textColorKey, &T::textColor},
        {&locationKey, &T::location},
        {&offsetHKey, &T::offsetH},
        {&offsetVKey, &T::offsetV},
        {&rotationKey, &T::rotation},
        {&transparencyKey, &T::transparency},
        {&addShadowKey, &T::addShadow},
        {&shadowHKey, &T::shadowH},
        {&shadowVKey, &T::shadowV},
        {&shadowBlurKey, &T::shadowBlur},
        {&shadowColorKey, &T::shadowColor},
        {&fillTextKey, &T::fillText},
        {&drawEdgeKey, &T::drawEdge},
        {&edgeColorKey, &T::edgeColor},
        {&edgeThicknessKey, &T::edgeThickness},
        {&coverPageKey, &T::coverPage},
        {&picturePathKey, &T::picturePath},
        {&pictureLocationKey, &T::pictureLocation},
        {&pictureOffsetHKey, &T::pictureOffsetH},
        {&pictureOffsetVKey, &T::pictureOffsetV},
        {&pictureRotationKey, &T::pictureRotation},
        {&pictureTransparencyKey, &T::pictureTransparency},
        {&pictureWidthKey, &T::pictureWidth},
        {&pictureHeightKey, &T::pictureHeight},
    }};
    return table;
}

const std::array<TemplateValues::Field, 3> &TemplateValues::optionalFields()
{
    using namespace TemplateKeys;
    using T = TemplateValues;
    // Kept apart from the 26 because these keys are not part of canonicalKeys and may be absent
    // from a written record.
    static const std::array<Field, 3> table{{
        {&behindContentKey, &T::behindContent},
        {&layerUsageKey, &T::layerUsage},
        {&watermarkLayerKey, &T::watermarkLayer},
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
    // These go in even when their value is null, so the dictionary has all 26 keys.
    for (const Field &field : fields())
        dictionary.insert(*field.key, this->*field.value);
    // A null value means the key was not set, and leaving it out keeps a record without these keys
    // free of them after a read and a write.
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
    const QVariant text = values.text;
    // A null text stays null and is not converted, so a missing text remains distinct from an
    // empty one. Only this path runs withDates; fromDictionary keeps the text as stored, so use
    // that one where the placeholders must survive a save.
    values.text =
        text.isNull() ? QVariant() : QVariant(TextPlaceholders::withDates(ValueConversion::stringValue(text)));
    return values;
}

TemplateValues TemplateValues::loadRecord(const QString &recordPath)
{
    Result<TemplateValues> values = readRecord(recordPath);
    // The reason for a failure is dropped here; callers that have to report it need readRecord.
    return values ? std::move(*values) : fromDictionary({});
}
