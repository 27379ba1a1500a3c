#include "stamp/PageCompositing.h"

#include "model/Placement.h"
#include "stamp/IncrementalUpdate.h"
#include "stamp/PageBalance.h"
#include "stamp/PdfOutput.h"

#include <QRectF>
#include <QString>
#include <cmath>
#include <cstdio>
#include <map>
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
    std::fputs(message, stderr);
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
    const QRectF box = PdfOutput::mediaBox(page);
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
    if (!PdfOutput::turnUpright(page, forms))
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
    if (!contents.isStream() || stampDocument.isEncrypted() || PdfOutput::pageRotation(page) != 0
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

std::string resourceNameFor(QPDFPageObjectHelper &page, QPDFObjectHandle form, IncrementalUpdate &update)
{
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) {
        xobjects = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
    }
    for (QPDFObjectHandle changed : {resources, xobjects})
        if (changed.isIndirect())
            update.markChanged(changed.getObjGen());
    // Reuse our own entry where the dictionary is shared between pages.
    for (const std::string &key : xobjects.getKeys())
        if (xobjects.getKey(key).getObjGen() == form.getObjGen())
            return key;
    int suffix = 1;
    const std::string name = resources.getUniqueResourceName("/BrindleStamp", suffix);
    xobjects.replaceKey(name, form);
    return name;
}

struct Placer
{
    StampType stampType;
    const DecodedTemplate &stamp;
    QSizeF textBox;
    // Where the text's box starts inside the text stamp: a shadow thrown left
    // or down gets room there. The box, not the stamp page, is placed and
    // turned, exactly as the preview draws it.
    QPointF textOrigin;
    bool coverImage;

    // The content that draws the stamp form named name on a page with the
    // given frame (a PDF rectangle: its top left is the lower left corner).
    std::string stampContent(const QRectF &frame, const std::string &name, QSizeF stampSize) const
    {
        const QSizeF size = frame.size();
        const QPointF corner = frame.topLeft();
        std::string draw;
        if (stampType == StampType::Text) {
            const StampPosition &position = stamp.textPosition();
            const int degrees = position.rotation;
            if (coverImage) {
                const Placement::Tiles tiles = Placement::coverTiles(size, textBox);
                for (int row = 0; row < tiles.rows; ++row)
                    for (int col = 0; col < tiles.cols; ++col)
                        draw += "q\n"
                                + pdfMatrix(Placement::turnedAt(
                                    corner + QPointF(col * tiles.colStep, row * tiles.rowStep), degrees, textOrigin))
                                + name + " Do\nQ\n";
            } else {
                const auto anchor =
                    Placement::textAnchor(position.location, size, textBox, position.offsetH, position.offsetV);
                draw = "q\n"
                       + pdfMatrix(Placement::turnedAt(corner + anchor.value_or(Placement::unplacedCorner), degrees,
                                                       textOrigin))
                       + name + " Do\nQ\n";
            }
        } else {
            const StampPosition &position = stamp.picture().position;
            const auto anchor =
                Placement::pictureAnchor(position.location, size, int(std::trunc(stampSize.width())),
                                         int(std::trunc(stampSize.height())), position.offsetH, position.offsetV);
            draw =
                "q\n"
                + pdfMatrix(Placement::turnedAt(corner + anchor.value_or(Placement::unplacedCorner), position.rotation))
                + name + " Do\nQ\n";
        }
        // Marked as an artifact so tagged documents stay valid.
        return "q\n/Artifact <</Type /Pagination /Subtype /Watermark>> BDC\n" + draw + "EMC\nQ\n";
    }
};

} // namespace

