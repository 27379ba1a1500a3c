#include "platform/ImageLoader.h"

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

} // namespace

Result<QImage> load(const QString &path)
{
    const Result<QByteArray> bytes = readPicture(path);
    if (!bytes)
        return bytes.failure();
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        image = loadWithMagick(*bytes, path);
    if (image.isNull())
        return failure(
            Failure::Kind::Unreadable,
            QCoreApplication::translate("ImageLoader", "\"%1\" is not a picture that can be read.").arg(path));
    return image;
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
