#include "platform/ImageLoader.h"

#include "util/RegularFile.h"

#include <Magick++.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>

namespace ImageLoader {
namespace {

// Pictures larger than this are not what a watermark is made of.
constexpr qint64 maximumFileSize = 256 * 1024 * 1024;

QImage loadWithMagick(const QByteArray &bytes, const QString &path)
{
    static QMutex magickMutex;
    QMutexLocker locker(&magickMutex);
    static const bool initialised = [] {
        Magick::InitializeMagick(nullptr);
        return true;
    }();
    Q_UNUSED(initialised);
    const Magick::Blob blob(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Some formats (pict) are only known by their file name's suffix.
    const std::string suffix = QFileInfo(path).suffix().toUpper().toStdString();
    for (const bool bySuffix : {false, true}) {
        if (bySuffix && suffix.empty())
            break;
        try {
            Magick::Image image;
            if (bySuffix)
                image.magick(suffix);
            image.read(blob);
            const int width = static_cast<int>(image.columns());
            const int height = static_cast<int>(image.rows());
            if (width <= 0 || height <= 0)
                continue;
            QImage result(width, height, QImage::Format_RGBA8888);
            image.write(0, 0, static_cast<size_t>(width), static_cast<size_t>(height), "RGBA", Magick::CharPixel,
                        result.bits());
            return result;
        } catch (const std::exception &) {
        }
    }
    return {};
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

} // namespace ImageLoader
