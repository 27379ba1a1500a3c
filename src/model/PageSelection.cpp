/*
 * Turns a page range, typed as text or chosen by tag, into one flag per page of a file. fromText
 * checks the syntax and keeps each end as a number counted from the front or the back, because no
 * page count is known yet. pagesOf resolves those ends against a real count, so one selection
 * serves files of different lengths. firstPageOf builds on pagesOf, and describe turns such flags
 * back into text.
 */
#include "model/PageSelection.h"

#include "platform/Settings.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PageSelection", text);
}

// Far beyond any page count, small enough that arithmetic on it cannot overflow.
constexpr qint64 largestNumber = qint64(1) << 40;

} // namespace

PageSelection::PageSelection(Placement::PageRange range)
    : m_range(range)
{}

Result<PageSelection> PageSelection::fromText(const QString &text)
{
    const auto refuse = [&](const QString &why) {
        // Both values go into a single arg call, so a "%2" typed by the user is not taken for the
        // place of the reason.
        return failure(Failure::Kind::Invalid, tr("The page range \"%1\" cannot be used: %2").arg(text, why));
    };
    // Reads one end of a range and fills why only when it returns nothing. "z" is stored just like
    // "r1", and "r3" becomes {true, 3}, the third page from the end.
    const auto bound = [](QStringView word, QString *why) -> std::optional<Bound> {
        const QString shown = word.toString();
        if (word == QLatin1String("z"))
            return Bound{true, 1};
        const bool fromEnd = word.startsWith(QLatin1Char('r'));
        const QStringView digits = fromEnd ? word.mid(1) : word;
        // toLongLong alone would accept a sign such as "+5". The empty check catches a lone "r",
        // since all_of is true for no characters.
        const bool allDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (!allDigits) {
            *why = tr("\"%1\" is not a page: write a number, \"z\" for the last page or \"r\" and a number to "
                      "count from the end.")
                       .arg(shown);
            return std::nullopt;
        }
        bool ok = false;
        qint64 number = digits.toLongLong(&ok);
        // With digits only, the conversion can fail only by overflow. Such a number is capped
        // rather than refused, and simply lies beyond the file's end.
        if (!ok || number > largestNumber)
            number = largestNumber;
        if (number == 0) {
            *why = tr("\"%1\" names no page: pages count from 1.").arg(shown);
            return std::nullopt;
        }
        return Bound{fromEnd, number};
    };

    if (text.trimmed().isEmpty())
        return refuse(tr("it names no page."));
    PageSelection selection;
    selection.m_isList = true;
    selection.m_text = text;
    // split keeps empty items, so "1,,3" and a trailing comma are both refused below.
    for (const QStringView item : QStringView(text).split(QLatin1Char(','))) {
        const QStringView part = item.trimmed();
        if (part.isEmpty())
            return refuse(tr("there is nothing between two commas."));
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        QString why;
        // Only the first dash splits: "1-2-3" leaves "2-3" as the end, which is refused, and "-5"
        // is refused for its empty start.
        const std::optional<Bound> first = bound(dash < 0 ? part : part.left(dash).trimmed(), &why);
        if (!first)
            return refuse(why);
        std::optional<Bound> last = first;
        if (dash >= 0) {
            const QStringView end = part.mid(dash + 1).trimmed();
            // "10-" runs to the last page.
            last = end.isEmpty() ? std::optional<Bound>(Bound{true, 1}) : bound(end, &why);
            if (!last)
                return refuse(why);
        }
        selection.m_parts.append(Part{*first, *last});
    }
    return selection;
}

// Stored list text goes through the same checks as typed text, so a bad preference comes back as a
// failure; a tag never fails here.
Result<PageSelection> PageSelection::fromSettings()
{
    const Settings &defaults = Settings::shared();
    const int tag = defaults.intValue(Preference::pageRange);
    if (tag == Placement::pageListTag)
        return fromText(defaults.stringValue(Preference::pageRangePages));
    return PageSelection(Placement::pageRangeFromTag(tag));
}

Result<std::vector<bool>> PageSelection::pagesOf(int pageCount) const
{
    // A negative count is treated as zero and gives no flags.
    std::vector<bool> pages(static_cast<size_t>(std::max(0, pageCount)));
    if (!m_isList) {
        // A tagged range that matches no page still succeeds with every flag false; only a list
        // fails for that.
        for (size_t index = 0; index < pages.size(); ++index)
            pages[index] = Placement::pageInRange(m_range, static_cast<int>(index) + 1);
        return pages;
    }
    bool any = false;
    for (const Part &part : m_parts) {
        const qint64 a = part.first.pageIn(pageCount);
        const qint64 b = part.last.pageIn(pageCount);
        // Up to the last page ("10-", "3-z") runs upwards only: from a page
        // beyond the file's end it names none. Other ranges name the pages
        // between their ends, either way round.
        const bool toLast = part.last.fromEnd && part.last.number == 1;
        // With 4 pages, "10-" gives from 10 and to 4, so the loop does not run, while "4-2" is
        // swapped to 2 to 4. Clipping to 1 and pageCount keeps page - 1 a valid index and stops a
        // huge end such as "3-99999999" from running long.
        const qint64 from = std::max<qint64>(1, toLast ? a : std::min(a, b));
        const qint64 to = std::min<qint64>(pageCount, toLast ? b : std::max(a, b));
        for (qint64 page = from; page <= to; ++page) {
            pages[static_cast<size_t>(page - 1)] = true;
            any = true;
        }
    }
    if (!any)
        return failure(
            Failure::Kind::Invalid,
            tr("The page range \"%1\" names no page of this file (pages 1 to %2).").arg(m_text).arg(pageCount));
    return pages;
}

Result<int> PageSelection::firstPageOf(int pageCount) const
{
    const Result<std::vector<bool>> pages = pagesOf(pageCount);
    if (!pages)
        return pages.failure();
    const auto first = std::find(pages->begin(), pages->end(), true);
    // A list without a match has already failed in pagesOf, so this catches tagged ranges and
    // files without pages.
    if (first == pages->end())
        return failure(Failure::Kind::Invalid,
                       tr("The page range stamps no page of this file (pages 1 to %1).").arg(pageCount));
    return int(first - pages->begin()) + 1;
}

// Joins neighbouring pages into runs: flags for pages 1, 2, 3 and 5 give "1-3, 5", and no set flag
// gives an empty string.
QString PageSelection::describe(const std::vector<bool> &pages)
{
    QStringList runs;
    for (size_t first = 0; first < pages.size(); ++first) {
        if (!pages[first])
            continue;
        size_t last = first;
        while (last + 1 < pages.size() && pages[last + 1])
            ++last;
        runs.append(last == first ? QString::number(first + 1) : QStringLiteral("%1-%2").arg(first + 1).arg(last + 1));
        // Continues after the run, so its pages are not listed again.
        first = last;
    }
    return runs.join(QStringLiteral(", "));
}
