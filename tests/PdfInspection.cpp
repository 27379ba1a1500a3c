/*
 * Answers questions about a PDF on disk and writes small PDFs to order. Structure is read through
 * qpdf: the questions about one page go through onPage, which opens the file, picks the page and
 * turns a failure into std::nullopt. Text and pixels come from poppler, a second rendering from
 * the mutool program, and the image helpers then compare or measure the pictures. makePdf works in
 * three steps whose order matters: Qt draws the pages, qpdf edits their dictionaries, and the
 * written bytes are patched last. No open document is kept between calls, so a result reflects the
 * file as it was when asked.
 */
#include "PdfInspection.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <poppler-qt6.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <memory>

namespace PdfInspection {
namespace {

// Opens with qpdf's own recovery, as `qpdf` does, without its warnings on stderr.
std::unique_ptr<QPDF> openWithQpdf(const QString &path)
{
    auto pdf = std::make_unique<QPDF>();
    // Set before processFile, because recovery already warns while the file's structure is being
    // read.
    pdf->setSuppressWarnings(true);
    pdf->processFile(QFile::encodeName(path).constData());
    return pdf;
}

// Runs query on one page; any failure to read becomes std::nullopt.
template <typename T>
std::optional<T> onPage(const QString &path, int pageIndex, const std::function<T(QPDFPageObjectHelper &)> &query)
{
    // The query runs while pdf is still alive and inside the try, so an exception from decoding a
    // stream also ends in std::nullopt. Its result has to be a plain value: an object handle would
    // outlive the document it belongs to. Callers name T themselves, since it cannot be deduced
    // from a lambda passed as a std::function.
    try {
        const auto pdf = openWithQpdf(path);
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
        // Indexes count from 0, so a file of three pages accepts 0 to 2.
        if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size()))
            return std::nullopt;
        return query(pages[static_cast<size_t>(pageIndex)]);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QRectF toRect(QPDFObjectHandle box)
{
    // A missing box arrives as a null object and leaves as an invalid QRectF, not as an error.
    if (!box.isRectangle())
        return {};
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    // A PDF rectangle may name any two opposite corners. [612 792 0 0] becomes x 0, y 0, width
    // 612, height 792, the same as [0 0 612 792].
    return QRectF(QPointF(std::min(r.llx, r.urx), std::min(r.lly, r.ury)),
                  QPointF(std::max(r.llx, r.urx), std::max(r.lly, r.ury)));
}

QPDFObjectHandle toArray(const QRectF &rect)
{
    // The inverse of toRect: top() is the lower edge here because y grows upwards. QRectF(10, 20,
    // 100, 50) is written as [10 20 110 70].
    return QPDFObjectHandle::newFromRectangle(
        QPDFObjectHandle::Rectangle(rect.left(), rect.top(), rect.right(), rect.bottom()));
}

std::unique_ptr<Poppler::Document> openWithPoppler(const QString &path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // A document that still needs a password loads but stays locked; it is treated like one that
    // cannot be read.
    if (!document || document->isLocked())
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return document;
}

QPageSize exactPageSize(const QSizeF &points)
{
    // Qt's default fuzzy matching could replace the size with a standard one close to it;
    // ExactMatch rules that out.
    return QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

// A name that stands in the written file where text is to go, long enough
// for it: overwriting it keeps every offset of the file.
QByteArray placeholder(const char *what, qsizetype index, qsizetype room)
{
    // The closing underscore keeps the name for page 1 from being found at the start of the name
    // for page 10. A name already longer than room is not cut: with "Kid", index 0 and room 8 it
    // keeps its 19 characters, with room 30 it gets 11 more.
    const QByteArray name = "/PdfInspection" + QByteArray(what) + QByteArray::number(index) + "_";
    return name + QByteArray(std::max<qsizetype>(0, room - name.size()), 'x');
}

bool overwrite(QByteArray &file, const QByteArray &placeholder, const QByteArray &text)
{
    const qsizetype at = file.indexOf(placeholder);
    // Text longer than the placeholder is refused before anything is changed, since it would shift
    // the bytes that follow and make the cross-reference offsets wrong. Shorter text is filled up
    // with blanks, which PDF ignores between tokens.
    if (at < 0 || text.size() > placeholder.size())
        return false;
    file.replace(at, placeholder.size(), text.leftJustified(placeholder.size(), ' '));
    return true;
}

// The references inside the array written under key, which is then blanked.
std::optional<QByteArray> takeArray(QByteArray &file, const QByteArray &key)
{
    // Relies on the key, one space and the bracket standing together as qpdf writes them. The
    // search ends at the first closing bracket, so the array may hold references but no nested
    // array.
    const qsizetype at = file.indexOf(key + " [");
    const qsizetype end = at < 0 ? -1 : file.indexOf(']', at);
    if (end < 0)
        return std::nullopt;
    const qsizetype open = at + key.size() + 2;
    const QByteArray items = file.mid(open, end - open).trimmed();
    // Key, brackets and items give way to the same number of blanks, so the helper key vanishes
    // from the page while the file keeps its length.
    file.replace(at, end + 1 - at, QByteArray(end + 1 - at, ' '));
    return items;
}

} // namespace

std::optional<int> pageCount(const QString &path)
{
    try {
        const auto pdf = openWithQpdf(path);
        return static_cast<int>(QPDFPageDocumentHelper(*pdf).getAllPages().size());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QRectF> mediaBox(const QString &path, int pageIndex)
{
    return onPage<QRectF>(path, pageIndex, [](QPDFPageObjectHelper &page) { return toRect(page.getMediaBox()); });
}

std::optional<QRectF> cropBox(const QString &path, int pageIndex)
{
    return onPage<QRectF>(path, pageIndex, [](QPDFPageObjectHelper &page) { return toRect(page.getCropBox()); });
}

std::optional<int> rotation(const QString &path, int pageIndex)
{
    return onPage<int>(path, pageIndex, [](QPDFPageObjectHelper &page) {
        // The false asks qpdf not to copy an inherited value into the page, as it is only read.
        // The value is not normalised: -90 stays -90.
        QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
        return rotate.isNumber() ? static_cast<int>(rotate.getNumericValue()) : 0;
    });
}

std::optional<QList<int>> contentStreams(const QString &path, int pageIndex)
{
    return onPage<QList<int>>(path, pageIndex, [](QPDFPageObjectHelper &page) {
        QList<int> objects;
        for (QPDFObjectHandle &stream : page.getPageContents())
            objects.append(stream.getObjectID());
        return objects;
    });
}

std::optional<QList<QByteArray>> contentStreamData(const QString &path, int pageIndex)
{
    return onPage<QList<QByteArray>>(path, pageIndex, [](QPDFPageObjectHelper &page) {
        QList<QByteArray> streams;
        for (QPDFObjectHandle &stream : page.getPageContents()) {
            // Undoes general filters such as Flate, but not image compression such as JPEG. A
            // stream that cannot be decoded this way throws, and the whole list is then lost to
            // std::nullopt.
            const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
            streams.append(QByteArray(reinterpret_cast<const char *>(data->getBuffer()), qsizetype(data->getSize())));
        }
        return streams;
    });
}

std::optional<QList<QRectF>> annotationRects(const QString &path, int pageIndex)
{
    return onPage<QList<QRectF>>(path, pageIndex, [](QPDFPageObjectHelper &page) {
        QList<QRectF> rects;
        // An annotation without a usable /Rect still gets an entry, an invalid QRectF, so the list
        // keeps its place in step with qpdf's annotations.
        for (QPDFAnnotationObjectHelper &annotation : page.getAnnotations())
            rects.append(toRect(annotation.getObjectHandle().getKey("/Rect")));
        return rects;
    });
}

std::optional<QList<int>> bookmarkPages(const QString &path)
{
    try {
        const auto pdf = openWithQpdf(path);
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
        QPDFOutlineDocumentHelper outlines(*pdf);
        QList<int> result;
        // Pages are matched by object and generation number, the identity a destination refers to.
        // A bookmark without a page destination yields a null object, which matches no page and
        // gives -1. Bookmarks nested below these are not visited.
        for (QPDFOutlineObjectHelper &outline : outlines.getTopLevelOutlines()) {
            const QPDFObjGen target = outline.getDestPage().getObjGen();
            const auto found = std::find_if(pages.begin(), pages.end(), [&](QPDFPageObjectHelper &page) {
                return page.getObjectHandle().getObjGen() == target;
            });
            result.append(found == pages.end() ? -1 : static_cast<int>(found - pages.begin()));
        }
        return result;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QString> creator(const QString &path)
{
    try {
        const auto pdf = openWithQpdf(path);
        QPDFObjectHandle info = pdf->getTrailer().getKey("/Info");
        // A readable file without a creator string gives an empty QString; std::nullopt is kept
        // for a file that cannot be read.
        if (!info.isDictionary() || !info.getKey("/Creator").isString())
            return QString();
        return QString::fromStdString(info.getKey("/Creator").getUTF8Value());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<bool> isEncrypted(const QString &path)
{
    try {
        return openWithQpdf(path)->isEncrypted();
    } catch (const QPDFExc &e) {
        // A file that needs a user password already fails while being opened, and that failure is
        // itself the answer. This handler has to stand before the one for std::exception, from
        // which QPDFExc derives.
        if (e.getErrorCode() == qpdf_e_password)
            return true;
        return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool CheckResult::clean() const
{
    // A result qpdfCheck could not complete fails here through its exit code of -1. The text is
    // searched as well, so a warning counts even beside exit code 0.
    return exitCode == 0 && !output.contains(QLatin1String("WARNING"));
}

CheckResult qpdfCheck(const QString &path)
{
    QProcess process;
    // Warnings go to standard error; merging the channels before the start brings them into
    // output, where clean() looks for them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    CheckResult result;
    // False after two minutes without an end, and also when qpdf could not be started. Both return
    // the default result, exit code -1 and no output; the second wait lets a killed process end
    // before its QProcess is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    // A crashed process has no meaningful exit code, so -1 stays while the output gathered so far
    // is kept.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

QList<TextBox> textBoxes(const QString &path, int pageIndex)
{
    const auto document = openWithPoppler(path);
    if (!document)
        return {};
    const std::unique_ptr<Poppler::Page> page = document->page(pageIndex);
    if (!page)
        return {};
    // Poppler measures from the top left of the turned crop box, y down.
    const double visibleHeight = page->pageSizeF().height();
    QList<TextBox> result;
    for (const std::unique_ptr<Poppler::TextBox> &word : page->textList()) {
        const QRectF r = word->boundingBox();
        // Turns y over so that the box's lower edge becomes its y(). On a page 792 high, a word
        // from 700 to 724 below the top gets y 68 and keeps its height of 24, ending at 92.
        result.append({word->text(), QRectF(r.left(), visibleHeight - r.bottom(), r.width(), r.height())});
    }
    return result;
}

std::optional<QRectF> textBounds(const QList<TextBox> &boxes, const QString &phrase)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    // Splitting on runs of whitespace makes line breaks and repeated blanks in phrase irrelevant,
    // much as the boxes carry single words.
    const QStringList words = phrase.split(whitespace, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    // The bound keeps start + matched inside the list: five boxes and two words allow starts 0 to
    // 3, and fewer boxes than words allow none. Trying each start in turn finds "A B" in the boxes
    // A, A, B at the second attempt. The first full match wins.
    for (qsizetype start = 0; start + words.size() <= boxes.size(); ++start) {
        QRectF united;
        qsizetype matched = 0;
        // Words must agree whole and in case, so "Draft" does not match a box that reads "Draft,".
        while (matched < words.size() && boxes[start + matched].text == words[matched]) {
            united |= boxes[start + matched].box;
            ++matched;
        }
        if (matched == words.size())
            return united;
    }
    return std::nullopt;
}

QImage renderPage(const QString &path, int pageIndex, double dpi)
{
    const auto document = openWithPoppler(path);
    if (!document)
        return {};
    const std::unique_ptr<Poppler::Page> page = document->page(pageIndex);
    // At 72 dpi a point is one pixel; at 144 a Letter page becomes 1224 by 1584 pixels.
    return page ? page->renderToImage(dpi, dpi) : QImage();
}

QImage renderPageWithMupdf(const QString &path, int pageIndex, double dpi)
{
    // Removed with its contents on return. Declared before the process, it is also destroyed after
    // it.
    const QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("page.png"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // mutool counts pages from 1, hence pageIndex + 1.
    process.start(QStringLiteral("mutool"),
                  {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), QString::number(dpi),
                   QStringLiteral("-o"), picture, path, QString::number(pageIndex + 1)});
    // It draws what it can of damaged content and exits with 1 then.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // The constructor reads the pixels into memory, so the image survives the folder's removal. If
    // no picture was written, it is null.
    return QImage(picture);
}

QRect pageImageBounds(const QImage &image, const std::function<bool(QRgb)> &matches)
{
    // One known format lets a scan line be read as an array of QRgb, whatever the image came in.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QRect bounds;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // Uniting with a null QRect gives the other operand, so the first match sets the
            // bounds. Matches at (3, 5) and (7, 6) give x 3, y 5, width 5, height 2.
            if (matches(line[x]))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    // Two null images have the same size and give 0, so a caller that compares renderings has to
    // check separately that they exist.
    if (a.size() != b.size())
        return -1;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        // A pixel counts once however many channels differ, and alpha is not compared. With
        // tolerance 2 a difference of 2 passes and one of 3 counts.
        for (int x = 0; x < left.width(); ++x)
            if (qAbs(qRed(l[x]) - qRed(r[x])) > tolerance || qAbs(qGreen(l[x]) - qGreen(r[x])) > tolerance
                || qAbs(qBlue(l[x]) - qBlue(r[x])) > tolerance)
                ++count;
    }
    return count;
}

bool isReddish(QRgb pixel)
{
    // Pure red at half strength over white is about (255, 127, 127), a lead of 128, and matches;
    // an edge pixel of (255, 200, 200) leads by 55 and does not.
    return qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)) >= 64;
}

bool isDark(QRgb pixel)
{
    // The brightest channel decides: (90, 90, 90) is dark, (200, 0, 0) is not.
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 96;
}

bool makePdf(const QString &path, const QList<PageSpec> &pages)
{
    if (pages.isEmpty())
        return false;
    QBuffer drawn;
    drawn.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&drawn);
        // At 72 dpi with no margins, the painter's units are points measured from the page's
        // corner, so the positions in a PageSpec need no scaling.
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("PdfInspection"));
        writer.setPageMargins(QMarginsF());
        writer.setPageSize(exactPageSize(pages.first().size));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                // newPage() starts a page with the size set at that moment, so the size comes
                // first. The first page got its size before the painter began.
                writer.setPageSize(exactPageSize(pages[i].size));
                writer.newPage();
            }
            // The painter's y runs down from the top of the (rounded) page Qt writes.
            const double height = writer.pageLayout().fullRectPoints().height();
            // With a height of 792, a labelOrigin of y 72 puts the baseline at 720 in the
            // painter's coordinates.
            if (!pages[i].label.isEmpty())
                painter.drawText(QPointF(pages[i].labelOrigin.x(), height - pages[i].labelOrigin.y()), pages[i].label);
        }
        // Completes the document, so that the buffer holds a whole PDF when qpdf parses it.
        painter.end();
    }

    try {
        QPDF pdf;
        // qpdf reads from this memory without copying it, so drawn has to outlive pdf and stay
        // unchanged.
        pdf.processMemoryFile("makePdf", drawn.data().constData(), static_cast<size_t>(drawn.data().size()));
        std::vector<QPDFPageObjectHelper> written = QPDFPageDocumentHelper(pdf).getAllPages();
        if (written.size() != static_cast<size_t>(pages.size()))
            return false;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const PageSpec &spec = pages[i];
            QPDFObjectHandle page = written[static_cast<size_t>(i)].getObjectHandle();
            QPDFObjectHandle holder = page;
            // The page's own keys would take precedence over inherited ones, so those Qt wrote are
            // removed before the values go to the root.
            if (spec.inherited) {
                holder = pdf.getRoot().getKey("/Pages");
                for (const char *key : {"/MediaBox", "/CropBox", "/Rotate"})
                    page.removeKey(key);
            }
            // Replaces the box Qt rounded with the exact one. Origin (10, 20) and size 612 by 792
            // give [10 20 622 812].
            holder.replaceKey("/MediaBox", toArray(QRectF(spec.mediaBoxOrigin, spec.size)));
            if (spec.cropBox.isValid())
                holder.replaceKey("/CropBox", toArray(spec.cropBox));
            if (spec.rotate != 0)
                holder.replaceKey("/Rotate", QPDFObjectHandle::newInteger(spec.rotate));
            if (!spec.rawContent.isEmpty())
                written[static_cast<size_t>(i)].addPageContents(pdf.newStream(spec.rawContent.toStdString()), false);
        }
        // Values qpdf would mend are written as placeholders and put in the
        // written bytes; the page's streams are kept under a key of their own
        // until then.
        QPDFObjectHandle kids = pdf.getRoot().getKey("/Pages").getKey("/Kids");
        std::vector<QByteArray> contentsPlaceholders(written.size()), kidPlaceholders(written.size());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const PageSpec &spec = pages[i];
            QPDFObjectHandle page = written[static_cast<size_t>(i)].getObjectHandle();
            if (!spec.contents.isEmpty()) {
                // Taken after the loop above, so a stream made from rawContent is among them.
                const std::vector<QPDFObjectHandle> streams = written[static_cast<size_t>(i)].getPageContents();
                // qpdf renumbers objects on writing and leaves out unreachable ones. This array
                // keeps the streams reachable once /Contents is a mere name, and shows their new
                // numbers in the written file.
                page.replaceKey(placeholder("Streams", i, 0).toStdString(), QPDFObjectHandle::newArray(streams));
                // Room for the text plus 24 bytes per stream reference. "[content 9999 0 R]" with
                // one stream reserves 18 + 24 = 42 bytes; if the stream becomes 4 0 R, the final
                // "[4 0 R 9999 0 R]" takes 16 and blanks fill the rest.
                const QByteArray name =
                    placeholder("Contents", i, spec.contents.size() + 24 * qsizetype(streams.size()));
                page.replaceKey("/Contents", QPDFObjectHandle::newName(name.toStdString()));
                contentsPlaceholders[static_cast<size_t>(i)] = name;
            }
            if (!spec.kidsEntry.isEmpty()) {
                // Kid i is page i only in a flat tree; any other count would put the entry in the
                // wrong place.
                if (!kids.isArray() || kids.getArrayNItems() != pages.size())
                    return false;
                const QByteArray name = placeholder("Kid", i, spec.kidsEntry.size());
                kids.setArrayItem(int(i), QPDFObjectHandle::newName(name.toStdString()));
                kidPlaceholders[static_cast<size_t>(i)] = name;
            }
        }
        // The patches below search plain text, so the page dictionaries must not end up inside
        // compressed object streams.
        QPDFWriter out(pdf);
        out.setOutputMemory();
        out.write();
        const std::shared_ptr<Buffer> buffer = out.getBufferSharedPointer();
        QByteArray file(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const PageSpec &spec = pages[i];
            if (!spec.contents.isEmpty()) {
                // The stream numbers have to be read out before the /Contents text can be built
                // from them.
                const std::optional<QByteArray> streams = takeArray(file, placeholder("Streams", i, 0));
                if (!streams)
                    return false;
                QByteArray contents = spec.contents;
                contents.replace("content", *streams);
                if (!overwrite(file, contentsPlaceholders[static_cast<size_t>(i)], contents))
                    return false;
            }
            if (!spec.kidsEntry.isEmpty() && !overwrite(file, kidPlaceholders[static_cast<size_t>(i)], spec.kidsEntry))
                return false;
        }
        // Opened only after the patches have succeeded, so an earlier failure leaves whatever
        // stood at path untouched.
        QFile target(path);
        return target.open(QIODevice::WriteOnly) && target.write(file) == file.size();
    } catch (const std::exception &) {
        return false;
    }
}

bool writeWithBookmark(QPDF &pdf, const QPDFObjectHandle &page, const QString &output)
{
    try {
        // Both objects are indirect because they refer to each other: the item names its parent,
        // and the outline names the item as its first and last. Bookmarks pdf already had are
        // replaced, and pdf keeps the change even if writing fails.
        QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 1 >>"));
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Second) >>"));
        item.replaceKey("/Parent", outlines);
        item.replaceKey("/Dest", QPDFObjectHandle::newArray({page, QPDFObjectHandle::newName("/Fit")}));
        outlines.replaceKey("/First", item);
        outlines.replaceKey("/Last", item);
        pdf.getRoot().replaceKey("/Outlines", outlines);
        // QPDFWriter keeps the file name until it writes.
        const QByteArray writerFile = QFile::encodeName(output);
        QPDFWriter writer(pdf, writerFile.constData());
        writer.write();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool makeDeepPageTree(const QString &path, int depth)
{
    // Object 1 the catalog, 2 to depth + 1 the nodes, then the page and its content.
    const int page = depth + 2;
    const QByteArray content = "0 0 0 rg 100 100 200 200 re f";
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    // With depth 3 the nodes are objects 2 to 4, the page is 5 and its content 6. Depth has to be
    // at least 1, or the catalog would point straight at the page. The root node alone has no
    // /Parent.
    for (int node = 2; node < page; ++node) {
        const QByteArray parent = node == 2 ? QByteArray() : " /Parent " + QByteArray::number(node - 1) + " 0 R";
        objects.append("<< /Type /Pages /Kids [" + QByteArray::number(node + 1) + " 0 R] /Count 1" + parent + " >>");
    }
    objects.append("<< /Type /Page /Parent " + QByteArray::number(page - 1) + " 0 R /MediaBox [0 0 612 792] /Contents "
                   + QByteArray::number(page + 1) + " 0 R >>");
    objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    QByteArray pdf = "%PDF-1.7\n";
    QByteArray xref = "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended: the header's 9 bytes make the first
        // one 0000000009. An entry has to be exactly 20 bytes long, hence the padding and the
        // blank before the line break.
        xref += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    // Taken before the table is appended, so startxref names the place where the table begins.
    const QByteArray start = QByteArray::number(pdf.size());
    pdf += xref + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + start
           + "\n%%EOF\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size();
}

} // namespace PdfInspection
