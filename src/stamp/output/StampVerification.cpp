/*
 * Reads a finished PDF back and checks that each expected stamp is drawn. For each one it finds
 * the page, compares the form under the stamp's resource name with the content recorded by
 * StampContent::of, and searches the content part where the stamp should sit for the operator that
 * draws it. Once all stamps have passed, the sections found at those drawings are compared with
 * the expected ones. verify() and verifyFile() differ only in where the bytes come from; both end
 * in verifyRead(), which stops at the first mismatch.
 */
#include "stamp/output/StampVerification.h"

#include "stamp/base/DescriptorInputSource.h"
#include "stamp/source/PageBalance.h"
#include "util/Diagnostics.h"

#include <QCoreApplication>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace StampVerification {
namespace {

Failure unverified()
{
    return Failure{Failure::Kind::Invalid,
                   QCoreApplication::translate("StampVerification", "the watermark could not be verified")};
}

// What was wrong goes to standard error with the other messages of stamping.
Failure unverified(const char *what, size_t pageIndex)
{
    Diagnostics::report(QStringLiteral("The watermark could not be verified: %1 on page %2!")
                            .arg(QString::fromUtf8(what))
                            .arg(pageIndex + 1));
    return unverified();
}

// The stream's data, decoded or as stored; nothing when it cannot be had.
std::optional<QByteArray> streamData(QPDFObjectHandle stream, bool stored)
{
    if (!stream.isStream())
        return std::nullopt;
    try {
        // Generalized decoding undoes filters such as Flate but not image codecs such as DCT; qpdf
        // throws for a stream it cannot decode that far, and the caller then gets nothing.
        const std::shared_ptr<Buffer> data =
            stored ? stream.getRawStreamData() : stream.getStreamData(qpdf_dl_generalized);
        return QByteArray(reinterpret_cast<const char *>(data->getBuffer()), qsizetype(data->getSize()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Streams are shared between pages: each is read once.
class StreamReader
{
public:
    // Keyed by object and way of reading, since the stored and decoded bytes of one stream differ.
    // A failed read is kept too and not tried again. The returned reference stays valid as more
    // streams are added, because a std::map does not move its entries.
    const std::optional<QByteArray> &data(QPDFObjectHandle stream, bool stored)
    {
        auto found = m_data.find({stream.getObjGen(), stored});
        if (found == m_data.end())
            found = m_data.emplace(std::pair(stream.getObjGen(), stored), streamData(stream, stored)).first;
        return found->second;
    }

private:
    std::map<std::pair<QPDFObjGen, bool>, std::optional<QByteArray>> m_data;
};

// A name as content writes it, followed by the operator that draws it:
// "/BrindleStamp1 Do" must not match "/BrindleStamp12 Do".
bool invokes(const QByteArray &content, const std::string &name)
{
    const QByteArray call = QByteArray::fromStdString(name + " Do");
    for (qsizetype at = content.indexOf(call); at >= 0; at = content.indexOf(call, at + 1)) {
        // In "q /BrindleStamp1 Do Q" the call starts at 2 and is 17 bytes long, so the bytes
        // tested are the spaces at 1 and 19. The start and end of the content count as boundaries
        // too.
        const bool startsToken = at == 0 || std::isspace(static_cast<unsigned char>(content[at - 1]));
        const qsizetype end = at + call.size();
        const bool endsToken = end == content.size() || std::isspace(static_cast<unsigned char>(content[end]));
        if (startsToken && endsToken)
            return true;
    }
    return false;
}

} // namespace

StampContent StampContent::of(QPDFObjectHandle form)
{
    if (!form.isStream())
        return {};
    // Stored compressed, it is written as stored: compared so, nothing is inflated.
    const bool stored = !form.getDict().getKey("/Filter").isNull();
    // The flag travels with the data so that the output's form is read the same way; data that
    // could not be read stays empty, and verification refuses it.
    return {streamData(form, stored), stored};
}

namespace {

// The output read from written; throws what qpdf throws.
Done verifyRead(const std::shared_ptr<InputSource> &written, const std::vector<PageStamp> &expected,
                const QByteArray &password, int pageThreads)
{
    if (expected.empty())
        return {};
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processInputSource(written, password.isEmpty() ? nullptr : password.constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        StreamReader reader;
        std::vector<DrawingPlace> drawings;
        for (const PageStamp &stamp : expected) {
            if (stamp.pageIndex >= pages.size())
                return unverified("a page is missing", stamp.pageIndex);
            QPDFPageObjectHelper page = pages[stamp.pageIndex];
            // Resources may be inherited from the page tree, which getAttribute follows; a name
            // missing there does not give a stream and is refused below.
            QPDFObjectHandle form =
                page.getAttribute("/Resources", false).getKey("/XObject").getKey(stamp.resourceName);
            if (!form.isStream() || !stamp.content.data
                || reader.data(form, stamp.content.stored) != stamp.content.data)
                return unverified("the stamp's content differs", stamp.pageIndex);
            QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
            int at = 0;
            if (contents.isArray()) {
                const int count = contents.getArrayNItems();
                // depth counts inwards from the outer end of the page's parts: with 5 parts and
                // depth 1, a stamp behind is part 1 and one in front is part 5 - 1 - 1 = 3.
                at = stamp.behind ? stamp.depth : count - 1 - stamp.depth;
                if (at < 0 || at >= count)
                    return unverified("the page does not draw the stamp", stamp.pageIndex);
                contents = contents.getArrayItem(at);
            } else if (stamp.depth > 0) {
                // A single stream is the page's only part, so no depth but 0 can be met.
                return unverified("the page does not draw the stamp", stamp.pageIndex);
            }
            const std::optional<QByteArray> &drawing = reader.data(contents, false);
            if (!drawing || !invokes(*drawing, stamp.resourceName))
                return unverified("the page does not draw the stamp", stamp.pageIndex);
            // One drawing per expected stamp, in the same order: the comparison after the loop
            // pairs them by index.
            drawings.push_back({stamp.pageIndex, size_t(at), stamp.resourceName});
        }
        const std::vector<std::optional<int>> sections = sectionsAtDrawings(pages, drawings, pageThreads);
        for (size_t at = 0; at < expected.size(); ++at)
            if (sections[at] != expected[at].sections)
                return unverified("the stamp is drawn inside a section of the page that a viewer may hide",
                                  expected[at].pageIndex);
    } catch (const std::exception &e) {
        Diagnostics::report(QStringLiteral("The watermark could not be verified: %1").arg(QString::fromUtf8(e.what())));
        return unverified();
    }
    return {};
}

} // namespace

Done verify(const QByteArray &written, const std::vector<PageStamp> &expected, const QByteArray &password,
            int pageThreads)
{
    // The bytes are not copied: the buffer only points at them.
    auto buffer = std::make_shared<Buffer>(reinterpret_cast<unsigned char *>(const_cast<char *>(written.constData())),
                                           size_t(written.size()));
    // BufferInputSource does not own the buffer it is given, so buffer must live until verifyRead
    // returns.
    return verifyRead(std::make_shared<BufferInputSource>("output", buffer.get()), expected, password, pageThreads);
}

Done verifyFile(int descriptor, const std::vector<PageStamp> &expected, const QByteArray &password, int pageThreads)
{
    return verifyRead(std::make_shared<DescriptorInputSource>("output", descriptor), expected, password, pageThreads);
}

} // namespace StampVerification
