#include "stamp/pages/PageCompositing.h"

#include "model/Placement.h"
#include "stamp/base/PageGeometry.h"
#include "stamp/base/PdfWriter.h"
#include "stamp/base/WatermarkLayer.h"
#include "stamp/document/PageTextStamps.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/output/IncrementalUpdate.h"
#include "stamp/output/StampVerification.h"
#include "stamp/output/UnstampedCopies.h"
#include "stamp/pages/PageCoverage.h"
#include "stamp/source/PageBalance.h"
#include "stamp/source/PageTree.h"
#include "stamp/source/Signatures.h"
#include "stamp/source/SourcePdf.h"
#include "util/AtomicFile.h"
#include "util/Diagnostics.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <tuple>

namespace {

void report(const char *message)
{
    Diagnostics::report(QString::fromUtf8(message));
}

Failure failed(Failure::Kind kind, const char *message, const QString &reason)
{
    report(message);
    return Failure{kind, reason};
}

// The transform as a "cm" operator.
std::string pdfMatrix(const QTransform &t)
{
    return QPDFMatrix(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()).unparse() + " cm\n";
}

std::string repeated(const char *text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// The page's content between the given streams, in a new direct array, so
// that a content array shared with other pages is left alone.
void surroundContent(QPDFPageObjectHelper &page, QPDFObjectHandle before, QPDFObjectHandle after)
{
    QPDFObjectHandle pageObject = page.getObjectHandle();
    QPDFObjectHandle contents = pageObject.getKey("/Contents");
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    array.appendItem(before);
    if (contents.isArray()) {
        for (QPDFObjectHandle &item : contents.getArrayAsVector())
            array.appendItem(item);
    } else if (contents.isStream()) {
        array.appendItem(contents);
    }
    array.appendItem(after);
    pageObject.replaceKey("/Contents", array);
}

// Content streams with the same text are one object, shared by the pages.
class StreamPool
{
public:
    explicit StreamPool(QPDF &pdf)
        : m_pdf(pdf)
    {}
    QPDFObjectHandle stream(const std::string &content)
    {
        auto it = m_streams.find(content);
        if (it == m_streams.end())
            it = m_streams.emplace(content, m_pdf.newStream(content)).first;
        return it->second;
    }

    // The shared stream with the text of made, a stream just made in memory
    // (its data is unfiltered): made itself the first time.
    QPDFObjectHandle share(QPDFObjectHandle made)
    {
        const std::shared_ptr<Buffer> data = made.getRawStreamData();
        const std::string content(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
        return m_streams.emplace(content, made).first->second;
    }

private:
    QPDF &m_pdf;
    std::map<std::string, QPDFObjectHandle> m_streams;
};

// Hands what is written on to the next pipeline, which is finished once,
// after the last of several streams piped into it: qpdf finishes the
// pipeline of every stream it pipes.
class JoiningPipeline : public Pipeline
{
public:
    explicit JoiningPipeline(Pipeline *out)
        : Pipeline("joined page content", out)
    {}
    void write(unsigned char const *data, size_t length) override { getNext()->write(data, length); }
    void finish() override {}
};

// Whether the stream's stored data can be the form's as it is: plain, or
// only Flate-compressed (no crypt filter of an encrypted source).
bool takenAsStored(QPDFObjectHandle stream)
{
    QPDFObjectHandle filter = stream.getDict().getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    return filter.isNull() || filter.isNameAndEquals("/FlateDecode");
}

// The form's data, piped as the output is written, a part at a time, so
// that content that inflates to gigabytes is never held: the content's one
// stream as stored where it decodes to its end, with nothing to decode or
// compress again; otherwise its streams decoded and joined.
void fillForm(QPDFObjectHandle form, const std::vector<QPDFObjectHandle> &decodable, bool decodes)
{
    if (decodes && decodable.size() == 1 && takenAsStored(decodable.front())) {
        QPDFObjectHandle stream = decodable.front();
        QPDFObjectHandle dict = stream.getDict();
        form.replaceStreamData(
            [stream](Pipeline *out) mutable { stream.pipeStreamData(out, nullptr, 0, qpdf_dl_none, true); },
            dict.getKey("/Filter"), dict.getKey("/DecodeParms"));
        return;
    }
    form.replaceStreamData(
        [decodable](Pipeline *out) {
            static const unsigned char lineBreak = '\n';
            JoiningPipeline joined(out);
            for (QPDFObjectHandle item : decodable) {
                // What decodes before an error is drawn, as viewers draw it.
                try {
                    item.pipeStreamData(&joined, nullptr, 0, qpdf_dl_specialized, true);
                } catch (const std::exception &) {
                }
                joined.write(&lineBreak, 1);
            }
            out->finish();
        },
        QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
}

// Puts the page's content into a form XObject of its own and draws that in
// its place. A form is read on its own, so content that ends inside a
// string, array, dictionary or inline image cannot take what is drawn after
// it along. Items of /Contents that are no streams are left out; decodes
// tells whether the content decodes to its end.
void drawContentOnItsOwn(QPDF &pdf, QPDFPageObjectHelper &page, StreamPool &streams, bool decodes)
{
    QPDFObjectHandle pageObject = page.getObjectHandle();
    QPDFObjectHandle contents = pageObject.getKey("/Contents");
    std::vector<QPDFObjectHandle> decodable;
    for (QPDFObjectHandle item :
         contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents}) {
        // Data under a filter qpdf cannot undo is no content; without a
        // pipeline qpdf only tells whether it can.
        bool filtered = false;
        if (item.isStream() && item.pipeStreamData(nullptr, &filtered, 0, qpdf_dl_specialized, true) && filtered)
            decodable.push_back(item);
    }

    QPDFObjectHandle form = pdf.newStream();
    fillForm(form, decodable, decodes);
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    const QRectF box = PageGeometry::mediaBox(page);
    dict.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(
                                 QPDFObjectHandle::Rectangle(box.left(), box.top(), box.right(), box.bottom())));
    dict.replaceKey("/Matrix", QPDFObjectHandle::newFromMatrix(QPDFObjectHandle::Matrix(1, 0, 0, 1, 0, 0)));
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    if (resources.isDictionary())
        dict.replaceKey("/Resources", resources);

    // The page's own resources now name only what it draws: the form, and
    // the stamp once it is added.
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/BrindleContent", form);
    QPDFObjectHandle ownResources = QPDFObjectHandle::newDictionary();
    ownResources.replaceKey("/XObject", xobjects);
    pageObject.replaceKey("/Resources", ownResources);
    pageObject.replaceKey("/Contents", streams.stream("/BrindleContent Do\n"));
}

// Turns the page upright in one pass with the stamping. The two streams
// qpdf wraps each page's content in are the same for pages of the same box
// and angle; they are shared, as the stamp drawings are, so a long turned
// file gets no new objects per page.
void turnUprightSharing(QPDFPageObjectHelper &page, QPDFAcroFormDocumentHelper &forms, StreamPool &streams)
{
    const size_t before = page.getPageContents().size();
    if (!PageGeometry::turnUpright(page, forms))
        return;
    QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
    const int count = contents.isArray() ? contents.getArrayNItems() : 0;
    if (static_cast<size_t>(count) != before + 2)
        return;
    for (const int at : {0, count - 1})
        contents.setArrayItem(at, streams.share(contents.getArrayItem(at)));
}

// The stamp page as a form XObject, its one content stream taken as it is
// stored (compressed). qpdf's own form of a page decodes its content, and
// every file stamped would compress it again.
QPDFObjectHandle stampForm(QPDF &stampDocument, QPDFPageObjectHelper &page)
{
    QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
    if (contents.isArray() && contents.getArrayNItems() == 1)
        contents = contents.getArrayItem(0);
    if (!contents.isStream() || stampDocument.isEncrypted() || PageGeometry::pageRotation(page) != 0
        || page.getAttribute("/UserUnit", false).isNumber())
        return page.getFormXObjectForPage();
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&stampDocument);
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/Resources", page.getAttribute("/Resources", false).shallowCopy());
    if (QPDFObjectHandle group = page.getAttribute("/Group", false); !group.isNull())
        dict.replaceKey("/Group", group.shallowCopy());
    dict.replaceKey("/BBox", page.getTrimBox(false).shallowCopy());
    const std::shared_ptr<Buffer> stored = contents.getRawStreamData();
    form.replaceStreamData(std::string(reinterpret_cast<const char *>(stored->getBuffer()), stored->getSize()),
                           contents.getDict().getKey("/Filter"), contents.getDict().getKey("/DecodeParms"));
    return form;
}

// The name of object in the page's resources of the given category
// ("/XObject", "/Properties"), entered under a new name with the prefix
// where it is not there yet.
std::string resourceNameFor(QPDFPageObjectHelper &page, const char *category, QPDFObjectHandle object,
                            const char *prefix, IncrementalUpdate &update)
{
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    QPDFObjectHandle entries = resources.getKey(category);
    if (!entries.isDictionary()) {
        entries = QPDFObjectHandle::newDictionary();
        resources.replaceKey(category, entries);
    }
    for (QPDFObjectHandle changed : {resources, entries})
        if (changed.isIndirect())
            update.markChanged(changed.getObjGen());
    // Reuse our own entry where the dictionary is shared between pages.
    for (const std::string &key : entries.getKeys())
        if (entries.getKey(key).getObjGen() == object.getObjGen())
            return key;
    int suffix = 1;
    const std::string name = resources.getUniqueResourceName(prefix, suffix);
    entries.replaceKey(name, object);
    return name;
}

struct Placer
{
    StampType stampType;
    const DecodedTemplate &stamp;
    bool coverImage;

