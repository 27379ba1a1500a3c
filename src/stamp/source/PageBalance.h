#pragma once

#include <optional>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <string>
#include <vector>

// How many graphics-state saves a page's content leaves open and how many
// restores it makes beyond its saves: what a stamp drawn after it must undo.
struct PageBalance
{
    int extraRestores = 0;
    int netDepth = 0;
    // The content ends inside a string, array, dictionary or inline image,
    // does not decode to its end, gives an operator fewer operands than it
    // takes, or its /Contents array holds something that is no stream:
    // content drawn after it would be read as part of the damage, or not at
    // all. Such a page's content has to be drawn on its own.
    bool damaged = false;
    // The content decodes to its end.
    bool decodes = true;
    // The bytes the content decodes to (as far as it decodes): what drawing
    // a damaged content on its own decodes and writes again.
    size_t contentLength = 0;
    // Marked-content sections the content leaves open, also those the forms
    // it draws leave open, as poppler or MuPDF reads it, whichever leaves
    // more (they differ over a form's EMCs); a hidden optional-content
    // section among them would hide whatever is drawn after the content.
    int openSections = 0;
    bool textObjectOpen = false;
    int openCompatibilitySections = 0;

    // The operators that close what the content leaves open besides its
    // saves. Closing more sections than a reader has open does no harm: it
    // ignores an EMC that closes nothing.
    std::string closingOperators() const;
};

// The balance of every page whose flag in wanted is set (the others stay
// zero and undamaged). The content is read here and decoded and counted on
// up to threads threads (0: all cores), started and joined within the call;
// the forms it draws are read here too.
std::vector<PageBalance> pageBalances(std::vector<QPDFPageObjectHelper> &pages, const std::vector<bool> &wanted,
                                      int threads);

// Where a content stream of a page draws an XObject by name.
struct DrawingPlace
{
    size_t pageIndex = 0;
    // In the page's /Contents.
    size_t streamIndex = 0;
    std::string name;
};

// How many marked-content sections are open where each drawing is made
// first in its stream, as poppler or MuPDF reads the page, whichever has
// more; nothing where the stream does not draw it. Read as pageBalances
// reads pages, on up to threads threads.
std::vector<std::optional<int>> sectionsAtDrawings(std::vector<QPDFPageObjectHelper> &pages,
                                                   const std::vector<DrawingPlace> &drawings, int threads);
