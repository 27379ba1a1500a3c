#pragma once

#include "model/PlacementRules.h"
#include "util/Result.h"

#include <QList>
#include <QString>
#include <vector>

// Which pages of a file get the stamp: one of the four stored ranges, or a
// list of pages in qpdf's syntax: numbers, ranges "3-7" (either way round),
// "10-" up to the last page, "z" the last page and "r2" the second from the
// end, separated by commas ("1-3,7,10-,z"). Pages a list names beyond a
// file's end are left out, so one list serves files of any length.
class PageSelection
{
public:
    // One of the stored ranges; implicit, so a range is a selection.
    PageSelection(Placement::PageRange range = Placement::PageRange::All);

    // A list of pages, or why the text is no list (a clear sentence).
    static Result<PageSelection> fromText(const QString &text);
    // The "page range" setting, and for the list code its "page range
    // pages" text, read now.
    static Result<PageSelection> fromSettings();

    bool isList() const { return m_isList; }
    // The stored range of a selection that is no list.
    Placement::PageRange range() const { return m_range; }
    const QString &text() const { return m_text; }

    // One flag per page of a file of pageCount pages, the first page first.
    // A list that names no page of the file fails: that file is not stamped.
    Result<std::vector<bool>> pagesOf(int pageCount) const;
    // The first page the selection stamps in a file of pageCount pages, or
    // why it stamps none.
    Result<int> firstPageOf(int pageCount) const;

    // The pages whose flags are set, as a message names them: "1, 3-5".
    static QString describe(const std::vector<bool> &pages);

private:
    // A page named by its number, or by its place from the end (1 is the last).
    struct Bound
    {
        bool fromEnd = false;
        qint64 number = 0;
        qint64 pageIn(int pageCount) const { return fromEnd ? pageCount - number + 1 : number; }
    };
    struct Part
    {
        Bound first;
        Bound last;
    };

    Placement::PageRange m_range = Placement::PageRange::All;
    bool m_isList = false;
    QString m_text;
    QList<Part> m_parts;
};