    // The marked-content sections the drawing opens around the stamp: its
    // artifact, and the layer of a removable stamp.
    static int sectionsAround(const std::string &layer) { return layer.empty() ? 1 : 2; }

    // Where the stamp form is drawn, whose text has the box textBox, on a
    // page with the given frame (a PDF rectangle: its top left is the lower
    // left corner): a transform for each copy (the tiles of a cover image).
    // The text's box starts at textOrigin inside the stamp, which leaves room
    // around it for what the drawing covers; the box, not the stamp page, is
    // placed and turned, exactly as the preview draws it.
    std::vector<QTransform> placements(const QRectF &frame, QSizeF stampSize, QSizeF textBox, QPointF textOrigin) const
    {
        const QSizeF size = frame.size();
        const QPointF corner = frame.topLeft();
        if (stampType != StampType::Text) {
            const StampPosition &position = stamp.picture().position;
            const auto anchor =
                Placement::pictureAnchor(position.location, size, int(std::trunc(stampSize.width())),
                                         int(std::trunc(stampSize.height())), position.offsetH, position.offsetV);
            return {Placement::turnedAt(corner + anchor.value_or(Placement::unplacedCorner), position.rotation)};
        }
        const StampPosition &position = stamp.textPosition();
        const int degrees = position.rotation;
        if (!coverImage) {
            const auto anchor =
                Placement::textAnchor(position.location, size, textBox, position.offsetH, position.offsetV);
            return {Placement::turnedAt(corner + anchor.value_or(Placement::unplacedCorner), degrees, textOrigin)};
        }
        std::vector<QTransform> tiled;
        const Placement::Tiles tiles = Placement::coverTiles(size, textBox);
        for (int row = 0; row < tiles.rows; ++row)
            for (int col = 0; col < tiles.cols; ++col)
                tiled.push_back(Placement::turnedAt(corner + QPointF(col * tiles.colStep, row * tiles.rowStep), degrees,
                                                    textOrigin));
        return tiled;
    }

