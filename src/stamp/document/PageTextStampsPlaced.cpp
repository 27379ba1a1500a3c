// What placing reads of a file's page texts, drawn by the drawing
// (PageTextStamps.cpp, StampDrawing).
#include "stamp/document/PageTextStamps.h"

QPDFObjectHandle PageTextStamps::form(size_t pageIndex) const
{
    const int stamp = m_stampOfPage.at(pageIndex);
    return stamp < 0 ? QPDFObjectHandle() : m_forms.at(static_cast<size_t>(stamp));
}

QSizeF PageTextStamps::textBox(size_t pageIndex) const
{
    const int stamp = m_stampOfPage.at(pageIndex);
    return stamp < 0 ? QSizeF() : m_boxes.at(static_cast<size_t>(stamp));
}

QPointF PageTextStamps::textOrigin(size_t pageIndex) const
{
    const int stamp = m_stampOfPage.at(pageIndex);
    return stamp < 0 ? QPointF() : m_origins.at(static_cast<size_t>(stamp));
}
