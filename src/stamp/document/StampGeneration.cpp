#include "stamp/document/StampGeneration.h"

#include "model/TemplatePicture.h"
#include "model/TextStyle.h"
#include "model/ValueConversion.h"
#include "platform/ImageLoader.h"
#include "stamp/base/PdfWriter.h"
#include "stamp/document/StampCache.h"
#include "stamp/document/TextDrawing.h"
#include "util/Diagnostics.h"
#include "util/ScratchFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

// Defaulted here and not in the header, where QPDF is only declared: destroying the unique_ptr
// needs the complete type.
StampDocument::StampDocument() = default;
StampDocument::StampDocument(StampDocument &&) noexcept = default;
StampDocument &StampDocument::operator=(StampDocument &&) noexcept = default;
StampDocument::~StampDocument() = default;

namespace StampGeneration {
namespace {

void report(const char *message)
{
    Diagnostics::report(QString::fromUtf8(message));
}

// A one-page PDF of at least the given size in points, drawn by paint in a
// frame with its origin at the lower left and y up. It lives in the job's
// private folder and goes with the job: written whole, but not synced.
Done writeStampDocument(const QString &path, QSizeF box, const std::function<void(QPainter &)> &paint)
{
    Result<StampDocument> document = drawStampDocument({box}, [&](int, QPainter &painter) { paint(painter); });
    if (!document)
        return document.failure();
    const Result<QByteArray> bytes = PdfWriter::serialize(*document->pdf);
    if (!bytes)
        return bytes.failure();
    return ScratchFile::write(path, *bytes);
}

Failure failed(Failure::Kind kind, const char *message, const QString &cause = {})
{
    report(message);
    // The messages end in a newline for the report; the Failure's text goes without it, as in
    // "Couldn't create PDF context! (cause)".
    const QString text = QString::fromLatin1(message).trimmed();
    return Failure{kind, cause.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, cause)};
}

// How the text stamp draws: the shadow's offset as the template has it (in
// the text's frame, so it turns with the stamp), blurred shadows on a raster
// fine enough to print.
TextDrawing::Options textStampOptions(const TextStyle &style)
{
    TextDrawing::Options options;
    options.shadowOffset = style.shadowOffset;
    // At stampDeviceScale 1 this is what decides: a blurred shadow gets 4 pixels to a point, fewer
    // only where the raster's size limits step in.
    options.minimumShadowResolution = 4;
    options.keepTextSearchable = true;
    return options;
}

// The stamp document's device has one pixel to a point.
constexpr double stampDeviceScale = 1;

void paintTextStamp(QPainter &painter, const DecodedTemplate &stamp)
{
    // The text is drawn from its box's lower left corner, so the origin moves there first; without
    // this, whatever reaches left of or below the box would be clipped.
    painter.translate(textOriginInStamp(stamp));
    TextDrawing::drawText(painter, stamp.text(), textStampOptions(stamp.text()));
}

} // namespace

