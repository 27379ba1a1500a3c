#pragma once

#include <QImage>

// The soft shadow behind stamp text: a Gaussian blur of a shape's coverage,
// approximated by three box blurs, as drawing systems do for shadows.
namespace ShadowBlur {

// Blurs the alpha channel of coverage (any format with alpha) with the given
// standard deviation in pixels and answers it tinted with color (its own
// alpha kept), premultiplied.
QImage blurred(const QImage &coverage, double sigma, const QColor &color);

} // namespace ShadowBlur
