#pragma once

#include "util/Result.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Pictures chosen by the user: whatever Qt's image plugins read, and through
// ImageMagick the formats they lack (psd, sgi, pict). Always the first image
// of a multi-image file. Only regular files are read.
namespace ImageLoader {

// The picture, or why it cannot be had (the reason names the file).
Result<QImage> load(const QString &path);
// The pixel size of the first image; an invalid size when it cannot be read.
QSize pixelSize(const QString &path);
// The name patterns of the picture types a chooser offers, each in lower and
// upper case: "*.jpg", "*.JPG", "*.jpeg", ...
QStringList namePatterns();

} // namespace ImageLoader
