#pragma once

#include "util/Result.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Pictures chosen by the user: whatever Qt's image plugins read, and through
// ImageMagick the formats they lack (psd, sgi, pict). Always the first image
// of a multi-image file. Only regular files are read, and only whole: a file
// that ends early or that Qt's reader reports an error for is refused, where
// Qt alone would hand out the part it read.
namespace ImageLoader {

// The whole picture, or why it cannot be had (the reason names the file).
Result<QImage> load(const QString &path);
// The picture decoded at drawnSize, the size it is drawn at, when that is
// smaller than the picture: a large photo costs its preview only the pixels
// it shows. Checked as load checks it.
Result<QImage> loadScaled(const QString &path, QSize drawnSize);
// The pixel size of a picture that reads whole, or why it does not.
Result<QSize> checkedSize(const QString &path);
// The pixel size of the first image as its header gives it; an invalid size
// when it cannot be read.
QSize pixelSize(const QString &path);
// The name patterns of the picture types a chooser offers, each in lower and
// upper case: "*.jpg", "*.JPG", "*.jpeg", ...
QStringList namePatterns();

} // namespace ImageLoader
