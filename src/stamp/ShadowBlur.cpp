/*
 * Softens an image's alpha channel and paints one colour through the result. blurred copies the
 * alpha into a packed byte plane, runs boxBlur over it once per radius from boxRadii, then scales
 * the colour by each blurred value. boxBlur goes along the rows into a scratch plane and down the
 * columns back again, so the plane holds the result after each round.
 */
#include "stamp/ShadowBlur.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ShadowBlur {
namespace {

// Radii of three box blurs whose sum approximates a Gaussian of sigma.
std::array<int, 3> boxRadii(double sigma)
{
    // Three boxes of this width have the variance of the Gaussian. It is rarely an odd whole
    // number, so m boxes take the odd width below and the rest the one above: sigma 2 gives 4.12,
    // widths 3 and 5, m = 2 and radii 1, 1, 2.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m =
        std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i)
        radii[static_cast<size_t>(i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// One running-sum box blur along a line of n values spaced by stride.
void boxLine(const uint8_t *in, uint8_t *out, int n, int stride, int radius)
{
    const int width = 2 * radius + 1;
    int sum = 0;
    // Positions beyond either end repeat the end value, here and in the loop below.
    for (int i = -radius; i <= radius; ++i)
        sum += in[std::clamp(i, 0, n - 1) * stride];
    for (int i = 0; i < n; ++i) {
        out[i * stride] = static_cast<uint8_t>((sum + width / 2) / width);
        const int add = std::min(i + radius + 1, n - 1);
        const int drop = std::max(i - radius, 0);
        // in and out must not overlap: the value dropped here lies at an index already written to
        // out.
        sum += in[add * stride] - in[drop * stride];
    }
}

void boxBlur(std::vector<uint8_t> &plane, int w, int h, int radius)
{
    if (radius <= 0)
        return;
    std::vector<uint8_t> scratch(plane.size());
    for (int y = 0; y < h; ++y)
        boxLine(plane.data() + y * w, scratch.data() + y * w, w, 1, radius);
    for (int x = 0; x < w; ++x)
        boxLine(scratch.data() + x, plane.data() + x, h, w, radius);
}

} // namespace

QImage blurred(const QImage &coverage, double sigma, const QColor &color)
{
    const QImage alpha = coverage.convertToFormat(QImage::Format_Alpha8);
    const int w = alpha.width();
    const int h = alpha.height();
    std::vector<uint8_t> plane(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Row by row, because QImage pads its scan lines to four bytes and the plane has no padding.
    for (int y = 0; y < h; ++y)
        std::copy_n(alpha.constScanLine(y), w, plane.data() + static_cast<size_t>(y) * static_cast<size_t>(w));
    if (sigma > 0)
        for (int radius : boxRadii(sigma))
            boxBlur(plane, w, h, radius);

    QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
    const double a = color.alphaF();
    const double r = color.redF() * a, g = color.greenF() * a, b = color.blueF() * a;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        const uint8_t *source = plane.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            const double k = source[x];
            line[x] = qRgba(int(r * k + 0.5), int(g * k + 0.5), int(b * k + 0.5), int(a * k + 0.5));
        }
    }
    return result;
}

} // namespace ShadowBlur
