#include "stamp/base/PdfWriter.h"

#include "util/AtomicFile.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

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

// Hands qpdf's output to a file as it is made, gathered into writes of a
// good size (qpdf hands it over a few bytes at a time); a write that fails
// ends the writing with the file's reason.
class AtomicFilePipeline : public Pipeline
{
public:
    explicit AtomicFilePipeline(AtomicFile &file)
        : Pipeline("brindle output file", nullptr)
        , m_file(file)
    {
        m_pending.reserve(chunkSize);
    }
    void write(unsigned char const *data, size_t len) override
    {
        if (m_pending.size() + qsizetype(len) > chunkSize)
            flush();
        if (qsizetype(len) >= chunkSize)
            append(QByteArrayView(data, qsizetype(len)));
        else
            m_pending.append(reinterpret_cast<const char *>(data), qsizetype(len));
    }
    // qpdf finishes its pipelines after every stream: the bytes are
    // handed over by flush() once the document is written.
    void finish() override {}
    void flush()
    {
        append(m_pending);
        m_pending.resize(0); // keeps its capacity
    }

private:
    static constexpr qsizetype chunkSize = 1024 * 1024;

    void append(QByteArrayView bytes)
    {
        if (const Done appended = m_file.append(bytes); !appended)
            throw std::runtime_error(appended.reason().toStdString());
    }

    AtomicFile &m_file;
    QByteArray m_pending;
};

// Object streams pay where a document is mostly small objects: they make
// those a fraction of their size, but cost compressing here and inflating
// whole on every reading, the verification's included. Fewer objects than
// qpdf puts into one stream gain a few kilobytes; objects beside large
// streams (scans, images, long content) gain too little of the file.
bool objectStreamsPay(QPDF &pdf)
{
    constexpr size_t objectsPerStream = 100;
    // About what an object outside a stream takes written plainly.
    constexpr qint64 bytesPerObject = 200;
    // Paying: the objects make at least this share of the streams' bytes.
    constexpr qint64 streamBytesPerObjectByte = 8;
    if (pdf.getObjectCount() < objectsPerStream)
        return false;
    qint64 objects = 0;
    qint64 streamBytes = 0;
    for (QPDFObjectHandle &object : pdf.getAllObjects()) {
        if (!object.isStream()) {
            ++objects;
            continue;
        }
        if (QPDFObjectHandle length = object.getDict().getKey("/Length"); length.isInteger())
            streamBytes += length.getIntValue();
    }
    return objects >= qint64(objectsPerStream) && objects * bytesPerObject * streamBytesPerObjectByte >= streamBytes;
}

// Throws what qpdf throws.
void writeTo(QPDF &pdf, Pipeline &destination)
{
    // qpdf writes the /Size entry in place of the trailer's own, and
    // none when a repaired trailer has lost it; readers then rebuild the
    // cross-reference table, and may find other objects than written.
    if (!pdf.getTrailer().hasKey("/Size"))
        pdf.getTrailer().replaceKey("/Size", QPDFObjectHandle::newInteger(0));
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&destination);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(true);
    writer.setObjectStreamMode(objectStreamsPay(pdf) ? qpdf_o_generate : qpdf_o_disable);
    writer.setPreserveEncryption(true);
    writer.write();
}

} // namespace

Result<QByteArray> serialize(QPDF &pdf)
{
    QByteArray bytes;
    try {
        ByteArrayPipeline pipeline(bytes);
        writeTo(pdf, pipeline);
    } catch (const std::exception &e) {
        return failure(Failure::Kind::Unwritable, QString::fromLocal8Bit(e.what()));
    }
    return bytes;
}

Done write(QPDF &pdf, AtomicFile &file)
{
    try {
        AtomicFilePipeline pipeline(file);
        writeTo(pdf, pipeline);
        pipeline.flush();
    } catch (const std::exception &e) {
        return failure(Failure::Kind::Unwritable, QString::fromLocal8Bit(e.what()));
    }
    return {};
}

Done writeAtomically(QPDF &pdf, const QString &path)
{
    AtomicFile file(path);
    if (const Done opened = file.open(); !opened)
        return opened;
    if (const Done written = write(pdf, file); !written)
        return written;
    return file.commit();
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