    // The content that draws the stamp form named name at placements, in the
    // layer named layer.
    static std::string stampContent(const std::vector<QTransform> &placements, const std::string &name,
                                    const std::string &layer)
    {
        std::string draw;
        for (const QTransform &placement : placements)
            draw += "q\n" + pdfMatrix(placement) + name + " Do\nQ\n";
        // Marked as an artifact so tagged documents stay valid; a removable
        // stamp in its layer.
        const std::string artifact = "/Artifact <</Type /Pagination /Subtype /Watermark>> BDC\n" + draw + "EMC\n";
        if (layer.empty())
            return "q\n" + artifact + "Q\n";
        return "q\n" + WatermarkLayer::beginContent(layer) + artifact + WatermarkLayer::endContent() + "Q\n";
    }
};

// Some copy of form, drawn at placements, can show inside frame: nothing
// outside the form's box is drawn.
bool showsInside(const QRectF &frame, const std::vector<QTransform> &placements, QPDFObjectHandle form)
{
    QPDFObjectHandle dict = form.getDict();
    if (!dict.getKey("/BBox").isRectangle())
        return true;
    const QPDFObjectHandle::Rectangle box = dict.getKey("/BBox").getArrayAsRectangle();
    const QRectF drawn = QRectF(QPointF(box.llx, box.lly), QPointF(box.urx, box.ury)).normalized();
    QTransform matrix;
    if (dict.getKey("/Matrix").isMatrix()) {
        const QPDFObjectHandle::Matrix m = dict.getKey("/Matrix").getArrayAsMatrix();
        matrix = QTransform(m.a, m.b, m.c, m.d, m.e, m.f);
    }
    return std::any_of(placements.begin(), placements.end(), [&](const QTransform &placement) {
        return (matrix * placement).mapRect(drawn).intersects(frame);
    });
}

} // namespace

