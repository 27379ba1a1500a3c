#include "platform/ImageLoader.h"

#include "platform/PictureEnd.h"
#include "platform/ResourcePaths.h"
#include "util/RegularFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLibrary>
#include <QMutex>

namespace ImageLoader {
namespace {

// Pictures larger than this are not what a watermark is made of.
constexpr qint64 maximumFileSize = 256 * 1024 * 1024;
// Qt's reader refuses to decode more than 128 MB by default; a 12000 by 9000
// photo takes 432 MB, and the output draws every pixel of it.
constexpr int allocationLimitMegabytes = 1024;
// The check of a chosen picture decodes it this small: every byte is still
// read, which is what tells a whole file.
constexpr QSize checkSize(64, 64);

using MagickReader = bool (*)(const QByteArray &, const QString &, QImage &);

// ImageMagick is loaded only when a picture needs it: it and its libraries
// cost more to load than most commands take. Null when the module is missing.
MagickReader magickReader()
{
    static const MagickReader reader = [] {
        QLibrary module(ResourcePaths::module(QStringLiteral("brindle-magick")));
        return reinterpret_cast<MagickReader>(module.resolve("brindleReadWithMagick"));
    }();
    return reader;
}

QImage loadWithMagick(const QByteArray &bytes, const QString &path)
{
    const MagickReader reader = magickReader();
    if (!reader)
        return {};
    static QMutex magickMutex;
    QMutexLocker locker(&magickMutex);
    QImage image;
    return reader(bytes, path, image) ? image : QImage();
}

Result<QByteArray> readPicture(const QString &path)
{
    return RegularFile::read(path, maximumFileSize);
}

Failure unreadable(const QString &path, const QString &why)
{
    return failure(
        Failure::Kind::Unreadable,
        QCoreApplication::translate("ImageLoader", "\"%1\" cannot be read: %2").arg(QFileInfo(path).fileName(), why));
}

bool shrinks(QSize drawnSize, QSize size)
{
    return drawnSize.isValid() && !drawnSize.isEmpty()
           && (drawnSize.width() < size.width() || drawnSize.height() < size.height());
}

// The picture at drawnSize (an invalid one: whole), and its own pixel size.
Result<QImage> decode(const QString &path, QSize drawnSize, QSize *pixels = nullptr)
{
    static const bool limitRaised = [] {
        if (QImageReader::allocationLimit() < allocationLimitMegabytes)
            QImageReader::setAllocationLimit(allocationLimitMegabytes);
        return true;
    }();
    Q_UNUSED(limitRaised);
    const Result<QByteArray> bytes = readPicture(path);
    if (!bytes)
        return bytes.failure();
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (format.isEmpty()) {
        // A format Qt lacks, or no picture at all.
        QImage image = loadWithMagick(*bytes, path);
        if (image.isNull())
            return unreadable(path, QCoreApplication::translate("ImageLoader", "it is not a picture."));
        if (pixels)
            *pixels = image.size();
        if (shrinks(drawnSize, image.size()))
            image = image.scaled(drawnSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    if (PictureEnd::endsEarly(*bytes, format))
        return unreadable(path, QCoreApplication::translate("ImageLoader", "the file ends before its picture does."));
    const QSize size = reader.size();
    if (shrinks(drawnSize, size))
        reader.setScaledSize(drawnSize);
    const QImage image = reader.read();
    if (image.isNull())
        return unreadable(path, QCoreApplication::translate("ImageLoader", "its picture is damaged or incomplete (%1).")
                                    .arg(reader.errorString()));
    if (pixels)
        *pixels = size.isValid() ? size : image.size();
    return image;
}

} // namespace

Result<QImage> load(const QString &path)
{
    return decode(path, QSize());
}

Result<QImage> loadScaled(const QString &path, QSize drawnSize)
{
    return decode(path, drawnSize);
}

Result<QSize> checkedSize(const QString &path)
{
    QSize size;
    if (const Result<QImage> image = decode(path, checkSize, &size); !image)
        return image.failure();
    return size;
}

QSize pixelSize(const QString &path)
{
    const Result<QByteArray> bytes = readPicture(path);
    if (!bytes)
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid())
        return size;
    const QImage image = loadWithMagick(*bytes, path);
    return image.isNull() ? QSize() : image.size();
}

QStringList namePatterns()
{
    static const char *const types[] = {"jpg", "jpeg", "gif", "png", "psd", "tga", "sgi", "pict", "tiff", "tif", "bmp"};
    QStringList patterns;
    for (const char *type : types) {
        const QString name = QLatin1String(type);
        patterns << QStringLiteral("*.%1").arg(name) << QStringLiteral("*.%1").arg(name.toUpper());
    }
    return patterns;
}

} // namespace ImageLoader
