#pragma once

#include <QRectF>

class QPDFPageObjectHelper;

// What a page draws over all it shows, so that a stamp drawn behind its
// content cannot be seen there: a scan is one picture over the whole page.
namespace PageCoverage {

// Something opaque covers the whole frame (a PDF rectangle in the page's
// user space): a picture or a filled rectangle the page's content draws,
// also inside its forms, or an annotation shown on screen whose appearance
// is such. Content that cannot be read covers nothing.
bool coversFrame(QPDFPageObjectHelper &page, const QRectF &frame);

} // namespace PageCoverage
