#include "stamp/source/PdfCompleteness.h"

namespace PdfCompleteness {

bool isComplete(QByteArrayView bytes)
{
    // The window readers search for both markers; text before the header
    // and after the marker is tolerated within it.
    constexpr qsizetype window = 1024;
    return bytes.first(std::min(window, bytes.size())).indexOf(QByteArrayView("%PDF-")) >= 0
           && bytes.last(std::min(window, bytes.size())).indexOf(QByteArrayView("%%EOF")) >= 0;
}

} // namespace PdfCompleteness
