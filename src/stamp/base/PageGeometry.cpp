#include "stamp/base/PageGeometry.h"

#include <cmath>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace PageGeometry {

int pageRotation(QPDFPageObjectHelper &page)
{
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    long long angle = 0;
    if (rotate.isInteger()) {
        angle = rotate.getIntValue() % 360;
    } else if (rotate.isReal()) {
        // Viewers that honour a real angle (90.0) take its integer part;
        // one that is no finite number turns nothing.
        const double real = rotate.getNumericValue();
        if (!std::isfinite(real))
            return 0;
        angle = static_cast<long long>(std::fmod(std::trunc(real), 360.0));
    }
    // Viewers ignore an angle that is no multiple of 90.
    if (angle % 90 != 0)
        return 0;
    return static_cast<int>((angle + 360) % 360);
}

namespace {

// A box as a rectangle with its corners in order; empty when the value is
// no rectangle of four numbers.
QRectF boxRectangle(QPDFObjectHandle box)
{
    if (!box.isRectangle())
        return {};
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return QRectF(QPointF(std::min(r.llx, r.urx), std::min(r.lly, r.ury)),
                  QPointF(std::max(r.llx, r.urx), std::max(r.lly, r.ury)));
}

QPDFObjectHandle boxArray(const QRectF &box)
{
    return QPDFObjectHandle::newFromRectangle(
        QPDFObjectHandle::Rectangle(box.left(), box.top(), box.right(), box.bottom()));
}

} // namespace

QRectF mediaBox(QPDFPageObjectHelper &page)
{
    const QRectF media = boxRectangle(page.getAttribute("/MediaBox", false));
    // Without a usable media box viewers show a US Letter page.
    return media.isEmpty() ? QRectF(0, 0, 612, 792) : media;
}

QRectF visibleFrame(QPDFPageObjectHelper &page)
{
    const QRectF media = mediaBox(page);
    const QRectF crop = boxRectangle(page.getAttribute("/CropBox", false)).intersected(media);
    return crop.isEmpty() ? media : crop;
}

bool turnUpright(QPDFPageObjectHelper &page, QPDFAcroFormDocumentHelper &forms)
{
    const int angle = pageRotation(page);
    if (angle == 0)
        return false;
    // qpdf turns a page by what the page itself holds, and only by 90, 180
    // or 270: an inherited or unusual angle and inherited boxes are put on
    // the page first. Without a media box viewers show a US Letter page.
    // The boxes are put in order first (corners swapped, a crop box beyond
    // the media box), as viewers read them.
    QPDFObjectHandle object = page.getObjectHandle();
    const QRectF media = mediaBox(page);
    const QRectF frame = visibleFrame(page);
    object.replaceKey("/Rotate", QPDFObjectHandle::newInteger(angle));
    object.replaceKey("/MediaBox", boxArray(media));
    if (page.getAttribute("/CropBox", false).isArray())
        object.replaceKey("/CropBox", boxArray(frame));
    page.flattenRotation(&forms);
    return true;
}

} // namespace PageGeometry
