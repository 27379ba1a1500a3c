#include "stamp/output/PdfWriter.h"

#include "util/AtomicFile.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace PdfWriter {
namespace {

// Feeds qpdf's output into an atomic file; the first failure stops qpdf.
class AtomicFilePipeline : public Pipeline
{
public:
    explicit AtomicFilePipeline(AtomicFile &file)
        : Pipeline("brindle output", nullptr)
        , m_file(file)
    {}
    void write(unsigned char const *data, size_t len) override
    {
        const Done written =
            m_file.append(QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(len)));
        if (!written)
            throw std::runtime_error(written.reason().toStdString());
    }
    void finish() override {}

private:
    AtomicFile &m_file;
};

} // namespace

Done writeAtomically(QPDF &pdf, const QString &path)
{
    AtomicFile file(path);
    if (Done opened = file.open(); !opened)
        return opened;
    try {
        // qpdf writes the /Size entry in place of the trailer's own, and
        // none when a repaired trailer has lost it; readers then rebuild the
        // cross-reference table, and may find other objects than written.
        if (!pdf.getTrailer().hasKey("/Size"))
            pdf.getTrailer().replaceKey("/Size", QPDFObjectHandle::newInteger(0));
        AtomicFilePipeline pipeline(file);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&pipeline);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(true);
        writer.setPreserveEncryption(true);
        writer.write();
    } catch (const std::exception &e) {
        // A failed write stops qpdf; the file knows the system's reason.
        return failure(Failure::Kind::Unwritable,
                       file.error().isEmpty() ? QString::fromLocal8Bit(e.what()) : file.error());
    }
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