OpenedStamps::OpenedStamps() = default;
OpenedStamps::~OpenedStamps() = default;

SourcePdf *OpenedStamps::document(const QString &path)
{
    auto found = m_documents.find(path);
    if (found == m_documents.end()) {
        auto opened = SourcePdf::open(path);
        std::unique_ptr<SourcePdf> document;
        if (opened && !QPDFPageDocumentHelper((*opened)->pdf()).getAllPages().empty())
            document = std::move(*opened);
        found = m_documents.emplace(path, std::move(document)).first;
    }
    return found->second.get();
}

namespace {

// What stamping did to a signed source, for the job's summary.
QString signatureWarning(bool kept)
{
    return kept ? QCoreApplication::translate("PageCompositing",
                                              "The file is digitally signed: its signatures stay valid, and the "
                                              "unsigned original stays readable inside the watermarked copy.")
                : QCoreApplication::translate("PageCompositing",
                                              "The file is digitally signed: the watermarked copy is a new document "
                                              "whose signatures are no longer valid.");
}

// What the user should know of the copy, a line each: what became of the
// signatures of a signed source (kept or not), an XFA form, the pages where
// the watermark behind the content is covered.
QString copyWarnings(std::optional<bool> signaturesKept, bool xfa, const std::vector<bool> &coveredPages)
{
    QStringList warnings;
    if (signaturesKept)
        warnings.append(signatureWarning(*signaturesKept));
    if (xfa)
        warnings.append(QCoreApplication::translate(
            "PageCompositing", "the file holds an XFA form: viewers that draw the form in place of the pages may "
                               "not show the watermark"));
    if (const int covered = int(std::count(coveredPages.begin(), coveredPages.end(), true)); covered > 0)
        warnings.append(QCoreApplication::translate("PageCompositing",
                                                    "the watermark is behind the page's content on page(s) %1 and "
                                                    "will not show; draw it over the content instead",
                                                    nullptr, covered)
                            .arg(PageSelection::describe(coveredPages)));
    return warnings.join(QLatin1Char('\n'));
}

// One stamping of one file, phase by phase: the arguments checked and the
// documents opened, the document prepared, each page stamped, the document
// finished, and the verified bytes written. The state the phases share
// lives here, for as long as the output's bytes need it.
class PageStamping
{
public:
    PageStamping(const QString &input, const QString &output, const QString &stampPath, StampType stampType,
                 const DecodedTemplate &stamp, const PageSelection &pageRange, const StampOptions &options)
        : m_input(input)
        , m_output(output)
        , m_stampPath(stampPath)
        , m_stampType(stampType)
        , m_stamp(stamp)
        , m_pageRange(pageRange)
        , m_options(options)
        , m_placer{stampType, stamp, stampType == StampType::Text && stamp.coverImage()}
    {}

    Result<Stamped> run()
    {
        if (const Done opened = open(); !opened)
            return opened.failure();
        if (const Done composed = compose(); !composed)
            return composed.failure();
        return write();
    }

private:
    // What one page's stamp is drawn with.
    struct PageStampParts
    {
        QPDFObjectHandle form;
        QSizeF textBox;
        QPointF textOrigin;
        std::string name;
        std::string layerName;
    };
    // Pages of one frame get the same drawing: it is made once per frame
    // (writing its numbers is most of the work of a light page).
    using DrawingKey = std::tuple<qreal, qreal, qreal, qreal, qreal, qreal, qreal, qreal, std::string, std::string>;
    struct Drawing
    {
        std::vector<QTransform> placements;
        std::string content;
    };
    using Kind = Failure::Kind;

