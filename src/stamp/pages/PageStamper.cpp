#include "stamp/pages/PageStamper.h"

#include "stamp/base/PageGeometry.h"
#include "stamp/base/PdfWriter.h"
#include "stamp/base/WatermarkLayer.h"
#include "stamp/document/StampDrawing.h"
#include "stamp/output/UnstampedCopies.h"
#include "stamp/pages/PageCoverage.h"
#include "stamp/source/PageTree.h"
#include "stamp/source/Signatures.h"
#include "stamp/source/SourcePdf.h"
#include "util/Diagnostics.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace {

using Kind = Failure::Kind;
using Diagnostics::reported;

std::string repeated(const char *text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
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

} // namespace

PageStamper::PageStamper(SourcePdf &source, SourcePdf *stampDocument, StampType stampType, const DecodedTemplate &stamp,
                         const StampOptions &options, const QString &fileName)
    : m_pdf(source.pdf())
    , m_stampDocument(stampDocument)
    , m_stampType(stampType)
    , m_stamp(stamp)
    , m_options(options)
    , m_fileName(fileName)
    , m_placer{stampType, stamp, stampType == StampType::Text && stamp.coverImage()}
    , m_isSigned(Signatures::isSigned(m_pdf))
    // The source's bytes are read whole only where they are kept.
    , m_update(m_pdf, options.keepSignatures && m_isSigned ? source.bytes() : QByteArrayView())
    // Written whole unless the signatures are to stay valid: an update keeps
    // the source's bytes, the unstamped original, inside the output.
    , m_rewriteWhole(!(options.keepSignatures && m_isSigned) || !m_update.possible())
    , m_streams(m_pdf)
{}

PageStamper::~PageStamper() = default;

void PageStamper::markChanged(QPDFObjectHandle object)
{
    if (object.isIndirect())
        m_update.markChanged(object.getObjGen());
}

// The pages, listed and checked, with the page tree they hang in repaired.
Done PageStamper::readPages()
{
    m_pages = QPDFPageDocumentHelper(m_pdf).getAllPages();
    if (m_pages.empty())
        return reported(Kind::Unreadable, "The source file has no pages!\n", QStringLiteral("the source has no pages"));
    // qpdf lists what the page tree points at; writing a page that is
    // missing or no dictionary would drop it or move the others up.
    for (size_t index = 0; index < m_pages.size(); ++index)
        if (!m_pages[index].getObjectHandle().isDictionary())
            return reported(Kind::Unreadable, "A page of the source file cannot be read!\n",
                            QStringLiteral("page %1 of the source cannot be read").arg(index + 1));

    // Turns, boxes and the page count are read, and written, as the
    // tree holds them.
    PageTree::repair(m_pdf, [this](QPDFObjectHandle object) { markChanged(object); });
    return {};
}

Done PageStamper::prepare(const PageSelection &pageRange)
{
    if (const Done read = readPages(); !read)
        return read;

    Result<std::vector<bool>> selected = pageRange.pagesOf(static_cast<int>(m_pages.size()));
    if (!selected)
        return reported(Kind::Invalid, "No page of the source file is in the page range!\n", selected.reason());
    m_inRange = std::move(*selected);
    m_coveredPages.resize(m_pages.size());
    QPDFObjectHandle acroForm = m_pdf.getRoot().getKey("/AcroForm");
    m_xfa = acroForm.isDictionary() && !acroForm.getKey("/XFA").isNull();

    if (const Done made = makeStamp(); !made)
        return made;
    // The layer of a removable stamp is made when some page gets one: an
    // odd range of a one-page file, say, leaves the document without.
    if (m_stamp.isRemovable() && std::find(m_inRange.begin(), m_inRange.end(), true) != m_inRange.end())
        m_layer = WatermarkLayer::group(m_pdf, m_stamp.layerUsage(),
                                        [this](QPDFObjectHandle object) { markChanged(object); });
    m_behind = m_stamp.behindContent();
    if (m_stampType == StampType::Text && !m_pageStamps) {
        const Result<QRectF> area = StampDrawing::textStampArea(m_stamp);
        if (!area)
            return area.failure();
        m_textOrigin = -area->topLeft();
    }
    m_balances = pageBalances(m_pages, m_inRange, m_options.pageThreads);
    if (repairedLength() > m_options.repairLimit)
        return reported(Kind::Unreadable, "The page content is too large to repair!\n",
                        QCoreApplication::translate("PageCompositing", "the page content is too large to repair"));
    m_offPage.resize(m_pages.size());
    return {};
}

