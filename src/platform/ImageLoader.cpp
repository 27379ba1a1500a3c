#include "platform/ImageLoader.h"

#include <Magick++.h>
#include <QImageReader>
#include <QMutex>

namespace ImageLoader {
namespace {

QImage loadWithMagick(const QString &path)
{
    static QMutex magickMutex;
    QMutexLocker locker(&magickMutex);
    static const bool initialised = [] {
        Magick::InitializeMagick(nullptr);
        return true;
    }();
    Q_UNUSED(initialised);
    try {
        // "[0]" asks ImageMagick for the first image only.
        Magick::Image image;
        image.read(path.toLocal8Bit().toStdString() + "[0]");
        const int width = static_cast<int>(image.columns());
        const int height = static_cast<int>(image.rows());
        if (width <= 0 || height <= 0)
            return {};
        QImage result(width, height, QImage::Format_RGBA8888);
        image.write(0, 0, static_cast<size_t>(width), static_cast<size_t>(height), "RGBA", Magick::CharPixel,
                    result.bits());
        return result;
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

QImage load(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (!image.isNull())
        return image;
    return loadWithMagick(path);
}

QSize pixelSize(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid())
        return size;
    const QImage image = load(path);
    return image.isNull() ? QSize() : image.size();
}

} // namespace ImageLoader
