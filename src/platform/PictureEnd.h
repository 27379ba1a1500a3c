#pragma once

#include <QByteArray>

// Whether a picture file ends where its own structure says it does. Qt's
// readers take a cut-off JPEG (libjpeg greys the rest, with a warning only)
// and a cut-off BMP without an error; other formats fail to decode instead.
namespace PictureEnd {

// True when bytes, a picture of Qt's format name, stop before its end.
bool endsEarly(const QByteArray &bytes, const QByteArray &format);

} // namespace PictureEnd