    Done checkArguments() const
    {
        if (m_input.isEmpty())
            return failed(Kind::BadArgument, "Couldn't create URL for input file!\n",
                          QStringLiteral("no source file given"));
        if (m_output.isEmpty())
            return failed(Kind::BadArgument, "Couldn't create URL for output file!\n",
                          QStringLiteral("no output file given"));
        if (m_stampPath.isEmpty())
            return failed(Kind::BadArgument, "Couldn't create URL for stamping file!\n",
                          QStringLiteral("no stamp document given"));
        return {};
    }

    // The input and the stamp document, and how the output is to be written.
    Done open()
    {
        if (const Done checked = checkArguments(); !checked)
            return checked;
        auto opened = m_options.openInput ? m_options.openInput() : SourcePdf::open(m_input, m_options.password);
        // Nothing to say on standard error: the file may yet open with the password asked for.
        if (!opened && opened.failure().kind == Kind::PasswordNeeded)
            return opened.failure();
        if (!opened)
            return failed(Kind::Unreadable, "Can't create PDFDocumentRef for source input file!\n",
                          QStringLiteral("cannot open the source: %1").arg(opened.reason()));
        m_sourceFile = std::move(*opened);
        // Stamps that differ from page to page are made below, for the pages that get one.
        m_stampPerPage = m_stampType == StampType::Text && m_stamp.hasPagePlaceholders();
        if (!m_stampPerPage) {
            m_stampFile = (m_options.stamps ? m_options.stamps : &m_ownStamps)->document(m_stampPath);
            if (!m_stampFile)
                return failed(Kind::Unreadable, "Can't create PDFDocumentRef for file to stamp with!\n",
                              QStringLiteral("the stamp document is missing or unreadable"));
        }
        if (m_stampType != StampType::Text && m_stampType != StampType::Image)
            return failed(Kind::BadArgument, "Can't create PDFContext for output file!\n",
                          QStringLiteral("unknown stamp type %1").arg(int(m_stampType)));

        m_source = &m_sourceFile->pdf();
        m_update.emplace(*m_source, m_sourceFile->bytes());
        m_isSigned = Signatures::isSigned(*m_source);
        // Written whole unless the signatures are to stay valid: an update keeps
        // the source's bytes, the unstamped original, inside the output.
        m_rewriteWhole = !(m_options.keepSignatures && m_isSigned) || !m_update->possible();
        return {};
    }

    // Everything done to the source's objects, where qpdf may throw.
    Done compose()
    {
        try {
            if (const Done prepared = prepare(); !prepared)
                return prepared;
            for (size_t index = 0; index < m_pages.size(); ++index)
                stampPage(index);
            return finish();
        } catch (const std::exception &e) {
            return failed(Kind::Unreadable, "Can't create PDFContext for output file!\n",
                          QStringLiteral("the source cannot be stamped: %1").arg(QString::fromLocal8Bit(e.what())));
        }
    }

    void markChanged(QPDFObjectHandle object)
    {
        if (object.isIndirect())
            m_update->markChanged(object.getObjGen());
    }

    // The pages, listed and checked, with the page tree they hang in repaired.
    Done readPages()
    {
        m_pages = QPDFPageDocumentHelper(*m_source).getAllPages();
        if (m_pages.empty())
            return failed(Kind::Unreadable, "The source file has no pages!\n",
                          QStringLiteral("the source has no pages"));
        // qpdf lists what the page tree points at; writing a page that is
        // missing or no dictionary would drop it or move the others up.
        for (size_t index = 0; index < m_pages.size(); ++index)
            if (!m_pages[index].getObjectHandle().isDictionary())
                return failed(Kind::Unreadable, "A page of the source file cannot be read!\n",
                              QStringLiteral("page %1 of the source cannot be read").arg(index + 1));

        // Turns, boxes and the page count are read, and written, as the
        // tree holds them.
        PageTree::repair(*m_source, [this](QPDFObjectHandle object) { markChanged(object); });
        return {};
    }

