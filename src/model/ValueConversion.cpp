/*
 * Turns loosely typed record values into numbers, switches and strings without ever failing: what
 * cannot be read becomes 0, false or a null string. The numeric readings all go through realValue
 * and differ in how they narrow its result.
 */
#include "model/ValueConversion.h"

#include <cmath>
#include <limits>

namespace ValueConversion {

int integerPart(const QVariant &value)
{
    const double real = realValue(value);
    if (std::isnan(real))
        return 0;
    const double truncated = std::trunc(real);
    // Clamped before the cast, because converting a double outside the range of int is undefined;
    // 1e12 gives 2147483647.
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(truncated);
}

int wholeDegrees(const QVariant &value)
{
    const double real = realValue(value);
    if (!std::isfinite(real))
        return 0;
    // The turns are taken off while the value is still a double: 1e12 gives 280, where integerPart
    // would clamp it first.
    return static_cast<int>(std::fmod(std::trunc(real), 360.0));
}

double realValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? 1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        // The whole string must be a number with a decimal point: " 12.7 " gives 12.7, "12 pt"
        // gives 0.
        const double parsed = value.toString().trimmed().toDouble(&ok);
        return ok ? parsed : 0.0;
    }
    default: return 0.0;
    }
}

bool boolValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
               || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || integerPart(value) != 0;
    }
    return realValue(value) != 0.0;
}

QString stringValue(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

} // namespace ValueConversion
