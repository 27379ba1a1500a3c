#pragma once

#include <QString>

// "{DATE_MEDIUM}" and "{DATE_LONG}" in a watermark text stand for today's
// date in the user's medium and long date styles; "{PAGE}", "{PAGES}" and
// "{FILENAME}" for the stamped page's number, the document's page count and
// the source's file name, "{BATES}" for the page's running number across the
// job (BatesNumbering). The dates are expanded when a record is loaded for
// drawing, the page placeholders for each page drawn.
namespace TextPlaceholders {

inline const QString dateMedium = QStringLiteral("{DATE_MEDIUM}");
inline const QString dateLong = QStringLiteral("{DATE_LONG}");
inline const QString pageNumber = QStringLiteral("{PAGE}");
inline const QString pageCount = QStringLiteral("{PAGES}");
inline const QString fileName = QStringLiteral("{FILENAME}");
inline const QString batesNumber = QStringLiteral("{BATES}");

// Replaces every occurrence of both date placeholders (medium first, each
// kind formatted once). A null text stays null, a text without them
// unchanged.
QString withDates(const QString &text);

// The page a text is drawn on.
struct PageContext
{
    int page = 1;
    int pages = 1;
    QString fileName;    // without its folder
    QString batesNumber; // as printed
};

// What the editor's preview draws on: page 1 of 1 of "sample.pdf", with the
// first Bates number of the preferences.
PageContext samplePage();

// The text names the page or the file: it differs from page to page.
bool hasPagePlaceholders(const QString &text);

// The text carries a Bates number: a job counts the pages of its files.
bool hasBatesNumber(const QString &text);

// Replaces every "{PAGE}", "{PAGES}", "{FILENAME}" and "{BATES}" in one pass, so a file
// name that holds a placeholder is inserted as it is. Same rules as the dates:
// exact and case-sensitive; a null text stays null.
QString withPage(const QString &text, const PageContext &context);

} // namespace TextPlaceholders
