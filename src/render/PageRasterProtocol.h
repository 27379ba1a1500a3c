#pragma once

#include <QtGlobal>

// What the page rasteriser (a program of its own, brindle-page-raster) and
// PagePicture, which runs it, say to each other. The rasteriser is called as
//   brindle-page-raster PDF PAGE TIME_LIMIT_MS MEMORY_LIMIT_BYTES
// and writes a RasterHeader to its standard output, followed, for a drawn
// page, by the picture's scan lines: height * bytesPerLine raw bytes.
namespace PageRaster {

inline constexpr char programName[] = "brindle-page-raster";
// The largest picture drawn, in pixels (points at one pixel per point).
inline constexpr qint64 maxPixels = 50'000'000;

enum class Outcome : qint32 {
    Drawn,
    NotPdf,
    Locked,
    NoPages,
    NoSuchPage,
    TooLarge, // the page's points are in pageWidth and pageHeight
    TookTooLong,
    NotDrawn,
};

struct RasterHeader
{
    Outcome outcome = Outcome::NotDrawn;
    qint32 width = 0;
    qint32 height = 0;
    qint32 bytesPerLine = 0;
    qint32 format = 0; // a QImage::Format
    double pageWidth = 0;
    double pageHeight = 0;
};

// The exit status of a rasteriser that ran out of its memory.
inline constexpr int exitOutOfMemory = 3;

} // namespace PageRaster
