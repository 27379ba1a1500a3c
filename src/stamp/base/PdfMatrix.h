#pragma once

#include <QRectF>
#include <qpdf/QPDFMatrix.hh>

// qpdf's matrices in the two ways placing a stamp and finding what covers a
// page use them.
namespace PdfMatrix {

// first, then second: what a "cm" of first does inside second's frame.
inline QPDFMatrix then(const QPDFMatrix &first, QPDFMatrix second)
{
    second.concat(first);
    return second;
}

// The rectangle that bounds r as m maps it.
inline QRectF mapRect(const QPDFMatrix &m, const QRectF &r)
{
    const QPDFObjectHandle::Rectangle mapped =
        m.transformRectangle(QPDFObjectHandle::Rectangle(r.left(), r.top(), r.right(), r.bottom()));
    return QRectF(QPointF(mapped.llx, mapped.lly), QPointF(mapped.urx, mapped.ury));
}

} // namespace PdfMatrix