Done MyCreateStamp(const QString &input, const QString &output, const QString &stampPath, StampType stampType,
                   const DecodedTemplate &stamp, Placement::PageRange pageRange)
{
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

    auto opened = PdfOutput::open(input);
    if (!opened)
        return failed(Kind::Unreadable, "Can't create PDFDocumentRef for source input file!\n",
                      QStringLiteral("cannot open the source: %1").arg(opened.reason()));
    std::unique_ptr<OpenedPdf> sourceFile = std::move(*opened);
    auto openedStamp = PdfOutput::open(stampPath);
    if (!openedStamp || QPDFPageDocumentHelper((*openedStamp)->pdf()).getAllPages().empty())
        return failed(Kind::Unreadable, "Can't create PDFDocumentRef for file to stamp with!\n",
                      QStringLiteral("the stamp document is missing or unreadable"));
    std::unique_ptr<OpenedPdf> stampFile = std::move(*openedStamp);
    if (stampType != StampType::Text && stampType != StampType::Image)
        return failed(Kind::BadArgument, "Can't create PDFContext for output file!\n",
                      QStringLiteral("unknown stamp type %1").arg(int(stampType)));

    QPDF *source = &sourceFile->pdf();
    QPDF *stampDocument = &stampFile->pdf();
    IncrementalUpdate update(*source, sourceFile->bytes());
    bool rewriteWhole = !update.possible();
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

        StreamPool streams(*source);

        QPDFPageObjectHelper stampPage = QPDFPageDocumentHelper(*stampDocument).getAllPages().front();
        const QRectF stampBox = PdfOutput::visibleFrame(stampPage);
        QPDFObjectHandle form = source->copyForeignObject(stampForm(*stampDocument, stampPage));

        const Placer placer{stampType, stamp, stamp.text().box(), stamp.textOriginInStamp(),
                            stampType == StampType::Text && stamp.coverImage()};
        std::unique_ptr<QPDFAcroFormDocumentHelper> forms;

        std::vector<bool> inRange(pages.size());
        for (size_t index = 0; index < pages.size(); ++index)
            inRange[index] = Placement::pageInRange(pageRange, static_cast<int>(index) + 1);
        const std::vector<PageBalance> balances = pageBalances(pages, inRange);
        // Pages of one frame get the same drawing: it is made once per frame
        // (writing its numbers is most of the work of a light page).
        std::map<std::tuple<qreal, qreal, qreal, qreal, std::string>, std::string> drawings;
        const auto drawing = [&](const QRectF &frame, const std::string &name) -> const std::string & {
            auto key = std::make_tuple(frame.x(), frame.y(), frame.width(), frame.height(), name);
            auto found = drawings.find(key);
            if (found == drawings.end())
                found = drawings.emplace(std::move(key), placer.stampContent(frame, name, stampBox.size())).first;
            return found->second;
        };

        for (size_t index = 0; index < pages.size(); ++index) {
            QPDFPageObjectHelper &page = pages[index];
            const bool stamped = inRange[index];
            PageBalance balance = balances[index];
            if (stamped && balance.damaged) {
                drawContentOnItsOwn(*source, page, streams);
                // The form undoes the saves it leaves open itself; restores
                // beyond its own still get saves to undo, as a guard.
                balance.netDepth = 0;
            }
            // Saves before and restores after the page's content keep what it
            // leaves in force, or restores too often, from reaching the stamp.
            const int saves = 1 + balance.extraRestores;
            const int restores = std::max(0, saves + balance.netDepth);
            const bool turned = PdfOutput::pageRotation(page) != 0;
            const std::string name = stamped ? resourceNameFor(page, form, update) : std::string();
            if (stamped) {
                // A turned page gets its stamp once it stands upright, below.
                const std::string stampDrawing = turned ? std::string() : drawing(PdfOutput::visibleFrame(page), name);
                surroundContent(page, streams.stream(repeated("q\n", saves)),
                                streams.stream("\n" + repeated("Q\n", restores) + stampDrawing));
                update.markChanged(page.getObjectHandle().getObjGen());
            }
            if (turned) {
                // Turning the page in place touches its annotations and
                // fields too: such documents are written whole.
                rewriteWhole = true;
                if (!forms)
                    forms = std::make_unique<QPDFAcroFormDocumentHelper>(*source);
                turnUprightSharing(page, *forms, streams);
                if (stamped)
                    page.addPageContents(streams.stream(drawing(PdfOutput::visibleFrame(page), name)), false);
            } else if (page.getAttribute("/Rotate", false).isInteger()) {
                // 360 and the like: upright already, said plainly.
                page.getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(0));
                update.markChanged(page.getObjectHandle().getObjGen());
            }
        }
        PdfOutput::setCreator(*source);
        for (const char *key : {"/Info", "/Root"})
            if (source->getTrailer().getKey(key).isIndirect())
                update.markChanged(source->getTrailer().getKey(key).getObjGen());
        // Cross-reference and object streams of the update need PDF 1.5.
        QPDFObjectHandle catalogVersion = source->getRoot().getKey("/Version");
        const std::string declared = catalogVersion.isName() ? catalogVersion.getName().substr(1) : std::string();
        if (!rewriteWhole && source->getPDFVersion() < "1.5" && declared < "1.5")
            source->getRoot().replaceKey("/Version", QPDFObjectHandle::newName("/1.5"));
    } catch (const std::exception &e) {
        return failed(Kind::Unreadable, "Can't create PDFContext for output file!\n",
                      QStringLiteral("the source cannot be stamped: %1").arg(QString::fromLocal8Bit(e.what())));
    }

    const Done written =
        !rewriteWhole && update.stillPossible() ? update.write(output) : PdfOutput::writeAtomically(*source, output);
    if (!written)
        return failed(Kind::Unwritable, "Can't create PDFContext for output file!\n",
                      QStringLiteral("cannot write the output: %1").arg(written.reason()));
    return {};
}
