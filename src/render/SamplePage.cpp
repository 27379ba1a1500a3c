/*
 * Works out the sample page's size in whole points and draws it as a white picture with
 * template.tiff across its top. Pixels matter only in picture, which stores their ratio to points
 * on the image so that callers can get the points back.
 */
#include "render/SamplePage.h"

#include "platform/ResourcePaths.h"

#include <QPageSize>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <langinfo.h>

namespace SamplePage {

QSize paperFor(QSizeF millimetres)
{
    const QPageSize::PageSizeId paper =
        millimetres.isEmpty() ? QPageSize::A4
                              : QPageSize::id(millimetres, QPageSize::Millimeter, QPageSize::FuzzyOrientationMatch);
    // The match also takes a sheet lying sideways, but the result is upright: 279 by 216 mm gives
    // 612 by 792.
    return QPageSize::sizePoints(paper == QPageSize::Letter ? QPageSize::Letter : QPageSize::A4);
}

QSize localePaper()
{
    // glibc answers these numeric items in the pointer itself.
    const auto millimetres = [](nl_item item) {
        return double(reinterpret_cast<std::intptr_t>(nl_langinfo(item)));
    };
    return paperFor(QSizeF(millimetres(_NL_PAPER_WIDTH), millimetres(_NL_PAPER_HEIGHT)));
}

QSize size(const std::optional<QSizeF> &sourcePage, QSize paper)
{
    if (!sourcePage)
        return paper;
    const QSize points = sourcePage->toSize();
    return points.isEmpty() ? paper : points;
}

QImage picture(QSize points)
{
    const double area = double(points.width()) * points.height();
    // 2048 by 2048 points is four times maxPixels, so the ratio is 0.5 and the picture 1024 by
    // 1024.
    const double pixelsPerPoint = area > double(maxPixels) ? std::sqrt(double(maxPixels) / area) : 1.0;
    const QSize pixels = (QSizeF(points) * pixelsPerPoint).toSize().expandedTo(QSize(1, 1));
    QImage page(pixels, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    // The lines of a letter-size page, as wide as the page, from its top.
    const QImage lines(ResourcePaths::resource(QStringLiteral("template.tiff")));
    if (!lines.isNull()) {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, pixels.width(), double(lines.height()) * pixels.width() / lines.width()), lines);
    }
    // Set after painting: with the ratio in place earlier, the painter would scale the pixel
    // coordinates above.
    page.setDevicePixelRatio(pixelsPerPoint);
    return page;
}

} // namespace SamplePage
