/*
 * Turns a template record into one-page PDF stamps, one for the text and one for the picture.
 * GeneratePDFWatermark loads the record, clears earlier stamps and calls the creator for each part
 * the template has. Both creators work out a size in points and hand a drawing function to
 * writeStampDocument, which lets Qt draw the page and qpdf correct it before it is written.
 */
#include "stamp/StampGeneration.h"

#include "model/ValueConversion.h"
#include "platform/ImageLoader.h"
#include "stamp/PdfOutput.h"
#include "stamp/StampFiles.h"
#include "stamp/TextDrawing.h"
#include "stamp/TextStyle.h"
#include "util/GlobalFuncs.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <cstdio>
#include <functional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace StampGeneration {
namespace {

using namespace ValueConversion;

void report(const char *message)
{
    std::fputs(message, stderr);
}

// A one-page PDF of at least the given size in points, drawn by paint in a
// frame with its origin at the lower left and y up. QPdfWriter only knows
// whole-point page sizes, so the page is made larger and its box set to the
// exact size afterwards; the document information Qt writes is dropped.
bool writeStampDocument(const QString &path, QSizeF box, const std::function<void(QPainter &)> &paint)
{
    // Rounded up, and at least one point: a box of 120.4 by 17.3 is drawn on a page of 121 by 18.
    const QSize page(std::max(1, int(std::ceil(box.width()))), std::max(1, int(std::ceil(box.height()))));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one painter unit is one point, so the drawing functions can work in
        // points.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(page), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        // The shift uses the page's height, not the box's: PDF coordinates start at the bottom of
        // the page Qt writes, and the media box set below is measured from there.
        painter.translate(0, page.height());
        painter.scale(1, -1);
        painter.setClipRect(QRectF(QPointF(0, 0), box));
        paint(painter);
        painter.end();
    }

    QPDF pdf;
    pdf.setSuppressWarnings(true);
    try {
        const QByteArray bytes = buffer.data();
        // qpdf does not copy these bytes and reads from them again while writing. They are shared
        // with buffer, which must therefore stay alive and unchanged until writeAtomically is
        // done.
        pdf.processMemoryFile("stamp", bytes.constData(), static_cast<size_t>(bytes.size()));
        QPDFObjectHandle pageObject = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
        pageObject.replaceKey("/MediaBox",
                              QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, box.width(), box.height())));
        pageObject.removeKey("/CropBox");
        pdf.getTrailer().removeKey("/Info");
    } catch (const std::exception &) {
        return false;
    }
    return PdfOutput::writeAtomically(pdf, path, nullptr);
}

} // namespace

// Where the text's lower left corner goes so that a shadow falling left or down stays inside the
// clipped box. Offsets of -5 across and 3 up give (5, 0): the text moves right by 5 and the shadow
// starts at 0.
QPointF textOriginInStamp(const TemplateValues &values)
{
    const int shadowH = integerPart(values.nShadowHDicVal);
    const int shadowV = integerPart(values.nShadowVDicVal);
    return QPointF(shadowH < 0 ? -shadowH : 0, shadowV < 0 ? -shadowV : 0);
}

bool hasText(const TemplateValues &values)
{
    return !stringValue(values.strTextDicVal).isEmpty();
}

bool hasPicture(const TemplateValues &values)
{
    const QString path = stringValue(values.strImgPathDicVal);
    // Only asks whether the file exists; one that cannot be read as a picture is caught in
    // CreateImageStamp.
    return !path.isEmpty() && GlobalFuncs::fileExist(path);
}

int CreateTextStamp(const TemplateValues &values, const QString &path)
{
    const TextStyle style = TextStyle::fromTemplate(values);
    if (path.isEmpty()) {
        report("Couldn't create URL!\n");
        return 1;
    }
    // A missing font is reported but does not end the work: drawTextWithATSUI then returns without
    // drawing.
    if (!style.font) {
        report("Couldn't get ATSU font!\n");
        report("Got error -43 creating ATSU style!\n");
    }
    const QSizeF text = style.box();
    const int shadowH = integerPart(values.nShadowHDicVal);
    const int shadowV = integerPart(values.nShadowVDicVal);
    // The box grows by the size of the offset in either direction, matching the shift from
    // textOriginInStamp. Text 100 wide with an offset of -5 needs 125, the fixed 20 included.
    const QSizeF box(std::abs(shadowH) + text.width() + 20, std::abs(shadowV) + text.height());
    const QPointF origin = textOriginInStamp(values);

    const bool written = writeStampDocument(path, box, [&](QPainter &painter) {
        painter.translate(origin);
        TextDrawing::Options options;
        options.shadowOffset = style.shadowOffset;
        // The page has one unit per point, which would make a blurred shadow coarse. This asks for
        // four pixels per point, unless drawShadow's size limits force fewer.
        options.minimumShadowResolution = 4;
        // Text with an outline but no fill is drawn as shapes only; this adds a transparent run of
        // real text that a search can find.
        options.keepTextSearchable = true;
        TextDrawing::drawTextWithATSUI(painter, style, options);
    });
    if (!written) {
        report("Couldn't create PDF context!\n");
        return -1;
    }
    return 0;
}

int CreateImageStamp(const TemplateValues &values, const QString &path)
{
    if (path.isEmpty()) {
        report("Couldn't create URL!\n");
        return 1;
    }
    const QString picturePath = stringValue(values.strImgPathDicVal);
    const QImage picture = ImageLoader::load(picturePath);
    const int width = integerPart(values.nImgNewWidthDicVal);
    const int height = integerPart(values.nImgNewHeightDicVal);
    if (picture.isNull())
        std::fprintf(stderr, "Couldn't read the picture %s\n", picturePath.toLocal8Bit().constData());
    // A size of zero or less is refused along with an unreadable picture, since neither leaves
    // anything to draw.
    if (picture.isNull() || width <= 0 || height <= 0) {
        report("Couldn't create PDF context!\n");
        return -1;
    }
    const bool written = writeStampDocument(path, QSizeF(width, height), [&](QPainter &painter) {
        // Despite its name the value acts as an opacity: 1 draws the picture solid, 0 leaves it
        // invisible.
        painter.setOpacity(std::clamp(realValue(values.dImgTransparencyDicVal), 0.0, 1.0));
        // Back to rows running downwards, so the picture stands upright.
        painter.translate(0, height);
        painter.scale(1, -1);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is stretched to the template's width and height; its own proportions are not
        // kept.
        painter.drawImage(QRectF(0, 0, width, height), picture);
    });
    if (!written) {
        report("Couldn't create PDF context!\n");
        return -1;
    }
    return 0;
}

TemplateValues GeneratePDFWatermark(const QString &recordPath)
{
    const TemplateValues values = TemplateValues::loadRecord(recordPath);
    // An old stamp must never stand in for one that failed to generate.
    QFile::remove(StampFiles::textStampPath());
    // Both files go before the checks below, so a template that has lost its text or picture
    // leaves no stamp of that kind behind.
    QFile::remove(StampFiles::imageStampPath());
    if (hasText(values))
        CreateTextStamp(values, StampFiles::textStampPath());
    if (hasPicture(values))
        CreateImageStamp(values, StampFiles::imageStampPath());
    return values;
}

} // namespace StampGeneration
