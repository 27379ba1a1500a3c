#pragma once

#include <QDateTime>
#include <QString>

// Locale date styles from ICU's CLDR data: the medium and long forms the
// original platform showed ("Dec 18, 2026", "December 18, 2026" in en_US).
namespace DateStyle {

// style: 0 none, 1 short, 2 medium, 3 long, 4 full. An empty locale name means
// the user's locale (ICU's default, taken from LC_ALL, LC_TIME or LANG).
QString format(const QDateTime &when, unsigned style, const QString &localeName = {});

} // namespace DateStyle
