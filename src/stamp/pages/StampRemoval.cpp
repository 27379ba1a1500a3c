/*
 * Opens a PDF, cuts the marked watermark layer out of the content of its pages and of the forms
 * they use, drops the matching resource entries and catalog groups, and writes the result. Remover
 * works page by page: it learns the layer's resource names, runs the streams through
 * LayerContentFilter with those names, and then removes the entries. Its caches last for the whole
 * document, so streams and forms met again are not filtered twice. The edits are made in memory,
 * and the output is written as the last step.
 */
#include "stamp/pages/StampRemoval.h"

#include "stamp/base/PdfWriter.h"
#include "stamp/base/WatermarkLayer.h"
#include "stamp/source/SourcePdf.h"

#include <QCoreApplication>
#include <map>
#include <optional>
#include <qpdf/Pl_QPDFTokenizer.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <vector>

namespace StampRemoval {
namespace {

using Token = QPDFTokenizer::Token;

// Passes content through, leaving out every marked-content sequence that
// opens one of the layer names ("/OC /Name BDC" to its own EMC).
class LayerContentFilter : public QPDFObjectHandle::TokenFilter
{
public:
    explicit LayerContentFilter(const std::set<std::string> &names)
        : m_names(names)
    {}

    int removed() const { return m_removed; }

    // In "q /OC /W BDC /S Do EMC Q" the q is written at once, "/OC" and "/W" wait, and BDC finds
    // them to be a layer opening. All three are then dropped with what follows up to EMC, and Q
    // passes again.
    void handleToken(const Token &token) override
    {
        const QPDFTokenizer::token_type_e type = token.getType();
        if (type == QPDFTokenizer::tt_eof)
            return;
        // The depth counts nested sections, so that an inner EMC does not end the removal early: a
        // layer around an artifact goes 1, 2, 1, 0. The closing EMC is dropped too, since the
        // return below comes after the count.
        if (m_depth > 0) {
            if (type == QPDFTokenizer::tt_word) {
                const std::string &word = token.getValue();
                if (word == "BDC" || word == "BMC")
                    ++m_depth;
                else if (word == "EMC")
                    --m_depth;
            }
            return;
        }
        // Operands wait for their operator, which decides whether they go.
        m_pending.push_back(token);
        if (type != QPDFTokenizer::tt_word)
            return;
        if (token.getValue() == "BDC" && opensLayer()) {
            m_pending.clear();
            m_depth = 1;
            ++m_removed;
            return;
        }
        flush();
    }

    // Tokens after the last operator are still pending here; without this they would be lost from
    // the output.
    void handleEOF() override { flush(); }

private:
    bool opensLayer() const
    {
        std::vector<const Token *> operands;
        // The last pending token is the operator itself and is left out. Spaces and comments do
        // not count, so "/OC /W BDC" matches however it is spaced, while an inline dictionary
        // gives more or other tokens and does not.
        for (size_t at = 0; at + 1 < m_pending.size(); ++at) {
            const QPDFTokenizer::token_type_e type = m_pending[at].getType();
            if (type != QPDFTokenizer::tt_space && type != QPDFTokenizer::tt_comment)
                operands.push_back(&m_pending[at]);
        }
        return operands.size() == 2 && operands[0]->getType() == QPDFTokenizer::tt_name
               && operands[0]->getValue() == "/OC" && operands[1]->getType() == QPDFTokenizer::tt_name
               && m_names.count(operands[1]->getValue()) > 0;
    }

    void flush()
    {
        for (const Token &token : m_pending)
            writeToken(token);
        m_pending.clear();
    }

