// The picture formats Qt cannot read (psd, sgi, pict), through ImageMagick.
// A module of its own, loaded when such a picture is met: ImageMagick and
// the libraries it brings take longer to load than most commands run.
#include <Magick++.h>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QString>

// The first image of bytes, or a null image; path gives the suffix some
// formats are only known by.
extern "C" Q_DECL_EXPORT bool brindleReadWithMagick(const QByteArray &bytes, const QString &path, QImage &image)
{
    static const bool initialised = [] {
        Magick::InitializeMagick(nullptr);
        return true;
    }();
    Q_UNUSED(initialised);
    const Magick::Blob blob(bytes.constData(), static_cast<size_t>(bytes.size()));
    const std::string suffix = QFileInfo(path).suffix().toUpper().toStdString();
    for (const bool bySuffix : {false, true}) {
        if (bySuffix && suffix.empty())
            break;
        try {
            Magick::Image read;
            if (bySuffix)
                read.magick(suffix);
            read.read(blob);
            const int width = static_cast<int>(read.columns());
            const int height = static_cast<int>(read.rows());
            if (width <= 0 || height <= 0)
                continue;
            QImage result(width, height, QImage::Format_RGBA8888);
            read.write(0, 0, static_cast<size_t>(width), static_cast<size_t>(height), "RGBA", Magick::CharPixel,
                       result.bits());
            image = result;
            return true;
        } catch (const std::exception &) {
        }
    }
    return false;
}
