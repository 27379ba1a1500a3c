#include "stamp/source/SourcePdf.h"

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
        m_pdf->processMemoryFile(path.toLocal8Bit().constData(), m_bytes.data(), static_cast<size_t>(m_bytes.size()),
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
        if (passwordNeeded)
            *passwordNeeded = e.getErrorCode() == qpdf_e_password;
        fail(describe(e, !password.isEmpty()));
    } catch (const std::exception &e) {
        fail(QString::fromLocal8Bit(e.what()));
    }
}

SourcePdf::~SourcePdf() = default;

int SourcePdf::pageCount() const
{
    // The page tree was read when the file was opened.
    return static_cast<int>(m_pdf->getAllPages().size());
}