// The bytes the damaged content of the pages stamped decodes to.
qint64 PageStamper::repairedLength() const
{
    qint64 length = 0;
    for (size_t index = 0; index < m_pages.size(); ++index)
        if (m_inRange[index] && m_balances[index].damaged)
            length += qint64(m_balances[index].contentLength);
    return length;
}

// The stamp form copied from the stamp document, or the stamps made per page.
Done PageStamper::makeStamp()
{
    if (!m_stampDocument) {
        Result<PageTextStamps> made =
            StampDrawing::pageTextStamps(m_stamp, m_fileName, m_inRange, m_pdf, m_options.batesNumbers);
        if (!made)
            return reported(made.failure().kind, "Couldn't create the text stamps!\n", made.reason());
        m_pageStamps = std::move(*made);
        return {};
    }
    QPDFPageObjectHelper stampPage = QPDFPageDocumentHelper(m_stampDocument->pdf()).getAllPages().front();
    m_stampBox = PageGeometry::visibleFrame(stampPage);
    m_form = m_pdf.copyForeignObject(stampForm(m_stampDocument->pdf(), stampPage));
    if (m_stamp.isRemovable())
        WatermarkLayer::markStampForm(m_form);
    return {};
}

void PageStamper::stampPage(size_t index)
{
    QPDFPageObjectHelper &page = m_pages[index];
    const bool stamped = m_inRange[index];
    PageBalance balance = m_balances[index];
    // Read before the page is changed: the stamp drawn behind is not what covers it.
    if (stamped && m_behind && PageCoverage::coversFrame(page, PageGeometry::visibleFrame(page)))
        m_coveredPages[index] = true;
    if (stamped && balance.damaged) {
        ContentWrapping::drawContentOnItsOwn(m_pdf, page, m_streams, balance.decodes);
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
            m_forms = std::make_unique<QPDFAcroFormDocumentHelper>(m_pdf);
        ContentWrapping::turnUprightSharing(page, *m_forms, m_streams);
        if (stamped)
            page.addPageContents(m_streams.stream(drawingFor(index, parts)), m_behind);
    } else if (!page.getAttribute("/Rotate", false).isNull()) {
        // 360, 45, 0.0 and the like: upright already, said plainly,
        // so that viewers that read such angles otherwise agree.
        page.getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(0));
        m_update.markChanged(page.getObjectHandle().getObjGen());
    }
}

// The page's stamp, entered in its resources when it gets one.
PageStamper::PageStampParts PageStamper::partsFor(size_t index, bool stamped)
{
    QPDFPageObjectHelper &page = m_pages[index];
    PageStampParts parts{m_pageStamps ? m_pageStamps->form(index) : m_form,
                         m_pageStamps ? m_pageStamps->textBox(index) : m_stamp.textBox(),
                         m_pageStamps ? m_pageStamps->textOrigin(index) : m_textOrigin,
                         {},
                         {}};
    if (stamped)
        parts.name = resourceNameFor(page, "/XObject", parts.form, "/BrindleStamp", m_update);
    if (stamped && m_layer.isInitialized())
        parts.layerName = resourceNameFor(page, "/Properties", m_layer, "/BrindleLayer", m_update);
    return parts;
}

