#pragma once

#include <QByteArrayView>

// Whether bytes look like a whole PDF file: its header near the start and
// its end-of-file marker near the end, as readers look for them. A file still
// being written, or one that is no PDF at all, has not both.
namespace PdfCompleteness {

bool isComplete(QByteArrayView bytes);

} // namespace PdfCompleteness
