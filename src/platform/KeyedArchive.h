#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Fonts and colours inside template records are NSKeyedArchiver archives
// (binary property lists of NSFont and NSColor objects), so that records stay
// interchangeable with the original application. This is the codec for them.
namespace KeyedArchive {

struct Font
{
    QString postScriptName;
    double pointSize = 0;
    qint64 flags = 16; // NSfFlags as written for a plain font
};

// The colour spaces an NSColor archive may name (its NSColorSpace number).
enum class ColorSpace {
    CalibratedRGB = 1,
    DeviceRGB = 2,
    CalibratedWhite = 3,
    DeviceWhite = 4,
    DeviceCMYK = 5,
    Catalog = 6,
    Components = 10, // NSComponents with an NSCustomColorSpace
};

// A colour as read back: RGB components in 0..1 after conversion from the
// stored space, and the alpha (1 when the archive has none).
struct Color
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    ColorSpace space = ColorSpace::CalibratedRGB;
};

QString colorSpaceName(ColorSpace space);

QByteArray archiveFont(const Font &font);
// RGB spaces store (red, green, blue); white spaces store red as the white
// level. The alpha is written only when it is not 1, as the platform does.
QByteArray archiveColor(ColorSpace space, double red, double green, double blue, double alpha = 1.0);

// The decoded value or why the archive cannot be read; never throws.
Result<Font> unarchiveFont(const QByteArray &archive);
Result<Color> unarchiveColor(const QByteArray &archive);

} // namespace KeyedArchive
