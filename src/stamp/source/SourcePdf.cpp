/*
 * Opens a PDF for qpdf and turns failures into a reason that can be shown to the user. open()
 * builds the object and judges it by isOpen(), which holds only while m_pdf is set; the
 * constructor drops m_pdf when a step fails. Parsing and bytes() read through the same open
 * descriptor, so they see the same file even if another is put at its path. The other methods are
 * for an object that opened.
 */
#include "stamp/source/SourcePdf.h"

#include "stamp/base/DescriptorInputSource.h"
#include "stamp/source/PageTree.h"
#include "util/RegularFile.h"

#include <QCoreApplication>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

namespace {

// A user's words for why qpdf could not read a file.
QString describe(const QPDFExc &e, bool passwordGiven)
{
    switch (e.getErrorCode()) {
    // An empty password counts as none given, so it leads to "password required".
    case qpdf_e_password:
        return passwordGiven ? QCoreApplication::translate("SourcePdf", "wrong password")
                             : QCoreApplication::translate("SourcePdf", "password required");
    case qpdf_e_damaged_pdf:
        return QStringLiteral("the file is damaged: %1").arg(QString::fromStdString(e.getMessageDetail()));
    case qpdf_e_system:
        return QStringLiteral("the file cannot be read: %1").arg(QString::fromStdString(e.getMessageDetail()));
    default: return QString::fromStdString(e.what());
    }
}

} // namespace

Result<std::unique_ptr<SourcePdf>> SourcePdf::open(const QString &path, const QByteArray &password)
{
    QString error;
    bool passwordNeeded = false;
    auto opened = std::make_unique<SourcePdf>(path, &error, password, &passwordNeeded);
    if (!opened->isOpen())
        return failure(passwordNeeded ? Failure::Kind::PasswordNeeded : Failure::Kind::Unreadable, error);
    return opened;
}

SourcePdf::SourcePdf(const QString &path, QString *error, const QByteArray &password, bool *passwordNeeded)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        // isOpen() looks at m_pdf, so dropping it is what marks the failure. Before qpdf is
        // created it is still null and this changes nothing.
        m_pdf.reset();
    };
    Result<RegularFile::Opened> file = RegularFile::open(path);
    if (!file) {
        fail(file.reason());
        return;
    }
    if (file->size() == 0) {
        fail(QStringLiteral("the file is empty"));
        return;
    }
    // Must be in place before qpdf starts: the input source below reads through this descriptor.
    m_file.emplace(std::move(*file));

    m_pdf = std::make_unique<QPDF>();
    m_pdf->setSuppressWarnings(true);
    try {
        m_pdf->processInputSource(
            std::make_shared<DescriptorInputSource>(path.toLocal8Bit().toStdString(), m_file->descriptor()),
            password.isEmpty() ? nullptr : password.constData());
        // qpdf lists the pages by recursion: a tree nested too deeply is
        // refused before it is listed.
        if (const Done shallow = PageTree::checkDepth(*m_pdf); !shallow) {
            fail(shallow.reason());
            return;
        }
        // Reading the page tree is where many damaged files give up.
        m_pdf->getAllPages();
    } catch (const QPDFExc &e) {
        // Set for qpdf's own errors only. open() starts from false, so an empty file or a tree
        // nested too deeply comes out as Unreadable.
        if (passwordNeeded)
            *passwordNeeded = e.getErrorCode() == qpdf_e_password;
        fail(describe(e, !password.isEmpty()));
    } catch (const std::exception &e) {
        fail(QString::fromLocal8Bit(e.what()));
    }
}

SourcePdf::~SourcePdf() = default;

QByteArrayView SourcePdf::bytes()
{
    if (!m_bytes) {
        QByteArray whole(qsizetype(m_file->size()), Qt::Uninitialized);
        try {
            DescriptorInputSource file("source", m_file->descriptor());
            // The buffer starts uninitialised, so a short read is given up whole: 900 bytes read
            // of 1000 answers empty, not 900 bytes and a tail of garbage.
            if (file.read(whole.data(), size_t(whole.size())) != size_t(whole.size()))
                whole.clear();
        } catch (const std::exception &) {
            whole.clear();
        }
        // An empty result is stored as well, so a failed read is not tried again. The view
        // returned points into m_bytes and must not outlive this object.
        m_bytes = std::move(whole);
    }
    return *m_bytes;
}

Done SourcePdf::unchanged() const
{
    if (m_file->unchanged())
        return {};
    return failure(Failure::Kind::Unreadable,
                   QCoreApplication::translate("SourcePdf", "the source changed while it was stamped"));
}

int SourcePdf::pageCount() const
{
    // The page tree was read when the file was opened.
    return static_cast<int>(m_pdf->getAllPages().size());
}
