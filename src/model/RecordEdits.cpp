/*
 * Turns what the user types or picks into record values of the right kind. Fonts pass through
 * parseFontSize and typedFont, or chosenFont, before setFont archives them; numbers go through the
 * three small setters, which fix whether a key holds a real or an integer. Functions that can
 * refuse input check it before the first write, so a refusal leaves the record untouched.
 */
#include "model/RecordEdits.h"

#include "model/EditedRecord.h"
#include "platform/FontCatalog.h"

#include <QFont>
#include <cmath>

using namespace TemplateKeys;

namespace RecordEdits {

const PlacementKeys textPlacement{locationKey, offsetHKey, offsetVKey};
const PlacementKeys picturePlacement{pictureLocationKey, pictureOffsetHKey, pictureOffsetVKey};

KeyedArchive::Font defaultFont()
{
    return {QStringLiteral("Tahoma"), 13};
}

KeyedArchive::Font currentFont(const EditedRecord &record)
{
    const Result<KeyedArchive::Font> font = KeyedArchive::unarchiveFont(record.value(textFontKey).toByteArray());
    // The empty name is what typedFont tests to fall back on the default font.
    return font ? *font : KeyedArchive::Font{QString(), 0};
}

std::optional<double> parseFontSize(const QString &typed, const QLocale &locale)
{
    const QString text = typed.trimmed();
    bool isNumber = false;
    double size = locale.toDouble(text, &isNumber);
    // Under a German locale "12,5" is read by the first try, while "12.5" fails there and is read
    // here in C notation.
    if (!isNumber)
        size = text.toDouble(&isNumber);
    // NaN would pass both comparisons, so only the finite check stops it.
    if (!isNumber || !std::isfinite(size) || size <= 0 || size > largestFontSize)
        return std::nullopt;
    return size;
}

KeyedArchive::Font typedFont(const QString &typedName, double size, const KeyedArchive::Font &current)
{
    QString name = typedName.trimmed();
    if (name.isEmpty())
        name = current.postScriptName.isEmpty() ? defaultFont().postScriptName : current.postScriptName;
    return {name, size};
}

KeyedArchive::Font chosenFont(const QFont &chosen)
{
    QString name = FontCatalog::postScriptNameOf(chosen);
    if (name.isEmpty())
        name = chosen.family().remove(QLatin1Char(' '));
    // A font sized in pixels reports a point size of -1 and gets the default size.
    return {name, chosen.pointSizeF() > 0 ? chosen.pointSizeF() : defaultFont().pointSize};
}

void setFont(EditedRecord &record, const KeyedArchive::Font &font)
{
    record.set(textFontKey, KeyedArchive::archiveFont({font.postScriptName, font.pointSize, 16}));
}

void setFloat(EditedRecord &record, const QString &key, double value)
{
    // The round trip through float drops the extra digits: 0.1 is stored as about 0.100000001.
    record.set(key, double(float(value)));
}

void setInteger(EditedRecord &record, const QString &key, double value)
{
    // The value must be finite and fit the integer type, as the conversion is undefined otherwise.
    record.set(key, qlonglong(std::trunc(value)));
}

void setWholeReal(EditedRecord &record, const QString &key, double value)
{
    record.set(key, std::trunc(value));
}

void setPlacement(EditedRecord &record, const PlacementKeys &keys, int code)
{
    setInteger(record, keys.offsetH, 0);
    setInteger(record, keys.offsetV, 0);
    record.set(keys.location, qlonglong(code));
}

bool setPicture(EditedRecord &record, const QString &path, QSize size)
{
    if (size.width() < smallestPictureSide || size.height() < smallestPictureSide)
        return false;
    record.set(picturePathKey, path);
    record.set(pictureWidthKey, qlonglong(size.width()));
    record.set(pictureHeightKey, qlonglong(size.height()));
    return true;
}

bool setPictureSide(EditedRecord &record, const QString &key, double value)
{
    // Truncating first refuses 0.9, which would be stored as 0, and lets 1.9 through as 1.
    if (!std::isfinite(value) || std::trunc(value) < smallestPictureSide)
        return false;
    setInteger(record, key, value);
    return true;
}

void clearPicture(EditedRecord &record)
{
    // Written directly, because setPicture refuses a size of 0 by 0.
    record.set(picturePathKey, QString());
    record.set(pictureWidthKey, qlonglong(0));
    record.set(pictureHeightKey, qlonglong(0));
}

} // namespace RecordEdits
