#pragma once

#include <QDateTime>
#include <QString>

// Locale date styles from ICU's CLDR data: the medium and long forms the
// original platform showed ("Dec 18, 2026", "December 18, 2026" in en_US).
namespace DateStyle {

enum Style : unsigned { None = 0, Short = 1, Medium = 2, Long = 3, Full = 4 };

// An empty locale name means the user's locale (ICU's default, taken from
// LC_ALL, LC_TIME or LANG); a style beyond Full gives an empty text.
QString format(const QDateTime &when, unsigned style, const QString &localeName = {});

// Today's date in the user's locale.
QString today(Style style);

} // namespace DateStyle
