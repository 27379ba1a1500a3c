#include "stamp/pages/PageCompositing.h"

#include "model/Placement.h"
#include "stamp/document/PageTextStamps.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/output/IncrementalUpdate.h"
#include "stamp/output/PdfWriter.h"
#include "stamp/output/StampVerification.h"
#include "stamp/output/UnstampedCopies.h"
#include "stamp/pages/PageCoverage.h"
#include "stamp/pages/PageGeometry.h"
#include "stamp/pages/WatermarkLayer.h"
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
#include <qpdf/Pl_String.hh>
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

// Puts the page's content into a form XObject of its own and draws that in
// its place. A form is read on its own, so content that ends inside a
// string, array, dictionary or inline image cannot take what is drawn after
// it along. Items of /Contents that are no streams are left out.
void drawContentOnItsOwn(QPDF &pdf, QPDFPageObjectHelper &page, StreamPool &streams)
{
    QPDFObjectHandle pageObject = page.getObjectHandle();
    QPDFObjectHandle contents = pageObject.getKey("/Contents");
    const std::vector<QPDFObjectHandle> items =
        contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents};
    std::string content;
    for (QPDFObjectHandle item : items) {
        if (!item.isStream())
            continue;
        std::string decoded;
        Pl_String sink("page content", nullptr, decoded);
        bool decodable = false;
        item.pipeStreamData(&sink, &decodable, 0, qpdf_dl_specialized, true);
        // What decodes before an error is drawn, as viewers draw it; data
        // under a filter qpdf cannot undo is no content.
        if (decodable)
            content += decoded + "\n";
    }

    QPDFObjectHandle form = pdf.newStream(content);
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
    if (std::find(coveredPages.begin(), coveredPages.end(), true) != coveredPages.end())
        warnings.append(QCoreApplication::translate("PageCompositing",
                                                    "the watermark is behind the page's content on page(s) %1 and "
                                                    "will not show; draw it over the content instead")
                            .arg(PageSelection::describe(coveredPages)));
    return warnings.join(QLatin1Char('\n'));
}

} // namespace

