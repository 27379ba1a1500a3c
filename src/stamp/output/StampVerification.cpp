#include "stamp/output/StampVerification.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <qpdf/Buffer.hh>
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
    std::fprintf(stderr, "The watermark could not be verified: %s on page %zu!\n", what, pageIndex + 1);
    return unverified();
}

std::string decoded(QPDFObjectHandle stream)
{
    if (!stream.isStream())
        return {};
    try {
        const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        return std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
    } catch (const std::exception &) {
        return {};
    }
}

// Streams are shared between pages: each is read once.
class StreamReader
{
public:
    const std::string &content(QPDFObjectHandle stream)
    {
        auto found = m_contents.find(stream.getObjGen());
        if (found == m_contents.end())
            found = m_contents.emplace(stream.getObjGen(), decoded(stream)).first;
        return found->second;
    }
    const QByteArray &digestOf(QPDFObjectHandle stream)
    {
        auto found = m_digests.find(stream.getObjGen());
        if (found == m_digests.end())
            found = m_digests.emplace(stream.getObjGen(), digest(stream)).first;
        return found->second;
    }

private:
    std::map<QPDFObjGen, std::string> m_contents;
    std::map<QPDFObjGen, QByteArray> m_digests;
};

// A name as content writes it, followed by the operator that draws it:
// "/BrindleStamp1 Do" must not match "/BrindleStamp12 Do".
bool invokes(const std::string &content, const std::string &name)
{
    const std::string call = name + " Do";
    for (size_t at = content.find(call); at != std::string::npos; at = content.find(call, at + 1)) {
        const bool startsToken = at == 0 || std::isspace(static_cast<unsigned char>(content[at - 1]));
        const size_t end = at + call.size();
        const bool endsToken = end == content.size() || std::isspace(static_cast<unsigned char>(content[end]));
        if (startsToken && endsToken)
            return true;
    }
    return false;
}

} // namespace

QByteArray digest(QPDFObjectHandle stream)
{
    if (!stream.isStream())
        return {};
    const std::string content = decoded(stream);
    return QCryptographicHash::hash(QByteArrayView(content.data(), qsizetype(content.size())),
                                    QCryptographicHash::Sha256);
}

Done verify(const QByteArray &written, const std::vector<PageStamp> &expected)
{
    if (expected.empty())
        return {};
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("output", written.constData(), static_cast<size_t>(written.size()));
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        StreamReader reader;
        for (const PageStamp &stamp : expected) {
            if (stamp.pageIndex >= pages.size())
                return unverified("a page is missing", stamp.pageIndex);
            QPDFPageObjectHelper page = pages[stamp.pageIndex];
            QPDFObjectHandle form =
                page.getAttribute("/Resources", false).getKey("/XObject").getKey(stamp.resourceName);
            if (!form.isStream() || reader.digestOf(form) != stamp.contentDigest)
                return unverified("the stamp's content differs", stamp.pageIndex);
            QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
            if (contents.isArray() && contents.getArrayNItems() > 0)
                contents = contents.getArrayItem(stamp.behind ? 0 : contents.getArrayNItems() - 1);
            if (!invokes(reader.content(contents), stamp.resourceName))
                return unverified("the page does not draw the stamp", stamp.pageIndex);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "The watermark could not be verified: %s\n", e.what());
        return unverified();
    }
    return {};
}

} // namespace StampVerification
