#include "stamp/pages/ContentWrapping.h"

#include "stamp/base/PageGeometry.h"

#include <QRectF>
#include <exception>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <vector>

QPDFObjectHandle StreamPool::stream(const std::string &content)
{
    auto it = m_streams.find(content);
    if (it == m_streams.end())
        it = m_streams.emplace(content, m_pdf.newStream(content)).first;
    return it->second;
}

QPDFObjectHandle StreamPool::share(QPDFObjectHandle made)
{
    const std::shared_ptr<Buffer> data = made.getRawStreamData();
    const std::string content(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
    return m_streams.emplace(content, made).first->second;
}

namespace {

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

} // namespace

namespace ContentWrapping {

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

} // namespace ContentWrapping
