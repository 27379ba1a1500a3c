#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTest>

#include <functional>
#include <optional>
#include <utility>

class QPDF;
class QPDFObjectHandle;

// Looks at PDF files the way a user sees them: structure through qpdf, text
// and pixels through poppler. Nothing here throws; a file that cannot be read
// gives std::nullopt, an empty list or a null image.
//
// Rectangles in PDF points keep PDF's orientation: x() and y() are the lower
// left corner, y grows upwards, so QRectF::bottom() is the upper edge.
namespace PdfInspection {

std::optional<int> pageCount(const QString &path);
// Inherited values resolved. An invalid QRectF when the page has no media box
// at all (viewers then assume US Letter).
std::optional<QRectF> mediaBox(const QString &path, int pageIndex);
// The media box where the page has no crop box.
std::optional<QRectF> cropBox(const QString &path, int pageIndex);
// The /Rotate value as written (inherited resolved), 0 when there is none.
std::optional<int> rotation(const QString &path, int pageIndex);
// The object numbers of the page's content streams, in drawing order.
std::optional<QList<int>> contentStreams(const QString &path, int pageIndex);
// Their decoded data.
std::optional<QList<QByteArray>> contentStreamData(const QString &path, int pageIndex);
// The rectangle of each of the page's annotations.
std::optional<QList<QRectF>> annotationRects(const QString &path, int pageIndex);
// For each top-level bookmark, the index of the page it opens (-1 for none).
std::optional<QList<int>> bookmarkPages(const QString &path);
// Empty when the document information has no creator.
std::optional<QString> creator(const QString &path);
// True also for a file that cannot be opened without its user password.
std::optional<bool> isEncrypted(const QString &path);

struct CheckResult
{
    int exitCode = -1;
    QString output;
    bool clean() const;
};
// `qpdf --check`, standard output and error together.
CheckResult qpdfCheck(const QString &path);

// Gives pdf one bookmark, "Second", that opens page, and writes it to output.
bool writeWithBookmark(QPDF &pdf, const QPDFObjectHandle &page, const QString &output);

struct TextBox
{
    QString text;
    // Points from the lower left corner of the page as a viewer shows it:
    // its crop box, turned by its /Rotate.
    QRectF box;
};
// Roughly one word per box, in reading order.
QList<TextBox> textBoxes(const QString &path, int pageIndex);
// The union of the boxes of consecutive words that spell phrase.
std::optional<QRectF> textBounds(const QList<TextBox> &boxes, const QString &phrase);

// The page as a viewer shows it: crop box, rotation, antialiased.
QImage renderPage(const QString &path, int pageIndex, double dpi = 72);
// The same page as MuPDF shows it (`mutool draw`); a null image when MuPDF
// cannot draw it.
QImage renderPageWithMupdf(const QString &path, int pageIndex, double dpi = 72);
// Bounding box, in pixels from the top left, of the pixels that match; a null
// QRect when none does.
QRect pageImageBounds(const QImage &image, const std::function<bool(QRgb)> &matches);
// How many pixels of two pictures of one size differ by more than tolerance
// in some channel; -1 when their sizes differ.
int differingPixels(const QImage &a, const QImage &b, int tolerance = 0);
// Red clearly above green and blue: a red stamp, also when half transparent,
// but not the pale fringe of its antialiased edges.
bool isReddish(QRgb pixel);
// Black text and its dark antialiased core; a saturated colour is not dark.
bool isDark(QRgb pixel);

struct PageSpec
{
    // The common case in one go: PageSpec{{595.3, 841.9}, 90, "Label"}.
    PageSpec(QSizeF pageSize = {612, 792}, int pageRotate = 0, QString pageLabel = {})
        : size(pageSize)
        , rotate(pageRotate)
        , label(std::move(pageLabel))
    {}

    QSizeF size;
    int rotate;
    // Drawn in black, 24 pt, its baseline starting at labelOrigin (user space).
    QString label;
    QPointF labelOrigin{72, 72};
    // Lower left corner of the media box; the content is not moved with it.
    QPointF mediaBoxOrigin;
    // Written as the crop box when valid.
    QRectF cropBox;
    // Appended to the page's content as a stream of its own, byte for byte
    // (damaged content too).
    QByteArray rawContent;
    // Written as the page's /Contents, byte for byte, also where qpdf would
    // repair it on writing: "[content 9999 0 R]" (a missing object), "42".
    // The word content stands for the page's own content streams.
    QByteArray contents;
    // Written in the page tree in place of the reference to this page, byte
    // for byte: "9999 0 R" (a missing object), "42".
    QByteArray kidsEntry;
    // The rotation and the boxes are written on the page tree's root and
    // inherited (the last such page's values win).
    bool inherited = false;
};
// Exact boxes in points, whatever the PDF writer rounds. Creator "PdfInspection".
bool makePdf(const QString &path, const QList<PageSpec> &pages);
// A PDF of one US Letter page (a black square) at the bottom of a page tree of
// depth nodes, each the only kid of the one above it, written as PDF text.
bool makeDeepPageTree(const QString &path, int depth);

} // namespace PdfInspection

// QCOMPARE on the optional results above prints their values, not "<null>".
namespace QTest {
namespace PdfInspectionDetail {
template <typename T> char *optionalToString(const std::optional<T> &value)
{
    return value ? QTest::toString(*value) : qstrdup("std::nullopt");
}
} // namespace PdfInspectionDetail
template <> inline char *toString(const std::optional<int> &value)
{
    return PdfInspectionDetail::optionalToString(value);
}
template <> inline char *toString(const std::optional<bool> &value)
{
    return PdfInspectionDetail::optionalToString(value);
}
template <> inline char *toString(const std::optional<QRectF> &value)
{
    return PdfInspectionDetail::optionalToString(value);
}
template <> inline char *toString(const std::optional<QString> &value)
{
    return PdfInspectionDetail::optionalToString(value);
}
} // namespace QTest
