#pragma once

#include "util/Result.h"

#include <QImage>
#include <QString>

// The picture of a source file that the result preview draws on.
namespace PagePicture {

// The first page at one pixel per point, as a viewer shows it: its crop box,
// turned upright by its /Rotate. This is the frame the compositor places
// stamps in, so the preview and the output agree. A file that is not a
// readable PDF gives the reason instead.
Result<QImage> firstPage(const QString &pdfPath);

} // namespace PagePicture
