/*
 * Formats a date without its time of day, by handing its milliseconds since the epoch to an ICU
 * formatter for the style and locale.
 */
#include "util/DateStyle.h"

#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace DateStyle {

QString format(const QDateTime &when, unsigned style, const QString &localeName)
{
    icu::DateFormat::EStyle icuStyle;
    switch (style) {
    case Short: icuStyle = icu::DateFormat::kShort; break;
    case Medium: icuStyle = icu::DateFormat::kMedium; break;
    case Long: icuStyle = icu::DateFormat::kLong; break;
    case Full: icuStyle = icu::DateFormat::kFull; break;
    // None ends here too and gives an empty text.
    default: return {};
    }

    const icu::Locale locale = localeName.isEmpty() ? icu::Locale::getDefault()
                                                    : icu::Locale::createCanonical(localeName.toUtf8().constData());
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateInstance(icuStyle, locale));
    if (!formatter)
        return {};

    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch as well, so only the type changes. The day shown
    // is that of ICU's default time zone, not of the zone stored in when.
    formatter->format(static_cast<UDate>(when.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString today(Style style)
{
    return format(QDateTime::currentDateTime(), style);
}

} // namespace DateStyle
