/*
 * Makes soft shadows from the alpha of a picture, by a full-size path and a coarse one. blurred()
 * runs three box blurs over 8-bit coverage and looks each result up in a colour table. For wide
 * blurs, blurredCoarsely() averages the coverage into blocks and applies the same three boxes as
 * one shrunken float kernel; resampled() then enlarges that plane through a transform and colours
 * it. Both paths take their box sizes from boxRadii() and their colours from tints(), which keeps
 * their results alike.
 */
#include "stamp/document/ShadowBlur.h"

#include "stamp/document/ScratchPicture.h"

#include <QColor>
#include <QPointF>
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace ShadowBlur {
namespace {

// Radii of three box blurs whose sum approximates a Gaussian of sigma.
std::array<int, 3> boxRadii(double sigma)
{
    // The width three equal boxes would need, since a box of width w has variance (w * w - 1) /
    // 12. It is rarely a whole odd number, so the nearest odd widths around it are mixed.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    // Only an odd width has a middle pixel; an even one would move the shadow by half a pixel.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // m is how many of the three boxes take the smaller width. For sigma 2, ideal is 4.12, the
    // widths are 3 and 5, and m is 1.5 rounded to 2, giving radii 1, 1, 2. Below a sigma of about
    // 0.58 all radii are 0 and nothing is blurred.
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
    // The sum starts as the window around value 0, with positions before the line read as its
    // first value.
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += in[std::clamp(i, 0, n - 1) * stride];
    for (int i = 0; i < n; ++i) {
        out[i * stride] = static_cast<uint8_t>((sum + width / 2) / width);
        const int add = std::min(i + radius + 1, n - 1);
        const int drop = std::max(i - radius, 0);
        // One value enters and one leaves, so the cost does not grow with the radius. The leaving
        // value is read after its place in out was written, so in and out must not be the same
        // memory.
        sum += in[add * stride] - in[drop * stride];
    }
}

// A square box splits into a pass along the rows and one down the columns. The first goes into
// scratch and the second comes back into plane, which gives boxLine separate input and output both
// times. A radius of 0 would only copy.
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

// QImage pads its rows to a multiple of four bytes, while the blurs step from row to row by
// exactly w, so the rows are copied one by one into a packed plane.
std::vector<uint8_t> alphaPlane(const QImage &coverage)
{
    const QImage alpha = coverage.convertToFormat(QImage::Format_Alpha8);
    const int w = alpha.width();
    const int h = alpha.height();
    std::vector<uint8_t> plane(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(alpha.constScanLine(y), w, plane.data() + static_cast<size_t>(y) * static_cast<size_t>(w));
    return plane;
}

// color at each coverage value 0 to 255, premultiplied.
std::array<QRgb, 256> tints(const QColor &color)
{
    std::array<QRgb, 256> tint{};
    const double a = color.alphaF();
    const double r = color.redF() * a, g = color.greenF() * a, b = color.blueF() * a;
    // All channels are scaled and rounded alike, so no colour exceeds its alpha, as premultiplied
    // pixels require. Red with alpha 128 gives 128, 0, 0, 128 at coverage 255 and 50, 0, 0, 50 at
    // 100. Entry 0 is fully transparent.
    for (int k = 0; k < 256; ++k)
        tint[static_cast<size_t>(k)] = qRgba(int(r * k + 0.5), int(g * k + 0.5), int(b * k + 0.5), int(a * k + 0.5));
    return tint;
}

// The three boxes of boxRadii(sigma) as one kernel, centred.
std::vector<double> boxesKernel(double sigma)
{
    std::vector<double> kernel{1.0};
    for (const int radius : boxRadii(sigma)) {
        const int width = 2 * radius + 1;
        // Each box lengthens the kernel by its width less one: for sigma 2, with widths 3, 3 and
        // 5, from 1 to 3, 5 and 9 taps. The length stays odd and the taps still add up to 1.
        std::vector<double> wider(kernel.size() + static_cast<size_t>(width) - 1, 0.0);
        for (size_t i = 0; i < kernel.size(); ++i)
            for (int j = 0; j < width; ++j)
                wider[i + static_cast<size_t>(j)] += kernel[i] / width;
        kernel = std::move(wider);
    }
    return kernel;
}

// The spread of a kernel about its middle tap, in pixels squared. No division by the total is
// needed because the taps add up to 1.
double variance(const std::vector<double> &kernel)
{
    const double centre = (static_cast<double>(kernel.size()) - 1) / 2;
    double sum = 0;
    for (size_t i = 0; i < kernel.size(); ++i)
        sum += kernel[i] * (static_cast<double>(i) - centre) * (static_cast<double>(i) - centre);
    return sum;
}

// That kernel for pixels factor times as large: each tap spread over its own
// width, narrowed by stretch, and shared among the large pixels it overlaps.
std::vector<float> reducedKernel(const std::vector<double> &fine, double factor, double stretch)
{
    const double centre = (static_cast<double>(fine.size()) - 1) / 2;
    // The width of one fine tap, measured in large pixels.
    const double step = stretch / factor;
    // Far enough to hold the outer edge of the last tap. With 9 taps, factor 2 and stretch 1 that
    // is 4.5 * 0.5 + 0.5 = 2.75, so radius 3 and 7 taps.
    const int radius = static_cast<int>(std::ceil((centre + 0.5) * step + 0.5));
    std::vector<double> reduced(static_cast<size_t>(2 * radius + 1), 0.0);
    for (size_t i = 0; i < fine.size(); ++i) {
        const double from = (static_cast<double>(i) - centre - 0.5) * step;
        const double to = from + step;
        // Large pixel m covers m - 0.5 to m + 0.5, hence the added half before floor. In the
        // example above, tap 5 lies from 0.25 to 0.75 and gives half its weight to pixel 0 and
        // half to pixel 1.
        for (int m = static_cast<int>(std::floor(from + 0.5)); m <= static_cast<int>(std::floor(to + 0.5)); ++m) {
            const double overlap = std::min(to, m + 0.5) - std::max(from, m - 0.5);
            if (overlap > 0 && std::abs(m) <= radius)
                reduced[static_cast<size_t>(m + radius)] += fine[i] * overlap / step;
        }
    }
    return std::vector<float>(reduced.begin(), reduced.end());
}

// kernel along lines of n values, spaced by stride within a line and by
// lineStride from line to line. Values past the ends count as the nearest
// end, as in the box blur.
void convolveLines(std::vector<float> &values, const std::vector<float> &kernel, int n, int stride, int lines,
                   int lineStride)
{
    const int radius = static_cast<int>(kernel.size() / 2);
    std::vector<float> line(static_cast<size_t>(n));
    for (int l = 0; l < lines; ++l) {
        float *start = values.data() + static_cast<ptrdiff_t>(l) * lineStride;
        // The line is copied out first because results overwrite values that later positions still
        // need.
        for (int i = 0; i < n; ++i)
            line[static_cast<size_t>(i)] = start[static_cast<ptrdiff_t>(i) * stride];
        for (int i = 0; i < n; ++i) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += kernel[static_cast<size_t>(k + radius)] * line[static_cast<size_t>(std::clamp(i + k, 0, n - 1))];
            start[static_cast<ptrdiff_t>(i) * stride] = sum;
        }
    }
}

} // namespace

// The answer has the size of coverage, so a shadow reaching past the edge is cut off. The caller
// has to leave an empty border as wide as the three radii together, 4 pixels for sigma 2. With
// sigma 0 or less the shape is only tinted.
QImage blurred(const QImage &coverage, double sigma, const QColor &color)
{
    const int w = coverage.width();
    const int h = coverage.height();
    std::vector<uint8_t> plane = alphaPlane(coverage);
    if (sigma > 0)
        for (int radius : boxRadii(sigma))
            boxBlur(plane, w, h, radius);

    const std::array<QRgb, 256> tint = tints(color);
    QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        const uint8_t *source = plane.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x)
            line[x] = tint[source[x]];
    }
    return result;
}