    Done prepare()
    {
        if (const Done read = readPages(); !read)
            return read;
        m_streams.emplace(*m_source);

        Result<std::vector<bool>> selected = m_pageRange.pagesOf(static_cast<int>(m_pages.size()));
        if (!selected)
            return failed(Kind::Invalid, "No page of the source file is in the page range!\n", selected.reason());
        m_inRange = std::move(*selected);
        m_coveredPages.resize(m_pages.size());
        QPDFObjectHandle acroForm = m_source->getRoot().getKey("/AcroForm");
        m_xfa = acroForm.isDictionary() && !acroForm.getKey("/XFA").isNull();

        if (const Done made = makeStamp(); !made)
            return made;
        // The layer of a removable stamp is made when some page gets one: an
        // odd range of a one-page file, say, leaves the document without.
        if (m_stamp.isRemovable() && std::find(m_inRange.begin(), m_inRange.end(), true) != m_inRange.end())
            m_layer = WatermarkLayer::group(*m_source, m_stamp.layerUsage(),
                                            [this](QPDFObjectHandle object) { markChanged(object); });
        m_behind = m_stamp.behindContent();
        m_textOrigin =
            m_stampType == StampType::Text && !m_pageStamps ? StampGeneration::textOriginInStamp(m_stamp) : QPointF();
        m_balances = pageBalances(m_pages, m_inRange);
        if (repairedLength() > m_options.repairLimit)
            return failed(Kind::Unreadable, "The page content is too large to repair!\n",
                          QCoreApplication::translate("PageCompositing", "the page content is too large to repair"));
        m_offPage.resize(m_pages.size());
        return {};
    }

    // The bytes the damaged content of the pages stamped decodes to.
    qint64 repairedLength() const
    {
        qint64 length = 0;
        for (size_t index = 0; index < m_pages.size(); ++index)
            if (m_inRange[index] && m_balances[index].damaged)
                length += qint64(m_balances[index].contentLength);
        return length;
    }

    // The stamp form copied from the stamp document, or the stamps made per page.
    Done makeStamp()
    {
        if (m_stampPerPage) {
            Result<PageTextStamps> made = PageTextStamps::make(
                m_stamp, m_options.sourceName.isEmpty() ? QFileInfo(m_input).fileName() : m_options.sourceName,
                m_inRange, *m_source, m_options.batesNumbers);
            if (!made)
                return failed(made.failure().kind, "Couldn't create the text stamps!\n", made.reason());
            m_pageStamps = std::move(*made);
            return {};
        }
        QPDFPageObjectHelper stampPage = QPDFPageDocumentHelper(m_stampFile->pdf()).getAllPages().front();
        m_stampBox = PageGeometry::visibleFrame(stampPage);
        m_form = m_source->copyForeignObject(stampForm(m_stampFile->pdf(), stampPage));
        if (m_stamp.isRemovable())
            WatermarkLayer::markStampForm(m_form);
        return {};
    }

    void stampPage(size_t index)
    {
        QPDFPageObjectHelper &page = m_pages[index];
        const bool stamped = m_inRange[index];
        PageBalance balance = m_balances[index];
        // Read before the page is changed: the stamp drawn behind is not what covers it.
        if (stamped && m_behind && PageCoverage::coversFrame(page, PageGeometry::visibleFrame(page)))
            m_coveredPages[index] = true;
        if (stamped && balance.damaged) {
            drawContentOnItsOwn(*m_source, page, *m_streams, balance.decodes);
            // The form undoes the saves it leaves open itself; restores
            // beyond its own still get saves to undo, as a guard.
            balance.netDepth = 0;
        }
        const bool turned = PageGeometry::pageRotation(page) != 0;
        const PageStampParts parts = partsFor(index, stamped);
        if (stamped)
            wrapContent(index, balance, turned, parts);
        if (turned) {
            // Turning the page in place touches its annotations and
            // fields too: such documents are written whole.
            m_rewriteWhole = true;
            if (!m_forms)
                m_forms = std::make_unique<QPDFAcroFormDocumentHelper>(*m_source);
            turnUprightSharing(page, *m_forms, *m_streams);
            if (stamped)
                page.addPageContents(m_streams->stream(drawingFor(index, parts)), m_behind);
        } else if (!page.getAttribute("/Rotate", false).isNull()) {
            // 360, 45, 0.0 and the like: upright already, said plainly,
            // so that viewers that read such angles otherwise agree.
            page.getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(0));
            m_update->markChanged(page.getObjectHandle().getObjGen());
        }
    }