    // Held by reference: the caller's set must outlive the filter.
    const std::set<std::string> &m_names;
    std::vector<Token> m_pending;
    int m_depth = 0;
    int m_removed = 0;
};

// The names under which resources lists Brindle's layer.
std::set<std::string> layerNames(QPDFObjectHandle resources)
{
    std::set<std::string> names;
    if (!resources.isDictionary() || !resources.getKey("/Properties").isDictionary())
        return names;
    QPDFObjectHandle properties = resources.getKey("/Properties");
    // The keys carry their leading slash, as the name tokens in the content do, so the filter can
    // compare the two directly.
    for (const std::string &key : properties.getKeys())
        if (WatermarkLayer::isBrindleGroup(properties.getKey(key)))
            names.insert(key);
    return names;
}

// A stamp drawn into the page: under Brindle's resource name, but not marked
// as a stamp of the layer.
bool holdsFixedStamp(QPDFObjectHandle resources)
{
    if (!resources.isDictionary() || !resources.getKey("/XObject").isDictionary())
        return false;
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    // rfind() from position 0 tests for a prefix, so "/BrindleStamp2" is found as well.
    for (const std::string &key : xobjects.getKeys())
        if (key.rfind("/BrindleStamp", 0) == 0 && !WatermarkLayer::isStampForm(xobjects.getKey(key)))
            return true;
    return false;
}

// Takes Brindle's layer and stamp forms out of resources.
void removeEntries(QPDFObjectHandle resources)
{
    if (!resources.isDictionary())
        return;
    for (const char *category : {"/Properties", "/XObject"}) {
        QPDFObjectHandle entries = resources.getKey(category);
        if (!entries.isDictionary())
            continue;
        // getKeys() returns a set of its own, so removing entries during the loop does not disturb
        // it.
        for (const std::string &key : entries.getKeys()) {
            QPDFObjectHandle entry = entries.getKey(key);
            if (WatermarkLayer::isBrindleGroup(entry) || WatermarkLayer::isStampForm(entry))
                entries.removeKey(key);
        }
    }
}

class Remover
{
public:
    explicit Remover(QPDF &pdf)
        : m_pdf(pdf)
    {}

    // The content of the stream without the layer's, or nothing when it
    // holds none (or cannot be decoded, so cannot hold ours).
    std::optional<std::string> filtered(QPDFObjectHandle stream, const std::set<std::string> &names)
    {
        std::string content;
        Pl_String sink("content", nullptr, content);
        bool decodable = false;
        try {
            // With encode flags of 0 the data arrives unpacked. Where qpdf cannot undo the filters
            // it passes the raw bytes and leaves decodable false, and those must not be tokenized.
            stream.pipeStreamData(&sink, &decodable, 0, qpdf_dl_specialized, true);
        } catch (const std::exception &) {
            return std::nullopt;
        }
        // A cheap search first: a stream without "/OC" cannot open the layer, and tokenizing is
        // much slower.
        if (!decodable || content.find("/OC") == std::string::npos)
            return std::nullopt;
        LayerContentFilter filter(names);
        std::string result;
        Pl_String out("filtered", nullptr, result);
        Pl_QPDFTokenizer tokenizer("layer filter", &filter, &out);
        tokenizer.write(reinterpret_cast<const unsigned char *>(content.data()), content.size());
        tokenizer.finish();
        // Answering nothing, rather than an equal copy, lets the callers keep the stream they
        // have.
        if (filter.removed() == 0)
            return std::nullopt;
        return result;
    }

