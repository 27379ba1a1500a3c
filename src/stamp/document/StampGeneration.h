#pragma once

#include "model/DecodedTemplate.h"
#include "model/TextStyle.h"
#include "stamp/document/StampCache.h"
#include "stamp/document/StampDrawing.h"
#include "stamp/document/StampFiles.h"
#include "util/Result.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPDF;

// A stamp document made in memory, parsed by qpdf from its bytes.
struct StampDocument
{
    QByteArray bytes; // outlives the document read from it
    std::unique_ptr<QPDF> pdf;

    StampDocument();
    StampDocument(StampDocument &&) noexcept;
    StampDocument &operator=(StampDocument &&) noexcept;
    ~StampDocument();
};

// The one-page stamp documents made from a template before a job stamps
// anything: the text stamp and the picture stamp.
namespace StampGeneration {

// The drawing of makeStampDocuments: the documents drawn into files and
// kept in cache under key, unless key is empty.
Result<DecodedTemplate> drawStampDocuments(const TemplateValues &values, const StampFiles &files,
                                           const StampCache &cache, const QByteArray &key);

// The messages of a failure also go to standard error.
Done writeTextStamp(const DecodedTemplate &stamp, const QString &path);
// The text stamp's page in the frame of the text's box (its lower left
// corner at the origin, y up), in whole points: the box and everything the
// text drawing can cover around it, an outline's width, a shadow's offset
// and its blur, so that the page clips none of it.
QRectF textStampArea(const DecodedTemplate &stamp);
// The size of the text stamp's page.
QSizeF textStampBox(const DecodedTemplate &stamp);
// Where the lower left corner of the text's box lies in the text stamp.
// Placement places and turns the box, not the page, so the room around it
// moves nothing on the page.
QPointF textOriginInStamp(const DecodedTemplate &stamp);
// Whether the template's text draws: some pass is on and its font draws
// it; says why not, on standard error too. A stamp without its text would
// be reported as stamped.
Done textIsDrawable(const TextStyle &style);
// Whether the picture's size draws it: at least 1 by 1 point; says why not,
// naming the file.
Done pictureSizeIsDrawable(const PictureStyle &style);
// Fails naming the picture file and why it cannot be drawn.
Done writePictureStamp(const DecodedTemplate &stamp, const QString &path);

// Answers a document of one page per box, each of exactly that size in
// points, drawn by paint(page index, painter) in a frame with its origin at
// the lower left and y up, clipped to the box.
Result<StampDocument> drawStampDocument(const QList<QSizeF> &boxes, const std::function<void(int, QPainter &)> &paint);

} // namespace StampGeneration