Plane blurredCoarsely(const QImage &coverage, double sigma, int factor)
{
    Plane plane;
    const int w = coverage.width();
    const int h = coverage.height();
    // Rounded up, so a part block at the right or bottom still gets a value: 10 pixels at factor 4
    // make 3 blocks.
    plane.width = (w + factor - 1) / factor;
    plane.height = (h + factor - 1) / factor;
    plane.values.assign(static_cast<size_t>(plane.width) * static_cast<size_t>(plane.height), 0.0f);
    const QImage pixels = coverage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Pixels past the picture's edge, in the last blocks, count as nothing.
    std::vector<quint32> sums(static_cast<size_t>(plane.width));
    // Part blocks are divided by the full block area as well. Two opaque columns in a block of 4
    // by 4 give 8 * 255 / 16 = 127.5.
    const float share = 1.0f / static_cast<float>(factor * factor);
    for (int by = 0; by < plane.height; ++by) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = by * factor; y < std::min(h, (by + 1) * factor); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
            for (int bx = 0, x = 0; bx < plane.width; ++bx) {
                quint32 sum = 0;
                // x is not reset between blocks; it runs on along the row, and each block starts
                // where the last one ended.
                for (const int end = std::min(w, x + factor); x < end; ++x)
                    sum += qAlpha(line[x]);
                sums[static_cast<size_t>(bx)] += sum;
            }
        }
        float *blocks = plane.values.data() + static_cast<size_t>(by) * static_cast<size_t>(plane.width);
        for (int bx = 0; bx < plane.width; ++bx)
            blocks[bx] = static_cast<float>(sums[static_cast<size_t>(bx)]) * share;
    }
    if (sigma <= 0)
        return plane;
    // A block spreads the shape by its box, and enlarging it by its tent:
    // the kernel is narrowed by what they add.
    const std::vector<double> fine = boxesKernel(sigma);
    // Variances add. In fine pixels, averaging into blocks adds factor squared / 12, sharing taps
    // among blocks the same again, and linear enlargement factor squared / 6: factor squared / 3
    // in all. The 1/12 is the width of a tap itself. For sigma 8 the boxes have variance 61.33, so
    // factor 4 gives a stretch of about 0.956.
    const double stretch = std::sqrt(std::max(0.0, 1 - factor * factor / (3 * (variance(fine) + 1.0 / 12))));
    const std::vector<float> kernel = reducedKernel(fine, factor, stretch);
    // First along the rows, then down the columns, where stride and lineStride change places.
    convolveLines(plane.values, kernel, plane.width, 1, plane.height, plane.width);
    convolveLines(plane.values, kernel, plane.height, plane.width, plane.width, 1);
    return plane;
}