// The page's content between the saves and restores that keep it from
// the stamp, with the stamp drawn before or after it.
void PageStamper::wrapContent(size_t index, const PageBalance &balance, bool turned, const PageStampParts &parts)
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
    ContentWrapping::surroundContent(
        page, m_streams.stream((m_behind ? drawing : std::string()) + repeated("q\n", saves)),
        m_streams.stream("\n" + closing + repeated("Q\n", restores) + (m_behind ? std::string() : drawing)));
    // A page's thumbnail shows it without its watermark, and so may
    // the private data its editing program keeps.
    page.getObjectHandle().removeKey("/Thumb");
    page.getObjectHandle().removeKey("/PieceInfo");
    m_update.markChanged(page.getObjectHandle().getObjGen());
    auto content = m_formContents.find(parts.form.getObjGen());
    if (content == m_formContents.end())
        content = m_formContents.emplace(parts.form.getObjGen(), StampVerification::StampContent::of(parts.form)).first;
    m_expected.push_back(
        {index, parts.name, content->second, m_behind, 0, StampPlacer::sectionsAround(parts.layerName)});
}

// The drawing for the page as it stands now; a page where no copy of
// the stamp would show is noted.
const std::string &PageStamper::drawingFor(size_t index, const PageStampParts &parts)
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
        std::vector<QPDFMatrix> placements =
            m_placer.placements(frame, m_stampBox.size(), parts.textBox, parts.textOrigin);
        std::string content = StampPlacer::stampContent(placements, parts.name, parts.layerName);
        found = m_drawings.emplace(std::move(key), Drawing{std::move(placements), std::move(content)}).first;
    }
    if (!StampPlacer::showsInside(frame, found->second.placements, parts.form))
        m_offPage[index] = true;
    return found->second.content;
}

// What the document needs once its pages are stamped.
Done PageStamper::finish()
{
    if (const int offPage = int(std::count(m_offPage.begin(), m_offPage.end(), true)); offPage > 0)
        return reported(Kind::Invalid, "The watermark falls outside the visible page!\n",
                        QCoreApplication::translate("PageCompositing",
                                                    "the watermark falls outside the visible page on page(s) %1",
                                                    nullptr, offPage)
                            .arg(PageSelection::describe(m_offPage)));
    UnstampedCopies::remove(m_pdf, m_update);
    PdfWriter::setCreator(m_pdf);
    for (const char *key : {"/Info", "/Root"})
        if (m_pdf.getTrailer().getKey(key).isIndirect())
            m_update.markChanged(m_pdf.getTrailer().getKey(key).getObjGen());
    // Optional content, and the cross-reference and object streams of the
    // update, need PDF 1.5.
    QPDFObjectHandle catalogVersion = m_pdf.getRoot().getKey("/Version");
    const std::string declared = catalogVersion.isName() ? catalogVersion.getName().substr(1) : std::string();
    if (m_pdf.getPDFVersion() < "1.5" && declared < "1.5")
        m_pdf.getRoot().replaceKey("/Version", QPDFObjectHandle::newName("/1.5"));
    return {};
}

const IncrementalUpdate *PageStamper::updateToWrite() const
{
    return !m_rewriteWhole && m_update.stillPossible() ? &m_update : nullptr;
}

std::vector<StampVerification::PageStamp> PageStamper::stampsToVerify() const
{
    std::vector<StampVerification::PageStamp> checked = m_expected;
    for (StampVerification::PageStamp earlier : m_options.earlierStamps)
        if (earlier.pageIndex < m_inRange.size() && m_inRange[earlier.pageIndex]) {
            ++earlier.depth;
            checked.push_back(std::move(earlier));
        }
    return checked;
}

QString PageStamper::warnings(bool writtenAsUpdate) const
{
    return copyWarnings(m_isSigned ? std::optional(writtenAsUpdate) : std::nullopt, m_xfa, m_coveredPages);
}
