#pragma once

#include "platform/AddressSpace.h"

#include <QtGlobal>

// What the page rasteriser (a program of its own, brindle-page-raster) and
// PagePicture, which runs it, say to each other. The rasteriser is called as
//   brindle-page-raster PDF PAGE TIME_LIMIT_MS MEMORY_LIMIT_BYTES
// and reads from its standard input an InputHeader, the password to open a
// protected PDF (passwordSize bytes, none for none) and, for PDF
// documentOnInput, the document's bytes to the end. It writes a RasterHeader
// to its standard output, followed, for a drawn page, by the picture's scan
// lines: height * bytesPerLine raw bytes.
namespace PageRaster {

inline constexpr char programName[] = "brindle-page-raster";
// The memory a page may take the rasteriser to draw (PagePicture).
inline constexpr qint64 memoryLimit = qint64(1) << 30;
// The PDF argument of a document that comes on standard input (a file
// named so is passed by its absolute path).
inline constexpr char documentOnInput[] = "-";
// A password is short: more than this is no password.
inline constexpr qint32 longestPassword = 4096;

struct InputHeader
{
    qint32 passwordSize = 0;
};
// The largest picture drawn, in pixels: 64 MB of picture, which draws within
// the result preview's few seconds; an A0 poster is half of it. A larger page
// is drawn smaller.
inline constexpr qint64 maxPixels = 16'000'000;

enum class Outcome : qint32 {
    Drawn,
    NotPdf,
    Locked,
    WrongPassword,
    NoPages,
    NoSuchPage,
    TookTooLong,
    NotDrawn,
};

struct RasterHeader
{
    Outcome outcome = Outcome::NotDrawn;
    qint32 width = 0;
    qint32 height = 0;
    qint32 bytesPerLine = 0;
    qint32 format = 0;         // a QImage::Format
    double pixelsPerPoint = 1; // below 1 for a page drawn smaller
};

// Whether the rasteriser's address space is limited (not in sanitizer builds).
inline constexpr bool limitsMemory = AddressSpace::isLimited;

// The exit status of a rasteriser that ran out of its memory.
inline constexpr int exitOutOfMemory = 3;

} // namespace PageRaster
