/*
 * Writes a property-list dictionary as JSON text, built by hand so that key order and the look of
 * real numbers stay under control. toJson settles the order of the top-level keys; dictionaryJson
 * and valueJson then call each other down through nested dictionaries and lists. Binary values go
 * through dataJson, where the key decides whether they are read as a font, as a colour or by
 * trying both.
 */
#include "cli/RecordJson.h"

#include "model/TemplateValues.h"
#include "platform/KeyedArchive.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <cmath>

namespace RecordJson {
namespace {

// What a binary value is expected to hold. Unknown means that the key says nothing about it, not
// that the bytes are unreadable.
enum class DataKind { Font, Color, Unknown };

DataKind kindOfKey(const QString &key)
{
    using namespace TemplateKeys;
    if (key == textFontKey)
        return DataKind::Font;
    if (key == textColorKey || key == shadowColorKey || key == edgeColorKey)
        return DataKind::Color;
    return DataKind::Unknown;
}

QByteArray quoted(const QString &text)
{
    // QJsonDocument cannot hold a bare string; wrap and strip the array.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Drops the brackets only: the compact array ["a"] becomes "a", with its quotes and escapes
    // intact.
    return array.mid(1, array.size() - 2);
}

QByteArray real(double value)
{
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value))
        return "null";
    // The shortest form that reads back as the same number: 0.8, not
    // 0.80000000000000004.
    QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    // Keep a real recognisable as one: 30.0 is not the integer 30.
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    // So 30 becomes 30.0, while 1e+30 is left alone, as 1e+30.0 would not be a valid number.
    return text;
}

QByteArray fontJson(const KeyedArchive::Font &font)
{
    return "{\"name\": " + quoted(font.postScriptName) + ", \"size\": " + real(font.pointSize) + "}";
}

QByteArray colorJson(const KeyedArchive::Color &color)
{
    return "{\"r\": " + real(color.red) + ", \"g\": " + real(color.green) + ", \"b\": " + real(color.blue) + ", \"a\": "
           + real(color.alpha) + ", \"space\": " + quoted(KeyedArchive::colorSpaceName(color.space)) + "}";
}

QByteArray errorJson(const QString &reason)
{
    return "{\"error\": " + quoted(reason) + "}";
}

QByteArray dataJson(const QByteArray &bytes, DataKind kind)
{
    // A known colour skips the font attempt. An unknown value is tried as a font, then as a
    // colour, and falls through to base64 if neither fits; a known kind that fails to decode gives
    // an error object with the reason instead.
    if (kind != DataKind::Color) {
        const auto font = KeyedArchive::unarchiveFont(bytes);
        if (font)
            return fontJson(*font);
        if (kind == DataKind::Font)
            return errorJson(font.reason());
    }
    const auto color = KeyedArchive::unarchiveColor(bytes);
    if (color)
        return colorJson(*color);
    if (kind == DataKind::Color)
        return errorJson(color.reason());
    return "{\"data\": " + quoted(QString::fromLatin1(bytes.toBase64())) + "}";
}

// Declared ahead because dictionaryJson and valueJson are mutually recursive.
QByteArray valueJson(const QVariant &value, DataKind kind);

QByteArray dictionaryJson(const PlistDictionary &dictionary, const QStringList &order)
{
    QByteArrayList members;
    for (const QString &key : order)
        members.append(quoted(key) + ": " + valueJson(dictionary.value(key), kindOfKey(key)));
    return "{" + members.join(", ") + "}";
}

QByteArray valueJson(const QVariant &value, DataKind kind)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? "true" : "false";
    case QMetaType::LongLong:
    case QMetaType::Int: return QByteArray::number(value.toLongLong());
    case QMetaType::Double: return real(value.toDouble());
    case QMetaType::QString: return quoted(value.toString());
    case QMetaType::QByteArray: return dataJson(value.toByteArray(), kind);
    case QMetaType::QDateTime: return quoted(value.toDateTime().toString(Qt::ISODate));
    case QMetaType::QVariantList: {
        QByteArrayList items;
        // List items have no key of their own, so binary ones are decoded by trial.
        for (const QVariant &item : value.toList())
            items.append(valueJson(item, DataKind::Unknown));
        return "[" + items.join(", ") + "]";
    }
    default:
        // The dictionary is a custom type whose id is not a compile-time constant, so it cannot be
        // a case label. Its nested keys keep their own order; the canonical order applies to the
        // top level alone.
        if (value.metaType() == QMetaType::fromType<PlistDictionary>()) {
            const PlistDictionary dictionary = value.value<PlistDictionary>();
            return dictionaryJson(dictionary, dictionary.keys());
        }
        return "null";
    }
}

} // namespace

QByteArray toJson(const PlistDictionary &record)
{
    QStringList order;
    const QStringList &canonical = TemplateKeys::canonicalKeys();
    for (const QString &key : canonical)
        if (record.contains(key))
            order.append(key);
    // Every key of the record lands in the order exactly once: here come those the first loop did
    // not look for.
    for (const QString &key : record.keys())
        if (!canonical.contains(key))
            order.append(key);
    return dictionaryJson(record, order) + "\n";
}

} // namespace RecordJson