    // The page's stamp, entered in its resources when it gets one.
    PageStampParts partsFor(size_t index, bool stamped)
    {
        QPDFPageObjectHelper &page = m_pages[index];
        PageStampParts parts{m_pageStamps ? m_pageStamps->form(index) : m_form,
                             m_pageStamps ? m_pageStamps->textBox(index) : m_stamp.text().box(),
                             m_pageStamps ? m_pageStamps->textOrigin(index) : m_textOrigin,
                             {},
                             {}};
        if (stamped)
            parts.name = resourceNameFor(page, "/XObject", parts.form, "/BrindleStamp", *m_update);
        if (stamped && m_layer.isInitialized())
            parts.layerName = resourceNameFor(page, "/Properties", m_layer, "/BrindleLayer", *m_update);
        return parts;
    }

    // The page's content between the saves and restores that keep it from
    // the stamp, with the stamp drawn before or after it.
    void wrapContent(size_t index, const PageBalance &balance, bool turned, const PageStampParts &parts)
    {
        QPDFPageObjectHelper &page = m_pages[index];
        // Saves before and restores after the page's content keep what it
        // leaves in force, or restores too often, from reaching the stamp;
        // the sections it leaves open are closed before the restores.
        const int saves = 1 + balance.extraRestores;
        const int restores = std::max(0, saves + balance.netDepth);
        const std::string closing = balance.closingOperators();
        // A turned page gets its stamp once it stands upright.
        const std::string drawing = turned ? std::string() : drawingFor(index, parts);
        // Behind the content: drawn first, so the page covers it.
        surroundContent(
            page, m_streams->stream((m_behind ? drawing : std::string()) + repeated("q\n", saves)),
            m_streams->stream("\n" + closing + repeated("Q\n", restores) + (m_behind ? std::string() : drawing)));
        // A page's thumbnail shows it without its watermark, and so may
        // the private data its editing program keeps.
        page.getObjectHandle().removeKey("/Thumb");
        page.getObjectHandle().removeKey("/PieceInfo");
        m_update->markChanged(page.getObjectHandle().getObjGen());
        auto content = m_formContents.find(parts.form.getObjGen());
        if (content == m_formContents.end())
            content =
                m_formContents.emplace(parts.form.getObjGen(), StampVerification::StampContent::of(parts.form)).first;
        m_expected.push_back(
            {index, parts.name, content->second, m_behind, 0, Placer::sectionsAround(parts.layerName)});
    }

    // The drawing for the page as it stands now; a page where no copy of
    // the stamp would show is noted.
    const std::string &drawingFor(size_t index, const PageStampParts &parts)
    {
        const QRectF frame = PageGeometry::visibleFrame(m_pages[index]);
        DrawingKey key{frame.x(),
                       frame.y(),
                       frame.width(),
                       frame.height(),
                       parts.textBox.width(),
                       parts.textBox.height(),
                       parts.textOrigin.x(),
                       parts.textOrigin.y(),
                       parts.name,
                       parts.layerName};
        auto found = m_drawings.find(key);
        if (found == m_drawings.end()) {
            std::vector<QTransform> placements =
                m_placer.placements(frame, m_stampBox.size(), parts.textBox, parts.textOrigin);
            std::string content = Placer::stampContent(placements, parts.name, parts.layerName);
            found = m_drawings.emplace(std::move(key), Drawing{std::move(placements), std::move(content)}).first;
        }
        if (!showsInside(frame, found->second.placements, parts.form))
            m_offPage[index] = true;
        return found->second.content;
    }

