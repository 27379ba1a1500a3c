#pragma once

#include <QPointF>
#include <QSizeF>
#include <optional>

// Where a stamp goes: the nine placement codes (8 "Top Left" to 16 "Bottom
// Right", row by row), the repeated text of "cover image", and page ranges.
// All in a frame with its origin at the lower left, y up.
namespace Placement {

constexpr int firstCode = 8;
constexpr int lastCode = 16;

// Where the corner goes for a code outside the nine placements.
inline constexpr QPointF unplacedCorner(0.5, 0.5);

// The lower left corner of a text box of size box in a frame of size frame,
// moved by the offsets. No point for codes outside 8 to 16.
std::optional<QPointF> textAnchor(int code, QSizeF frame, QSizeF box, int offH, int offV);

// The same for a picture: its size enters as whole numbers whose halves are
// integer quotients (101 x 51 is centred by 50 and 25).
std::optional<QPointF> pictureAnchor(int code, QSizeF frame, int pictureWidth, int pictureHeight, int offH, int offV);

// An affine map as a PDF "cm" operator holds it: a point (x, y) goes to
// (a x + c y + e, b x + d y + f).
struct Turn
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The stamp's transform, the one the PDF output writes and the preview
// paints with (Placement::turnedAt): what is drawn is moved so that its point
// inner lands on origin and turned there by degrees counter-clockwise (y up).
// The angle is whole degrees taken in single precision, as the output always
// computed it.
Turn turnAt(QPointF origin, int degrees, QPointF inner = {});

// Repeating the text over the page: the counts are reckoned with a 10-unit
// gap, the steps are 100 across and 55 up, so the last tiles run past the
// right and top edges.
struct Tiles
{
    int rows = 0;
    int cols = 0;
    int rowStep = 0;
    int colStep = 0;
};
Tiles coverTiles(QSizeF frame, QSizeF box);

// Which pages get the stamp; the values are the stored "page range" tags.
enum class PageRange : int { All = 1, Odd = 2, Even = 3, First = 4 };

// The stored tag of a list of pages (PageSelection): its text is a setting
// of its own.
constexpr int pageListTag = 5;

// The range a stored tag names; any other tag means every page.
PageRange pageRangeFromTag(int tag);

// Pages count from 1.
bool pageInRange(PageRange range, int pageNumber);

} // namespace Placement
