#pragma once

#include "render/PageRasterProtocol.h"
#include "util/Result.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <optional>

// Pages of PDF files, and of PDF documents held in memory, as pictures: the
// output preview's page, the page sizes the editor's sample takes.
namespace PagePicture {

// The first page at one pixel per point, as a viewer shows it: its crop box,
// turned upright by its /Rotate. This is the frame the compositor places
// stamps in, so the preview and the output agree. A file that is not a
// readable PDF gives the reason instead, and so does a page that takes longer
// than timeLimit or more than memoryLimit bytes of memory to draw (pages can
// be made to take minutes and gigabytes). A page whose picture would pass
// maxPixels is drawn smaller, at the largest scale within it: the picture's
// devicePixelRatio is then its pixels per point, below 1. The page is drawn
// by the page rasteriser, a process of its own with that memory limit, so
// that neither the memory a page takes nor a crash of the renderer reaches
// the caller. A protected file opens with password (its user or its owner
// password), which the rasteriser reads from its standard input.
constexpr qint64 maxPixels = PageRaster::maxPixels;
constexpr qint64 memoryLimit = PageRaster::memoryLimit;
Result<QImage> firstPage(const QString &pdfPath, std::chrono::milliseconds timeLimit = std::chrono::seconds(10),
                         const QByteArray &password = {});
// The same for page number (from 1) of the file.
Result<QImage> page(const QString &pdfPath, int number, std::chrono::milliseconds timeLimit = std::chrono::seconds(10),
                    const QByteArray &password = {});

// The same for page number of a PDF document held in memory (a copy
// not written yet), which the rasteriser reads from its standard input;
// name stands for it in the reasons.
Result<QImage> documentPage(const QByteArray &document, const QString &name, int number,
                            std::chrono::milliseconds timeLimit = std::chrono::seconds(10),
                            const QByteArray &password = {});

// How many pages the file has; nothing for a file that is no readable PDF
// or does not open with password.
std::optional<int> pageCount(const QString &pdfPath, const QByteArray &password = {});

// The size in points of page number (from 1) as its picture has it (its
// crop box, turned upright); nothing for a file that is no readable PDF, is
// protected or has no such page.
std::optional<QSizeF> pageSize(const QString &pdfPath, int number = 1);

// Whether the file is protected by a password other than password.
bool isLocked(const QString &pdfPath, const QByteArray &password = {});

} // namespace PagePicture
