#include "stamp/base/PdfWriter.h"

#include "util/AtomicFile.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace PdfWriter {
namespace {

// Collects qpdf's output in memory.
class ByteArrayPipeline : public Pipeline
{
public:
    explicit ByteArrayPipeline(QByteArray &bytes)
        : Pipeline("brindle output", nullptr)
        , m_bytes(bytes)
    {}
    void write(unsigned char const *data, size_t len) override
    {
        m_bytes.append(reinterpret_cast<const char *>(data), static_cast<qsizetype>(len));
    }
    void finish() override {}

private:
    QByteArray &m_bytes;
};

// Object streams make a file of many small objects much smaller, but each
// costs compressing here and inflating whole on every reading, the
// verification's included. A document with fewer objects than qpdf puts into
// one stream gains a few kilobytes by them; it is written without.
constexpr size_t objectsForObjectStreams = 100;

} // namespace

Result<QByteArray> serialize(QPDF &pdf)
{
    QByteArray bytes;
    try {
        // qpdf writes the /Size entry in place of the trailer's own, and
        // none when a repaired trailer has lost it; readers then rebuild the
        // cross-reference table, and may find other objects than written.
        if (!pdf.getTrailer().hasKey("/Size"))
            pdf.getTrailer().replaceKey("/Size", QPDFObjectHandle::newInteger(0));
        ByteArrayPipeline pipeline(bytes);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&pipeline);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(true);
        writer.setObjectStreamMode(pdf.getObjectCount() >= objectsForObjectStreams ? qpdf_o_generate : qpdf_o_disable);
        writer.setPreserveEncryption(true);
        writer.write();
    } catch (const std::exception &e) {
        return failure(Failure::Kind::Unwritable, QString::fromLocal8Bit(e.what()));
    }
    return bytes;
}

Done writeAtomically(QPDF &pdf, const QString &path)
{
    const Result<QByteArray> bytes = serialize(pdf);
    if (!bytes)
        return bytes.failure();
    return AtomicFile::write(path, *bytes);
}

void setCreator(QPDF &pdf)
{
    const std::string creator = "VEV Uvoruru Application";
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    // A damaged trailer may name another dictionary (the page tree, the
    // catalog) as the information: that one is left alone.
    if (!info.isDictionary() || info.hasKey("/Type") || info.getObjGen() == pdf.getRoot().getObjGen()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(creator));
}

} // namespace PdfWriter
