#pragma once

#include "util/Result.h"

#include <QImage>
#include <QString>
#include <chrono>
#include <optional>

// The picture of a source file that the result preview draws on.
namespace PagePicture {

// The first page at one pixel per point, as a viewer shows it: its crop box,
// turned upright by its /Rotate. This is the frame the compositor places
// stamps in, so the preview and the output agree. A file that is not a
// readable PDF gives the reason instead, and so does a page that takes longer
// than timeLimit to draw (pages can be made to take minutes and gigabytes). A
// page whose picture would pass maxPixels is drawn smaller, at the largest
// scale within it: the picture's devicePixelRatio is then its pixels per
// point, below 1. A protected file opens with password (its user or its
// owner password).
// 64 MB of picture, which draws within the result preview's few seconds; an
// A0 poster is half of it.
constexpr qint64 maxPixels = 16'000'000;
Result<QImage> firstPage(const QString &pdfPath, std::chrono::milliseconds timeLimit = std::chrono::seconds(10),
                         const QByteArray &password = {});
// The same for page number (from 1) of the file.
Result<QImage> page(const QString &pdfPath, int number, std::chrono::milliseconds timeLimit = std::chrono::seconds(10),
                    const QByteArray &password = {});

// How many pages the file has; nothing for a file that is no readable PDF
// or does not open with password.
std::optional<int> pageCount(const QString &pdfPath, const QByteArray &password = {});

// Whether the file is protected by a password other than password.
bool isLocked(const QString &pdfPath, const QByteArray &password = {});

} // namespace PagePicture
