#include "stamp/output/UnstampedCopies.h"

#include "stamp/output/IncrementalUpdate.h"

#include <pugixml.hpp>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <set>
#include <string_view>
#include <vector>

namespace UnstampedCopies {
namespace {

// XMP Basic, which has xmp:Thumbnails, and the fields of a thumbnail.
constexpr std::string_view basicNamespace = "http://ns.adobe.com/xap/1.0/";
constexpr std::string_view thumbnailNamespace = "http://ns.adobe.com/xap/1.0/g/img/";

// The namespace a qualified name stands for at node, by the declarations in
// force there. Unprefixed attributes have none; unprefixed elements the
// default one.
std::string_view namespaceOf(pugi::xml_node node, std::string_view name, bool isAttribute)
{
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos && isAttribute)
        return {};
    const std::string declaration =
        colon == std::string_view::npos ? std::string("xmlns") : "xmlns:" + std::string(name.substr(0, colon));
    for (; node; node = node.parent())
        if (const pugi::xml_attribute declared = node.attribute(declaration.c_str()))
            return declared.value();
    return {};
}

bool isThumbnail(pugi::xml_node node, std::string_view name, bool isAttribute)
{
    const size_t colon = name.find(':');
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    if (local != "Thumbnails" && local != "image")
        return false;
    const std::string_view space = namespaceOf(node, name, isAttribute);
    return local == "Thumbnails" ? space == basicNamespace : space == thumbnailNamespace;
}

// Collects the thumbnails in document order. The walk is pugixml's own,
// without recursion: a source's metadata may nest without end.
class ThumbnailFinder : public pugi::xml_tree_walker
{
public:
    std::vector<pugi::xml_node> elements;
    std::vector<std::pair<pugi::xml_node, pugi::xml_attribute>> attributes;

    bool for_each(pugi::xml_node &node) override
    {
        if (node.type() != pugi::node_element)
            return true;
        if (isThumbnail(node, node.name(), false))
            elements.push_back(node);
        for (pugi::xml_attribute attribute : node.attributes())
            if (isThumbnail(node, attribute.name(), true))
                attributes.emplace_back(node, attribute);
        return true;
    }
};

// Writes the document's serialisation into a string.
class StringWriter : public pugi::xml_writer
{
public:
    std::string text;
    void write(const void *data, size_t size) override { text.append(static_cast<const char *>(data), size); }
};

void markChanged(IncrementalUpdate &update, QPDFObjectHandle object)
{
    if (object.isIndirect())
        update.markChanged(object.getObjGen());
}

void removeFromMetadata(QPDFObjectHandle owner, std::set<QPDFObjGen> &seen, IncrementalUpdate &update)
{
    QPDFObjectHandle metadata = owner.getKey("/Metadata");
    if (!metadata.isStream() || !seen.insert(metadata.getObjGen()).second)
        return;
    std::string xmp;
    try {
        const std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_specialized);
        xmp.assign(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
    } catch (const std::exception &) {
        // Metadata that cannot be read cannot be shown to hold no thumbnail.
        owner.removeKey("/Metadata");
        markChanged(update, owner);
        return;
    }
    const std::string cleaned = withoutThumbnails(xmp);
    if (cleaned == xmp)
        return;
    if (cleaned.empty()) {
        owner.removeKey("/Metadata");
        markChanged(update, owner);
        return;
    }
    // Unfiltered: the writer compresses it or not, as it does metadata.
    metadata.replaceStreamData(cleaned, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    markChanged(update, metadata);
}

} // namespace

std::string withoutThumbnails(const std::string &xmp)
{
    // Every thumbnail has its picture in this namespace, which must then be
    // named; most packets do not, and are left as they are, unparsed.
    if (xmp.find(thumbnailNamespace) == std::string::npos)
        return xmp;
    pugi::xml_document document;
    // Whitespace and processing instructions (the packet's xpacket wrapper
    // and padding) are kept, so that the rest reads as it did.
    if (!document.load_buffer(xmp.data(), xmp.size(), pugi::parse_full | pugi::parse_ws_pcdata))
        return {};
    ThumbnailFinder finder;
    document.traverse(finder);
    if (finder.elements.empty() && finder.attributes.empty())
        return xmp;
    for (auto &[node, attribute] : finder.attributes)
        node.remove_attribute(attribute);
    // The innermost first: a thumbnail's picture goes before the thumbnail
    // that holds it.
    for (auto element = finder.elements.rbegin(); element != finder.elements.rend(); ++element)
        element->parent().remove_child(*element);
    StringWriter writer;
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.text;
}

void remove(QPDF &pdf, IncrementalUpdate &update)
{
    QPDFObjectHandle catalog = pdf.getRoot();
    // Pages a form can show as new pages, as they were before stamping.
    QPDFObjectHandle names = catalog.getKey("/Names");
    if (names.isDictionary() && names.hasKey("/Templates")) {
        names.removeKey("/Templates");
        markChanged(update, names.isIndirect() ? names : catalog);
    }
    std::set<QPDFObjGen> seen;
    removeFromMetadata(catalog, seen, update);
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
        removeFromMetadata(page.getObjectHandle(), seen, update);
}

} // namespace UnstampedCopies
