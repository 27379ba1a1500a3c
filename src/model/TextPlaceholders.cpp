/*
 * Expands the placeholders of a watermark text in two separate stages. Dates are put in by plain
 * replacement over the whole text, while page values are put in by one scan from left to right
 * that builds a new string. The page stage hands back the text as it came when it names neither
 * page, file nor Bates number.
 */
#include "model/TextPlaceholders.h"

#include "model/BatesNumbering.h"
#include "util/DateStyle.h"

namespace TextPlaceholders {

QString withDates(const QString &text)
{
    if (text.isNull())
        return text;
    QString result = text;
    if (result.contains(dateMedium))
        result.replace(dateMedium, DateStyle::today(DateStyle::Medium));
    if (result.contains(dateLong))
        result.replace(dateLong, DateStyle::today(DateStyle::Long));
    return result;
}

PageContext samplePage()
{
    return PageContext{1, 1, QStringLiteral("sample.pdf"), BatesNumbering::fromSettings().numberAt(0)};
}

bool hasPagePlaceholders(const QString &text)
{
    return text.contains(pageNumber) || text.contains(pageCount) || text.contains(fileName) || hasBatesNumber(text);
}

bool hasBatesNumber(const QString &text)
{
    return text.contains(batesNumber);
}

QString withPage(const QString &text, const PageContext &context)
{
    if (text.isNull() || !hasPagePlaceholders(text))
        return text;
    const QString page = QString::number(context.page);
    const QString pages = QString::number(context.pages);
    const std::pair<const QString *, const QString *> replacements[] = {{&pageNumber, &page},
                                                                        {&pageCount, &pages},
                                                                        {&fileName, &context.fileName},
                                                                        {&batesNumber, &context.batesNumber}};
    QString result;
    result.reserve(text.size() + 16);
    qsizetype at = 0;
    // "Page {PAGE}/{PAGES}" on page 2 of 9 copies "Page ", adds "2", copies "/" and adds "9".
    while (at < text.size()) {
        const qsizetype brace = text.indexOf(QLatin1Char('{'), at);
        if (brace < 0)
            break;
        result += QStringView(text).mid(at, brace - at);
        at = brace;
        bool replaced = false;
        // The order of the table does not matter: the closing brace is part of each placeholder,
        // so "{PAGE}" never matches the start of "{PAGES}".
        for (const auto &[placeholder, value] : replacements) {
            if (QStringView(text).mid(at).startsWith(*placeholder)) {
                result += *value;
                at += placeholder->size();
                replaced = true;
                break;
            }
        }
        // A brace that opens no placeholder is copied alone, which also keeps the loop moving:
        // "{{PAGE}" on page 3 gives "{3".
        if (!replaced)
            result += text.at(at++);
    }
    result += QStringView(text).mid(at);
    return result;
}

} // namespace TextPlaceholders