Result<StampDocument> drawStampDocument(const QList<QSizeF> &boxes, const std::function<void(int, QPainter &)> &paint)
{
    // QPdfWriter only knows whole-point page sizes, and one for all pages:
    // every page is made as large as the largest and its box set to its exact
    // size afterwards; the document information Qt writes is dropped.
    QSize page(1, 1);
    // Boxes of 100.2 by 50 and 80 by 60.5 give a page of 101 by 61. Starting from 1 by 1 keeps the
    // page from being empty.
    for (const QSizeF &box : boxes)
        page = page.expandedTo(QSize(int(std::ceil(box.width())), int(std::ceil(box.height()))));
    StampDocument document;
    QBuffer buffer(&document.bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and the writer before the buffer is closed and its
        // bytes are parsed.
        QPdfWriter writer(&buffer);
        // At 72 dots to the inch a device pixel is one point, which stampDeviceScale relies on.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(page), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return failure(Failure::Kind::Unwritable, QStringLiteral("the PDF painter cannot start"));
        for (int index = 0; index < boxes.size(); ++index) {
            // The painter's begin has already opened the first page.
            if (index > 0)
                writer.newPage();
            painter.save();
            // The origin goes to the lower left corner of the shared large page, the corner that
            // the exact page box set below also starts from. A smaller box therefore cuts off only
            // the unused room above and to the right.
            painter.translate(0, page.height());
            painter.scale(1, -1);
            painter.setClipRect(QRectF(QPointF(0, 0), boxes.at(index)));
            paint(index, painter);
            painter.restore();
        }
        painter.end();
    }
    buffer.close();

    document.pdf = std::make_unique<QPDF>();
    QPDF &pdf = *document.pdf;
    pdf.setSuppressWarnings(true);
    try {
        // qpdf reads from these bytes without copying them, and resolves objects later too, so
        // document.bytes must stay unchanged as long as pdf is used.
        pdf.processMemoryFile("stamp", document.bytes.constData(), static_cast<size_t>(document.bytes.size()));
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        // The boxes are matched to the pages by index below, so the counts must agree.
        if (pages.size() != static_cast<size_t>(boxes.size()))
            return failure(Failure::Kind::Unwritable, QStringLiteral("the stamp document lacks pages"));
        for (size_t index = 0; index < pages.size(); ++index) {
            QPDFObjectHandle pageObject = pages[index].getObjectHandle();
            const QSizeF box = boxes.at(static_cast<qsizetype>(index));
            pageObject.replaceKey(
                "/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, box.width(), box.height())));
            // A crop box left from the large page would no longer match the exact media box.
            pageObject.removeKey("/CropBox");
        }
        pdf.getTrailer().removeKey("/Info");
    } catch (const std::exception &e) {
        return failure(Failure::Kind::Unwritable, QString::fromLocal8Bit(e.what()));
    }
    return document;
}

Done textIsDrawable(const TextStyle &style)
{
    // A stamp without its text would be written and reported as stamped.
    if (!style.passFailure.isEmpty()) {
        std::fprintf(stderr, "%s\n", style.passFailure.toLocal8Bit().constData());
        return Failure{Failure::Kind::Invalid, style.passFailure};
    }
    if (style.fontFailure.isEmpty())
        return {};
    if (!style.font) {
        report("Couldn't get ATSU font!\n");
        report("Got error -43 creating ATSU style!\n");
    }
    Diagnostics::report(style.fontFailure);
    return Failure{Failure::Kind::Invalid, style.fontFailure};
}

QRectF textStampArea(const DecodedTemplate &stamp)
{
    if (stamp.drawnTextArea())
        return *stamp.drawnTextArea();
    const TextStyle style = stamp.text();
    const QRectF covered =
        TextDrawing::coveredArea(style, textStampOptions(style), stampDeviceScale) | QRectF(QPointF(0, 0), style.box());
    return QRectF(covered.toAlignedRect());
}

QSizeF textStampBox(const DecodedTemplate &stamp)
{
    return textStampArea(stamp).size();
}

QPointF textOriginInStamp(const DecodedTemplate &stamp)
{
    // With y up, the top left of the QRectF, its smallest x and y, is the lower left corner. An
    // area starting at (-12, -2) puts the text's origin at (12, 2).
    return -textStampArea(stamp).topLeft();
}

Done writeTextStamp(const DecodedTemplate &stamp, const QString &path)
{
    if (path.isEmpty())
        return failed(Failure::Kind::BadArgument, "Couldn't create URL!\n");
    // Checked before anything is written, so a font that fails leaves no file at path;
    // textIsDrawable has reported the reason by then.
    if (const Done drawable = textIsDrawable(stamp.text()); !drawable)
        return drawable;
    const Done written =
        writeStampDocument(path, textStampBox(stamp), [&](QPainter &painter) { paintTextStamp(painter, stamp); });
    if (!written)
        return failed(Failure::Kind::Unwritable, "Couldn't create PDF context!\n", written.reason());
    return {};
}

Done pictureSizeIsDrawable(const PictureStyle &style)
{
    if (style.width >= 1 && style.height >= 1)
        return {};
    return Failure{Failure::Kind::Invalid,
                   QCoreApplication::translate("StampGeneration", "\"%1\" is set to %2 by %3 points; a picture is "
                                                                  "at least 1 by 1 point.")
                       .arg(QFileInfo(style.path).fileName())
                       .arg(style.width)
                       .arg(style.height)};
}

Done writePictureStamp(const DecodedTemplate &stamp, const QString &path)
{
    if (path.isEmpty())
        return failed(Failure::Kind::BadArgument, "Couldn't create URL!\n");
    const PictureStyle &style = stamp.picture();
    // The size comes first: a picture set too small is refused without loading its file.
    if (const Done drawable = pictureSizeIsDrawable(style); !drawable) {
        report("Couldn't create PDF context!\n");
        return drawable;
    }
    const Result<QImage> loaded = ImageLoader::load(style.path);
    if (!loaded) {
        Diagnostics::report(loaded.reason());
        report("Couldn't create PDF context!\n");
        return loaded.failure();
    }
    const QImage &picture = *loaded;
    const Done written = writeStampDocument(path, QSizeF(style.width, style.height), [&](QPainter &painter) {
        // An alpha outside 0 to 1 is brought to the nearer end.
        painter.setOpacity(std::clamp(style.alpha, 0.0, 1.0));
        // Back to rows running downwards, so the picture stands upright.
        painter.translate(0, style.height);
        painter.scale(1, -1);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, style.width, style.height), picture);
    });
    if (!written)
        return failed(Failure::Kind::Unwritable, "Couldn't create PDF context!\n", written.reason());
    return {};
}

