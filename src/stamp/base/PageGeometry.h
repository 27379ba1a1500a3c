#pragma once

#include <QRectF>

class QPDFAcroFormDocumentHelper;
class QPDFPageObjectHelper;

// A page as a viewer shows it: its turn, its boxes, and turning it upright.
namespace PageGeometry {

// The page's turn as a viewer applies it, inherited values included:
// 0, 90, 180 or 270 (360 is 0, -90 is 270, a real angle counts by its
// integer part, 90.0 as 90; an angle that is no multiple of 90 is 0).
int pageRotation(QPDFPageObjectHelper &page);

// The media box with its corners in order, inherited or not; US Letter when
// the page has no usable one, as viewers show it.
QRectF mediaBox(QPDFPageObjectHelper &page);
// The frame a viewer shows: the crop box within the media box, or the media
// box where the page has no usable crop box.
QRectF visibleFrame(QPDFPageObjectHelper &page);

// Turns a turned page upright in place, as a viewer shows it: its boxes, its
// content (wrapped in two new streams, before and after) and its annotations
// and form fields. False, and nothing changed, for an upright page.
bool turnUpright(QPDFPageObjectHelper &page, QPDFAcroFormDocumentHelper &forms);

} // namespace PageGeometry