Result<Stamped> stampPages(const QString &input, const QString &output, const QString &stampPath, StampType stampType,
                           const DecodedTemplate &stamp, const PageSelection &pageRange, const StampOptions &options)
{
    const QString &sourceName = options.sourceName;
    using Kind = Failure::Kind;
    if (input.isEmpty())
        return failed(Kind::BadArgument, "Couldn't create URL for input file!\n",
                      QStringLiteral("no source file given"));
    if (output.isEmpty())
        return failed(Kind::BadArgument, "Couldn't create URL for output file!\n",
                      QStringLiteral("no output file given"));
    if (stampPath.isEmpty())
        return failed(Kind::BadArgument, "Couldn't create URL for stamping file!\n",
                      QStringLiteral("no stamp document given"));

    auto opened = options.openInput ? options.openInput() : SourcePdf::open(input, options.password);
    // Nothing to say on standard error: the file may yet open with the password asked for.
    if (!opened && opened.failure().kind == Kind::PasswordNeeded)
        return opened.failure();
    if (!opened)
        return failed(Kind::Unreadable, "Can't create PDFDocumentRef for source input file!\n",
                      QStringLiteral("cannot open the source: %1").arg(opened.reason()));
    std::unique_ptr<SourcePdf> sourceFile = std::move(*opened);
    // Stamps that differ from page to page are made below, for the pages that get one.
    const bool stampPerPage = stampType == StampType::Text && stamp.hasPagePlaceholders();
    OpenedStamps ownStamps;
    SourcePdf *stampFile = nullptr;
    if (!stampPerPage) {
        stampFile = (options.stamps ? options.stamps : &ownStamps)->document(stampPath);
        if (!stampFile)
            return failed(Kind::Unreadable, "Can't create PDFDocumentRef for file to stamp with!\n",
                          QStringLiteral("the stamp document is missing or unreadable"));
    }
    if (stampType != StampType::Text && stampType != StampType::Image)
        return failed(Kind::BadArgument, "Can't create PDFContext for output file!\n",
                      QStringLiteral("unknown stamp type %1").arg(int(stampType)));

    QPDF *source = &sourceFile->pdf();
    IncrementalUpdate update(*source, sourceFile->bytes());
    const bool isSigned = Signatures::isSigned(*source);
    // Written whole unless the signatures are to stay valid: an update keeps
    // the source's bytes, the unstamped original, inside the output.
    bool rewriteWhole = !(options.keepSignatures && isSigned) || !update.possible();
    std::vector<StampVerification::PageStamp> expected;
    std::vector<bool> stampedPages;
    std::vector<bool> coveredPages;
    bool xfa = false;
    // The per-page stamps' data is read from their own document until the output is written.
    std::optional<PageTextStamps> pageStamps;
    try {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*source).getAllPages();
        if (pages.empty())
            return failed(Kind::Unreadable, "The source file has no pages!\n",
                          QStringLiteral("the source has no pages"));
        // qpdf lists what the page tree points at; writing a page that is
        // missing or no dictionary would drop it or move the others up.
        for (size_t index = 0; index < pages.size(); ++index)
            if (!pages[index].getObjectHandle().isDictionary())
                return failed(Kind::Unreadable, "A page of the source file cannot be read!\n",
                              QStringLiteral("page %1 of the source cannot be read").arg(index + 1));

        // Turns, boxes and the page count are read, and written, as the
        // tree holds them.
        PageTree::repair(*source, [&update](QPDFObjectHandle object) {
            if (object.isIndirect())
                update.markChanged(object.getObjGen());
        });

        StreamPool streams(*source);

        const Result<std::vector<bool>> selected = pageRange.pagesOf(static_cast<int>(pages.size()));
        if (!selected)
            return failed(Kind::Invalid, "No page of the source file is in the page range!\n", selected.reason());
        const std::vector<bool> &inRange = *selected;
        stampedPages = inRange;
        coveredPages.resize(pages.size());
        QPDFObjectHandle acroForm = source->getRoot().getKey("/AcroForm");
        xfa = acroForm.isDictionary() && !acroForm.getKey("/XFA").isNull();

        QRectF stampBox;
        QPDFObjectHandle form;
        if (stampPerPage) {
            Result<PageTextStamps> made =
                PageTextStamps::make(stamp, sourceName.isEmpty() ? QFileInfo(input).fileName() : sourceName, inRange,
                                     *source, options.batesNumbers);
            if (!made)
                return failed(made.failure().kind, "Couldn't create the text stamps!\n", made.reason());
            pageStamps = std::move(*made);
        } else {
            QPDFPageObjectHelper stampPage = QPDFPageDocumentHelper(stampFile->pdf()).getAllPages().front();
            stampBox = PageGeometry::visibleFrame(stampPage);
            form = source->copyForeignObject(stampForm(stampFile->pdf(), stampPage));
            if (stamp.isRemovable())
                WatermarkLayer::markStampForm(form);
        }
        // The layer of a removable stamp is made when some page gets one: an
        // odd range of a one-page file, say, leaves the document without.
        const QPDFObjectHandle layer =
            !stamp.isRemovable() || std::find(inRange.begin(), inRange.end(), true) == inRange.end()
                ? QPDFObjectHandle()
                : WatermarkLayer::group(*source, stamp.layerUsage(), [&update](QPDFObjectHandle object) {
                      if (object.isIndirect())
                          update.markChanged(object.getObjGen());
                  });
        const bool behind = stamp.behindContent();

        const Placer placer{stampType, stamp, stampType == StampType::Text && stamp.coverImage()};
        const QPointF textOrigin =
            stampType == StampType::Text && !pageStamps ? StampGeneration::textOriginInStamp(stamp) : QPointF();
        std::unique_ptr<QPDFAcroFormDocumentHelper> forms;

        const std::vector<PageBalance> balances = pageBalances(pages, inRange);
        // Pages of one frame get the same drawing: it is made once per frame
        // (writing its numbers is most of the work of a light page).
        using DrawingKey = std::tuple<qreal, qreal, qreal, qreal, qreal, qreal, qreal, qreal, std::string, std::string>;
        struct Drawing
        {
            std::vector<QTransform> placements;
            std::string content;
        };
        std::map<DrawingKey, Drawing> drawings;
        std::map<QPDFObjGen, StampVerification::StampContent> formContents;
        std::vector<bool> offPage(pages.size());

        for (size_t index = 0; index < pages.size(); ++index) {
            QPDFPageObjectHelper &page = pages[index];
            const bool stamped = inRange[index];
            PageBalance balance = balances[index];
            // Read before the page is changed: the stamp drawn behind is not what covers it.
            if (stamped && behind && PageCoverage::coversFrame(page, PageGeometry::visibleFrame(page)))
                coveredPages[index] = true;
            if (stamped && balance.damaged) {
                drawContentOnItsOwn(*source, page, streams);
                // The form undoes the saves it leaves open itself; restores
                // beyond its own still get saves to undo, as a guard.
                balance.netDepth = 0;
            }
            // Saves before and restores after the page's content keep what it
            // leaves in force, or restores too often, from reaching the stamp;
            // the sections it leaves open are closed before the restores.
            const int saves = 1 + balance.extraRestores;
            const int restores = std::max(0, saves + balance.netDepth);
            const std::string closing = balance.closingOperators();
            const bool turned = PageGeometry::pageRotation(page) != 0;
            const QPDFObjectHandle pageForm = pageStamps ? pageStamps->form(index) : form;
            const QSizeF textBox = pageStamps ? pageStamps->textBox(index) : stamp.text().box();
            const QPointF origin = pageStamps ? pageStamps->textOrigin(index) : textOrigin;
            const std::string name =
                stamped ? resourceNameFor(page, "/XObject", pageForm, "/BrindleStamp", update) : std::string();
            const std::string layerName = stamped && layer.isInitialized()
                                              ? resourceNameFor(page, "/Properties", layer, "/BrindleLayer", update)
                                              : std::string();
            // The drawing for the page as it stands now; a page where no
            // copy of the stamp would show is noted.
            const auto stampDrawing = [&]() -> const std::string & {
                const QRectF frame = PageGeometry::visibleFrame(page);
                DrawingKey key{frame.x(),        frame.y(),  frame.width(), frame.height(), textBox.width(),
                               textBox.height(), origin.x(), origin.y(),    name,           layerName};
                auto found = drawings.find(key);
                if (found == drawings.end()) {
                    std::vector<QTransform> placements = placer.placements(frame, stampBox.size(), textBox, origin);
                    std::string content = Placer::stampContent(placements, name, layerName);
                    found = drawings.emplace(std::move(key), Drawing{std::move(placements), std::move(content)}).first;
                }
                if (!showsInside(frame, found->second.placements, pageForm))
                    offPage[index] = true;
                return found->second.content;
            };
            if (stamped) {
                // A turned page gets its stamp once it stands upright, below.
                const std::string drawing = turned ? std::string() : stampDrawing();
                // Behind the content: drawn first, so the page covers it.
                surroundContent(
                    page, streams.stream((behind ? drawing : std::string()) + repeated("q\n", saves)),
                    streams.stream("\n" + closing + repeated("Q\n", restores) + (behind ? std::string() : drawing)));
                // A page's thumbnail shows it without its watermark, and so may
                // the private data its editing program keeps.
                page.getObjectHandle().removeKey("/Thumb");
                page.getObjectHandle().removeKey("/PieceInfo");
                update.markChanged(page.getObjectHandle().getObjGen());
                auto content = formContents.find(pageForm.getObjGen());
                if (content == formContents.end())
                    content =
                        formContents.emplace(pageForm.getObjGen(), StampVerification::StampContent::of(pageForm)).first;
                expected.push_back({index, name, content->second, behind, 0, Placer::sectionsAround(layerName)});
            }
            if (turned) {
                // Turning the page in place touches its annotations and
                // fields too: such documents are written whole.
                rewriteWhole = true;
                if (!forms)
                    forms = std::make_unique<QPDFAcroFormDocumentHelper>(*source);
                turnUprightSharing(page, *forms, streams);
                if (stamped)
                    page.addPageContents(streams.stream(stampDrawing()), behind);
            } else if (!page.getAttribute("/Rotate", false).isNull()) {
                // 360, 45, 0.0 and the like: upright already, said plainly,
                // so that viewers that read such angles otherwise agree.
                page.getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(0));
                update.markChanged(page.getObjectHandle().getObjGen());
            }
        }
        if (std::find(offPage.begin(), offPage.end(), true) != offPage.end())
            return failed(Kind::Invalid, "The watermark falls outside the visible page!\n",
                          QCoreApplication::translate("PageCompositing",
                                                      "the watermark falls outside the visible page on page(s) %1")
                              .arg(PageSelection::describe(offPage)));
        UnstampedCopies::remove(*source, update);
        PdfWriter::setCreator(*source);
        for (const char *key : {"/Info", "/Root"})
            if (source->getTrailer().getKey(key).isIndirect())
                update.markChanged(source->getTrailer().getKey(key).getObjGen());
        // Optional content, and the cross-reference and object streams of the
        // update, need PDF 1.5.
        QPDFObjectHandle catalogVersion = source->getRoot().getKey("/Version");
        const std::string declared = catalogVersion.isName() ? catalogVersion.getName().substr(1) : std::string();
        if (source->getPDFVersion() < "1.5" && declared < "1.5")
            source->getRoot().replaceKey("/Version", QPDFObjectHandle::newName("/1.5"));
    } catch (const std::exception &e) {
        return failed(Kind::Unreadable, "Can't create PDFContext for output file!\n",
                      QStringLiteral("the source cannot be stamped: %1").arg(QString::fromLocal8Bit(e.what())));
    }

    const bool incremental = !rewriteWhole && update.stillPossible();
    const Result<QByteArray> bytes = incremental ? update.serialize() : PdfWriter::serialize(*source);
    if (!bytes)
        return failed(Kind::Unwritable, "Can't create PDFContext for output file!\n",
                      QStringLiteral("cannot write the output: %1").arg(bytes.reason()));
    std::vector<StampVerification::PageStamp> checked = expected;
    for (StampVerification::PageStamp earlier : options.earlierStamps)
        if (earlier.pageIndex < stampedPages.size() && stampedPages[earlier.pageIndex]) {
            ++earlier.depth;
            checked.push_back(std::move(earlier));
        }
    if (const Done verified = StampVerification::verify(*bytes, checked, options.password); !verified)
        return verified.failure();
    if (options.writtenBytes)
        *options.writtenBytes = *bytes;
    else if (const Done written = AtomicFile::write(output, *bytes); !written)
        return failed(Kind::Unwritable, "Can't create PDFContext for output file!\n",
                      QStringLiteral("cannot write the output: %1").arg(written.reason()));
    return Stamped{copyWarnings(isSigned ? std::optional(incremental) : std::nullopt, xfa, coveredPages),
                   std::move(checked)};
}