namespace {

// The template's stamp documents drawn into files.
Result<DecodedTemplate> drawInto(const TemplateValues &values, const StampFiles &files)
{
    const DecodedTemplate stamp(values);
    // Without its picture the template is not drawn whole: its text alone
    // is no stamp of it.
    if (stamp.hasPicture()) {
        QString cause;
        if (const Result<QSize> picture = TemplatePicture::naturalSize(stamp.picture().path, &cause); !picture) {
            Diagnostics::report(cause);
            return picture.failure();
        }
    }
    const auto made = [](const char *what, const Done &done) -> std::optional<Failure> {
        if (done)
            return std::nullopt;
        return Failure{done.failure().kind, QCoreApplication::translate("StampGeneration", what).arg(done.reason())};
    };
    // A text that names the page or the file gets its stamps when each file
    // is stamped, one per distinct text; whether its font draws is known now.
    if (stamp.hasText())
        if (auto failure = made(QT_TRANSLATE_NOOP("StampGeneration", "The text stamp could not be made: %1"),
                                stamp.hasPagePlaceholders() ? textIsDrawable(stamp.text())
                                                            : writeTextStamp(stamp, files.textStampPath())))
            return *failure;
    if (stamp.hasPicture())
        if (auto failure = made(QT_TRANSLATE_NOOP("StampGeneration", "The picture stamp could not be made: %1"),
                                writePictureStamp(stamp, files.imageStampPath())))
            return *failure;
    return stamp;
}

// The stamp documents just drawn into files, as the cache keeps them; none
// when one cannot be read back.
std::optional<StampCache::Entry> entryOf(const DecodedTemplate &stamp, const StampFiles &files)
{
    StampCache::Entry entry;
    const auto read = [](const QString &path, QByteArray &bytes) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
        return !bytes.isEmpty();
    };
    if (stamp.hasText()) {
        if (!read(files.textStampPath(), entry.textStamp))
            return std::nullopt;
        entry.textBox = stamp.textBox();
        entry.textArea = textStampArea(stamp);
    }
    if (stamp.hasPicture() && !read(files.imageStampPath(), entry.pictureStamp))
        return std::nullopt;
    return entry;
}

} // namespace

Result<DecodedTemplate> drawStampDocuments(const TemplateValues &values, const StampFiles &files,
                                           const StampCache &cache, const QByteArray &key)
{
    Result<DecodedTemplate> stamp = drawInto(values, files);
    // A substituted font is reported as it is looked up: such a template is
    // drawn anew each time, so that the warning is never missed.
    if (stamp && !key.isEmpty() && !stamp->text().fontSubstituted)
        if (const std::optional<StampCache::Entry> drawn = entryOf(*stamp, files))
            cache.store(key, *drawn);
    return stamp;
}

} // namespace StampGeneration
