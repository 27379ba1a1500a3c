#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <optional>

// The page the editor draws the template on while it is edited: the size
// of the source the user selected, or the paper the user's locale names, so
// that distances in points look on it as they will on the pages stamped.
namespace SamplePage {

// A picture of the sample page passes this many pixels only as a smaller
// drawing of it: the editor redraws it at every change.
constexpr qint64 maxPixels = 1 << 20;

// Letter for a paper of that size in millimetres that is Letter, A4 for any
// other: in points.
QSize paperFor(QSizeF millimetres);
// The paper of the user's locale (LC_PAPER), as paperFor gives it.
QSize localePaper();
// The sample page's size in points: the source's page, rounded, where
// there is one, else the paper.
QSize size(const std::optional<QSizeF> &sourcePage, QSize paper);
// A blank page of that size in points with the faint lines of a text on
// it, at one pixel per point, or at fewer (its devicePixelRatio) within
// maxPixels.
QImage picture(QSize points);

} // namespace SamplePage
