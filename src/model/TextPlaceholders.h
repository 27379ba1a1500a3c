#pragma once

#include <QString>

// "{DATE_MEDIUM}" and "{DATE_LONG}" in a watermark text stand for today's
// date in the user's medium and long date styles.
namespace TextPlaceholders {

inline const QString dateMedium = QStringLiteral("{DATE_MEDIUM}");
inline const QString dateLong = QStringLiteral("{DATE_LONG}");

// Replaces every occurrence of both placeholders (medium first, each kind
// formatted once). A null text stays null, a text without them unchanged.
QString textWithFormated(const QString &text);

} // namespace TextPlaceholders
