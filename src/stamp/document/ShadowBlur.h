#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <vector>

// The soft shadow behind stamp text: a Gaussian blur of a shape's coverage,
// approximated by three box blurs, as drawing systems do for shadows.
namespace ShadowBlur {

// Blurs the alpha channel of coverage (any format with alpha) with the given
// standard deviation in pixels and answers it tinted with color (its own
// alpha kept), premultiplied.
QImage blurred(const QImage &coverage, double sigma, const QColor &color);

// A blurred coverage, 0 to 255, kept unrounded.
struct Plane
{
    int width = 0;
    int height = 0;
    std::vector<float> values;
};

// The blur blurred() gives coverage, done on a grid of blocks of factor
// pixels square, each the mean of its pixels: the same blur once the plane
// is enlarged by factor with linear interpolation (resampled()). Worth it
// for a wide blur, a few blocks to a sigma.
Plane blurredCoarsely(const QImage &coverage, double sigma, int factor);

// The pixels of target (device pixels) tinted with color by the plane: each
// pixel centre, mapped by toPlane into the plane's pixel coordinates (its
// first pixel's centre at 0.5, 0.5), takes the plane's linear interpolation
// there, and nothing outside within (in the same coordinates). Premultiplied.
QImage resampled(const Plane &plane, const QTransform &toPlane, const QRect &target, const QRectF &within,
                 const QColor &color);

} // namespace ShadowBlur