// toPlane must be affine, because one step per pixel is worked out once and used for all rows. The
// picture's memory comes from the ScratchPicture pool with undefined contents, so each way out of
// this function has to write all its pixels.
QImage resampled(const Plane &plane, const QTransform &toPlane, const QRect &target, const QRectF &within,
                 const QColor &color)
{
    QImage result = ScratchPicture::make(target.size());
    // Where values round to something: outside, interpolation gives nothing.
    int x0 = plane.width, x1 = -1, y0 = plane.height, y1 = -1;
    // Finds the smallest rectangle holding all values that round to 1 or more. A mix of values
    // below 0.5 stays below 0.5 and would come out as the transparent entry 0.
    for (int y = 0; y < plane.height; ++y)
        for (int x = 0; x < plane.width; ++x)
            if (plane.values[static_cast<size_t>(y) * static_cast<size_t>(plane.width) + static_cast<size_t>(x)]
                >= 0.5f) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        result.fill(Qt::transparent);
        return result;
    }
    const std::array<QRgb, 256> tint = tints(color);
    // A margin of nothing around the plane: samples near its edges need no
    // tests, and within reaches at most a pixel past it.
    const int w = plane.width + 4, h = plane.height + 4;
    // Two pixels of zeros on each side: one for the neighbour that interpolation reads, one for
    // rounding in the float positions.
    std::vector<float> padded(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f);
    for (int y = 0; y < plane.height; ++y)
        std::copy_n(plane.values.data() + static_cast<size_t>(y) * static_cast<size_t>(plane.width), plane.width,
                    padded.data() + static_cast<size_t>(y + 2) * static_cast<size_t>(w) + 2);
    // Interpolation reaches one pixel beyond a value's centre. For columns 3 to 7, with centres at
    // 3.5 and 7.5, that is 2.5 to 8.5.
    const QRectF inside = within.intersected(QRectF(QPointF(x0 - 0.5, y0 - 0.5), QPointF(x1 + 1.5, y1 + 1.5)));
    // Along a row the plane position moves by a constant step.
    const QPointF origin = toPlane.map(QPointF(0, 0));
    const QPointF across = toPlane.map(QPointF(1, 0)) - origin;
    for (int row = 0; row < target.height(); ++row) {
        const QPointF start = toPlane.map(QPointF(target.left() + 0.5, target.top() + row + 0.5));
        // The stretch of the row whose centres lie inside.
        double first = 0, last = target.width() - 1;
        // Narrows the row by each axis in turn, keeping the pixels that lie within both ranges.
        for (const auto &[from, step, low, high] : {std::tuple{start.x(), across.x(), inside.left(), inside.right()},
                                                    std::tuple{start.y(), across.y(), inside.top(), inside.bottom()}}) {
            // The position does not change along the row on this axis, so the row is either kept
            // whole or emptied by last = -1; dividing by the step is not possible.
            if (step == 0) {
                if (from < low || from > high)
                    last = -1;
                continue;
            }
            // Starting at 0 with step 0.5, the range 2.5 to 8.5 gives pixels 5 to 17. A negative
            // step swaps a and b, which min and max put right.
            const double a = (low - from) / step, b = (high - from) / step;
            first = std::max(first, std::ceil(std::min(a, b)));
            last = std::min(last, std::floor(std::max(a, b)));
        }
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(row));
        // Pixel coordinates in the padded plane, centres at whole numbers.
        float u = static_cast<float>(start.x() + first * across.x() + 1.5);
        // Plane position 0.5 is the centre of the first value, which sits at index 2 in padded,
        // hence the 1.5 added to both coordinates.
        float v = static_cast<float>(start.y() + first * across.y() + 1.5);
        const float du = static_cast<float>(across.x()), dv = static_cast<float>(across.y());
        // Every pixel written once: the picture starts uninitialised.
        const int begin = static_cast<int>(std::clamp(first, 0.0, double(target.width())));
        // A row that misses the plane has last below first; end then equals begin and the two
        // fills clear the whole row.
        const int end = std::max(begin, static_cast<int>(last) + 1);
        std::fill(line, line + begin, QRgb(0));
        std::fill(line + end, line + target.width(), QRgb(0));
        for (int x = begin; x < end; ++x, u += du, v += dv) {
            // Positions in padded are positive here, so the cast rounds down to the left and upper
            // neighbour.
            const int left = static_cast<int>(u), top = static_cast<int>(v);
            const float fu = u - static_cast<float>(left), fv = v - static_cast<float>(top);
            const float *upper = padded.data() + static_cast<ptrdiff_t>(top) * w + left;
            const float *lower = upper + w;
            // Two mixes across, then one down. With 100 and 200 above, zeros below, fu 0.25 and fv
            // 0.5, above is 125 and the result 62.5, which rounds to 63. The limit of 255 keeps
            // float error in the kernel from reading past the table.
            const float above = upper[0] + fu * (upper[1] - upper[0]);
            const float below = lower[0] + fu * (lower[1] - lower[0]);
            // Never below 0: a blur of coverage, enlarged linearly.
            line[x] = tint[static_cast<size_t>(std::min(static_cast<int>(above + fv * (below - above) + 0.5f), 255))];
        }
    }
    return result;
}

} // namespace ShadowBlur