    // What the document needs once its pages are stamped.
    Done finish()
    {
        if (const int offPage = int(std::count(m_offPage.begin(), m_offPage.end(), true)); offPage > 0)
            return failed(Kind::Invalid, "The watermark falls outside the visible page!\n",
                          QCoreApplication::translate("PageCompositing",
                                                      "the watermark falls outside the visible page on page(s) %1",
                                                      nullptr, offPage)
                              .arg(PageSelection::describe(m_offPage)));
        UnstampedCopies::remove(*m_source, *m_update);
        PdfWriter::setCreator(*m_source);
        for (const char *key : {"/Info", "/Root"})
            if (m_source->getTrailer().getKey(key).isIndirect())
                m_update->markChanged(m_source->getTrailer().getKey(key).getObjGen());
        // Optional content, and the cross-reference and object streams of the
        // update, need PDF 1.5.
        QPDFObjectHandle catalogVersion = m_source->getRoot().getKey("/Version");
        const std::string declared = catalogVersion.isName() ? catalogVersion.getName().substr(1) : std::string();
        if (m_source->getPDFVersion() < "1.5" && declared < "1.5")
            m_source->getRoot().replaceKey("/Version", QPDFObjectHandle::newName("/1.5"));
        return {};
    }

    // The output's bytes, verified to draw every stamp, written or handed back.
    Result<Stamped> write()
    {
        const bool incremental = !m_rewriteWhole && m_update->stillPossible();
        const Result<QByteArray> bytes = incremental ? m_update->serialize() : PdfWriter::serialize(*m_source);
        if (!bytes)
            return failed(Kind::Unwritable, "Can't create PDFContext for output file!\n",
                          QStringLiteral("cannot write the output: %1").arg(bytes.reason()));
        std::vector<StampVerification::PageStamp> checked = m_expected;
        for (StampVerification::PageStamp earlier : m_options.earlierStamps)
            if (earlier.pageIndex < m_inRange.size() && m_inRange[earlier.pageIndex]) {
                ++earlier.depth;
                checked.push_back(std::move(earlier));
            }
        if (const Done verified = StampVerification::verify(*bytes, checked, m_options.password); !verified)
            return verified.failure();
        if (m_options.writtenBytes)
            *m_options.writtenBytes = *bytes;
        else if (const Done written = AtomicFile::write(m_output, *bytes); !written)
            return failed(Kind::Unwritable, "Can't create PDFContext for output file!\n",
                          QStringLiteral("cannot write the output: %1").arg(written.reason()));
        return Stamped{copyWarnings(m_isSigned ? std::optional(incremental) : std::nullopt, m_xfa, m_coveredPages),
                       std::move(checked)};
    }

    const QString &m_input;
    const QString &m_output;
    const QString &m_stampPath;
    const StampType m_stampType;
    const DecodedTemplate &m_stamp;
    const PageSelection &m_pageRange;
    const StampOptions &m_options;
    const Placer m_placer;

    std::unique_ptr<SourcePdf> m_sourceFile;
    // The stamp document, opened for this file alone when the job has none
    // open; its objects are read until the output is written.
    OpenedStamps m_ownStamps;
    SourcePdf *m_stampFile = nullptr;
    bool m_stampPerPage = false;
    QPDF *m_source = nullptr;
    std::optional<IncrementalUpdate> m_update;
    bool m_isSigned = false;
    bool m_rewriteWhole = true;

    std::vector<QPDFPageObjectHelper> m_pages;
    std::optional<StreamPool> m_streams;
    std::vector<bool> m_inRange;
    std::vector<bool> m_coveredPages;
    bool m_xfa = false;
    QRectF m_stampBox;
    QPDFObjectHandle m_form;
    // The per-page stamps' data is read from their own document until the output is written.
    std::optional<PageTextStamps> m_pageStamps;
    QPDFObjectHandle m_layer;
    bool m_behind = false;
    QPointF m_textOrigin;
    std::unique_ptr<QPDFAcroFormDocumentHelper> m_forms;
    std::vector<PageBalance> m_balances;
    std::map<DrawingKey, Drawing> m_drawings;
    std::map<QPDFObjGen, StampVerification::StampContent> m_formContents;
    std::vector<bool> m_offPage;
    std::vector<StampVerification::PageStamp> m_expected;
};

} // namespace

Result<Stamped> stampPages(const QString &input, const QString &output, const QString &stampPath, StampType stampType,
                           const DecodedTemplate &stamp, const PageSelection &pageRange, const StampOptions &options)
{
    return PageStamping(input, output, stampPath, stampType, stamp, pageRange, options).run();
}