    // Cleans one page; true when it held stamps.
    bool page(QPDFPageObjectHelper &page)
    {
        QPDFObjectHandle pageObject = page.getObjectHandle();
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        bool removed = forms(resources);
        // Must be read before removeEntries() below, which drops the very entries these names come
        // from.
        const std::set<std::string> names = layerNames(resources);
        if (!names.empty()) {
            QPDFObjectHandle contents = pageObject.getKey("/Contents");
            // A single stream is treated as an array of one. A missing /Contents becomes one null
            // item, which is no stream and is left as it is.
            const std::vector<QPDFObjectHandle> items =
                contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents};
            QPDFObjectHandle replaced = QPDFObjectHandle::newArray();
            bool changed = false;
            for (QPDFObjectHandle item : items) {
                std::optional<std::string> content = item.isStream() ? cached(item, names) : std::nullopt;
                if (content) {
                    // The page gets a new stream and the old one stays unedited, as another page
                    // may use it with other layer names.
                    replaced.appendItem(shared(*content));
                    changed = true;
                } else {
                    replaced.appendItem(item);
                }
            }
            // A page where nothing was cut keeps its own /Contents object, even if that was a
            // single stream.
            if (changed) {
                pageObject.replaceKey("/Contents", replaced);
                removed = true;
            }
        }
        // Entries go even when no content was cut, but that alone does not make the page count as
        // cleaned.
        removeEntries(resources);
        return removed;
    }

private:
    // The page's stamps may lie in a form of its resources: the whole
    // content of a damaged page is drawn as one when it is stamped.
    bool forms(QPDFObjectHandle resources)
    {
        if (!resources.isDictionary() || !resources.getKey("/XObject").isDictionary())
            return false;
        bool removed = false;
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        for (const std::string &key : xobjects.getKeys()) {
            QPDFObjectHandle form = xobjects.getKey(key);
            // Stamp forms are left to removeEntries(). The insert fails for a form already
            // visited, which ends the recursion when a form lists itself, directly or through
            // others.
            if (!form.isStream() || WatermarkLayer::isStampForm(form) || !m_visited.insert(form.getObjGen()).second)
                continue;
            QPDFObjectHandle formResources = form.getDict().getKey("/Resources");
            const std::set<std::string> names = layerNames(formResources);
            if (names.empty())
                continue;
            // The call stands before the "||" so that it runs even when something was removed
            // already.
            removed = forms(formResources) || removed;
            if (std::optional<std::string> content = filtered(form, names)) {
                // The new data is plain, so the two nulls take /Filter and /DecodeParms away; a
                // reader would otherwise try to decode it. Unlike a page's stream, the form is
                // changed in place, so its users need no new reference.
                form.replaceStreamData(*content, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
                removed = true;
            }
            removeEntries(formResources);
        }
        return removed;
    }

    // Content streams are shared between pages: each is read once.
    std::optional<std::string> cached(QPDFObjectHandle stream, const std::set<std::string> &names)
    {
        // The names belong to the key because the result depends on them: object 12 filtered for
        // "/W" is kept as "12 0 /W", apart from the same stream filtered for "/X".
        std::string key = std::to_string(stream.getObjectID()) + ' ' + std::to_string(stream.getGeneration());
        for (const std::string &name : names)
            key += ' ' + name;
        auto found = m_filtered.find(key);
        if (found == m_filtered.end())
            found = m_filtered.emplace(key, filtered(stream, names)).first;
        return found->second;
    }

    // Streams that end up with equal content become one object, so pages that shared a stream
    // before go on sharing one.
    QPDFObjectHandle shared(const std::string &content)
    {
        auto found = m_streams.find(content);
        if (found == m_streams.end())
            found = m_streams.emplace(content, m_pdf.newStream(content)).first;
        return found->second;
    }

    QPDF &m_pdf;
    // An empty optional is stored as well, so a stream without the layer is not decoded again for
    // the next page.
    std::map<std::string, std::optional<std::string>> m_filtered;
    std::map<std::string, QPDFObjectHandle> m_streams;
    std::set<QPDFObjGen> m_visited;
};

} // namespace

// Each early return comes before the write, so a failure or a file without stamps leaves no output
// from here.
Result<Removed> removeStamps(const QString &input, const QString &output, const QByteArray &password)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("StampRemoval", text);
    };
    // A missing password is passed on with its own kind, so that the caller can tell it from a
    // broken file and ask for one.
    auto opened = SourcePdf::open(input, password);
    if (!opened && opened.failure().kind == Failure::Kind::PasswordNeeded)
        return opened.failure();
    if (!opened)
        return failure(Failure::Kind::Unreadable, tr("cannot open the file: %1").arg(opened.reason()));
    QPDF &pdf = (*opened)->pdf();
    Removed removed;
    try {
        Remover remover(pdf);
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            if (!page.getObjectHandle().isDictionary())
                continue;
            // Tested page by page: a fixed stamp on page 5 fails the whole call although pages 1
            // to 4 are already cleaned in memory, and those edits are dropped with the document.
            if (holdsFixedStamp(page.getAttribute("/Resources", false)))
                return failure(Failure::Kind::Invalid,
                               tr("Brindle can only take out a removable watermark (made with a watermark layer)"));
            if (remover.page(page))
                ++removed.pages;
        }
        // Groups left in the catalog count even if no page held a stamp, which is enough for the
        // file to be written.
        removed.groups = WatermarkLayer::removeGroups(pdf);
    } catch (const std::exception &e) {
        return failure(Failure::Kind::Unreadable,
                       tr("the watermarks cannot be removed: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    if (!removed.any())
        return removed;
    if (const Done written = PdfWriter::writeAtomically(pdf, output); !written)
        return failure(Failure::Kind::Unwritable, tr("cannot write the output: %1").arg(written.reason()));
    return removed;
}

} // namespace StampRemoval
