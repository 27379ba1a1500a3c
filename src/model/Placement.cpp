/*
 * Computes stamp positions, rotation, tiling and page choice as pure functions that keep no state.
 * Both anchor functions let gridOf reject the code or split it into column and row, and differ
 * only in how they halve the box. Since y runs up, row 0 gets the largest y.
 */
#include "model/PlacementRules.h"

#include <cmath>

namespace Placement {
namespace {

// Column and row of a code: 0 left/top, 1 centre, 2 right/bottom.
bool gridOf(int code, int &column, int &row)
{
    if (code < firstCode || code > lastCode)
        return false;
    // Codes run in threes: 12 lies 4 past the first, giving column 1 and row 1, the centre.
    column = (code - firstCode) % 3;
    row = (code - firstCode) / 3;
    return true;
}

} // namespace

std::optional<QPointF> textAnchor(int code, QSizeF frame, QSizeF box, int offH, int offV)
{
    int column = 0;
    int row = 0;
    if (!gridOf(code, column, row))
        return std::nullopt;
    const double W = frame.width(), H = frame.height(), w = box.width(), h = box.height();
    const double x = column == 0 ? 0.0 : column == 1 ? W * 0.5 - w * 0.5 : W - w;
    const double y = row == 0 ? H - h : row == 1 ? H * 0.5 - h * 0.5 : 0.0;
    return QPointF(offH + x, offV + y);
}

std::optional<QPointF> pictureAnchor(int code, QSizeF frame, int pictureWidth, int pictureHeight, int offH, int offV)
{
    int column = 0;
    int row = 0;
    if (!gridOf(code, column, row))
        return std::nullopt;
    const double W = frame.width(), H = frame.height();
    const int pw = pictureWidth, ph = pictureHeight;
    // The halves are integer quotients: a width of 101 in a frame of 595 gives 297.5 - 50 = 247.5,
    // where textAnchor gives 247.
    const double x = column == 0 ? 0.0 : column == 1 ? W * 0.5 - pw / 2 : W - pw;
    const double y = row == 0 ? H - ph : row == 1 ? H * 0.5 - ph / 2 : 0.0;
    return QPointF(offH + x, offV + y);
}

Turn turnAt(QPointF origin, int degrees, QPointF inner)
{
    const float angle = static_cast<float>(degrees * M_PI / 180.0);
    const double c = std::cos(angle), s = std::sin(angle);
    // The last two terms take the turned inner point off origin, so that inner itself maps to
    // origin.
    return Turn{c, s, -s, c, origin.x() - c * inner.x() + s * inner.y(), origin.y() - s * inner.x() - c * inner.y()};
}

Tiles coverTiles(QSizeF frame, QSizeF box)
{
    Tiles tiles;
    // Adding 0.5 before truncating rounds to the nearest count: 842 / (20 + 10) is 28.07, so 28
    // rows; a quotient under 0.5 gives none.
    tiles.rows = static_cast<int>(std::trunc(frame.height() / (box.height() + 10.0) + 0.5));
    tiles.cols = static_cast<int>(std::trunc(frame.width() / (box.width() + 10.0) + 0.5));
    tiles.rowStep = static_cast<int>(std::trunc(box.height() + 55));
    tiles.colStep = static_cast<int>(std::trunc(box.width() + 100));
    return tiles;
}

PageRange pageRangeFromTag(int tag)
{
    switch (tag) {
    case int(PageRange::Odd): return PageRange::Odd;
    case int(PageRange::Even): return PageRange::Even;
    case int(PageRange::First): return PageRange::First;
    // pageListTag ends here too, so a list has to be recognised before its tag is converted.
    default: return PageRange::All;
    }
}

bool pageInRange(PageRange range, int pageNumber)
{
    switch (range) {
    case PageRange::Odd: return pageNumber % 2 == 1;
    case PageRange::Even: return pageNumber % 2 == 0;
    case PageRange::First: return pageNumber == 1;
    case PageRange::All: break;
    }
    return true;
}

} // namespace Placement
