#include "stamp/PdfOutput.h"

#include "util/AtomicFile.h"
#include "util/RegularFile.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace {

// A user's words for why qpdf could not read a file.
QString describe(const QPDFExc &e)
{
    switch (e.getErrorCode()) {
    case qpdf_e_password: return QStringLiteral("the file is protected by a password");
    case qpdf_e_damaged_pdf:
        return QStringLiteral("the file is damaged: %1").arg(QString::fromStdString(e.getMessageDetail()));
    case qpdf_e_system:
        return QStringLiteral("the file cannot be read: %1").arg(QString::fromStdString(e.getMessageDetail()));
    default: return QString::fromStdString(e.what());
    }
}

} // namespace

SourcePdf::SourcePdf(const QString &path, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        m_pdf.reset();
    };
    Result<QByteArray> bytes = RegularFile::read(path);
    if (!bytes) {
        fail(bytes.reason());
        return;
    }
    if (bytes->isEmpty()) {
        fail(QStringLiteral("the file is empty"));
        return;
    }
    m_bytes = std::move(*bytes);

    m_pdf = std::make_unique<QPDF>();
    m_pdf->setSuppressWarnings(true);
    try {
        m_pdf->processMemoryFile(path.toLocal8Bit().constData(), m_bytes.data(), static_cast<size_t>(m_bytes.size()));
        // Reading the page tree is where many damaged files give up.
        m_pdf->getAllPages();
    } catch (const QPDFExc &e) {
        fail(describe(e));
    } catch (const std::exception &e) {
        fail(QString::fromLocal8Bit(e.what()));
    }
}

SourcePdf::~SourcePdf() = default;

namespace PdfOutput {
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

Result<std::unique_ptr<SourcePdf>> open(const QString &path)
{
    QString error;
    auto opened = std::make_unique<SourcePdf>(path, &error);
    if (!opened->isOpen())
        return failure(Failure::Kind::Unreadable, error);
    return opened;
}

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

int pageRotation(QPDFPageObjectHelper &page)
{
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isInteger())
        return 0;
    const long long angle = rotate.getIntValue();
    // Viewers ignore an angle that is no multiple of 90.
    if (angle % 90 != 0)
        return 0;
    return static_cast<int>(((angle % 360) + 360) % 360);
}

namespace {

// A box as a rectangle with its corners in order; empty when the value is
// no rectangle of four numbers.
QRectF boxRectangle(QPDFObjectHandle box)
{
    if (!box.isRectangle())
        return {};
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return QRectF(QPointF(std::min(r.llx, r.urx), std::min(r.lly, r.ury)),
                  QPointF(std::max(r.llx, r.urx), std::max(r.lly, r.ury)));
}

QPDFObjectHandle boxArray(const QRectF &box)
{
    return QPDFObjectHandle::newFromRectangle(
        QPDFObjectHandle::Rectangle(box.left(), box.top(), box.right(), box.bottom()));
}

} // namespace

QRectF mediaBox(QPDFPageObjectHelper &page)
{
    const QRectF media = boxRectangle(page.getAttribute("/MediaBox", false));
    // Without a usable media box viewers show a US Letter page.
    return media.isEmpty() ? QRectF(0, 0, 612, 792) : media;
}

QRectF visibleFrame(QPDFPageObjectHelper &page)
{
    const QRectF media = mediaBox(page);
    const QRectF crop = boxRectangle(page.getAttribute("/CropBox", false)).intersected(media);
    return crop.isEmpty() ? media : crop;
}

bool turnUpright(QPDFPageObjectHelper &page, QPDFAcroFormDocumentHelper &forms)
{
    const int angle = pageRotation(page);
    if (angle == 0)
        return false;
    // qpdf turns a page by what the page itself holds, and only by 90, 180
    // or 270: an inherited or unusual angle and inherited boxes are put on
    // the page first. Without a media box viewers show a US Letter page.
    // The boxes are put in order first (corners swapped, a crop box beyond
    // the media box), as viewers read them.
    QPDFObjectHandle object = page.getObjectHandle();
    const QRectF media = mediaBox(page);
    const QRectF frame = visibleFrame(page);
    object.replaceKey("/Rotate", QPDFObjectHandle::newInteger(angle));
    object.replaceKey("/MediaBox", boxArray(media));
    if (page.getAttribute("/CropBox", false).isArray())
        object.replaceKey("/CropBox", boxArray(frame));
    page.flattenRotation(&forms);
    return true;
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

} // namespace PdfOutput
