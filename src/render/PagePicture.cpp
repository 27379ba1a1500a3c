#include "render/PagePicture.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <poppler-qt6.h>

#include <memory>

namespace PagePicture {
namespace {

constexpr double pointsPerInch = 72.0;
constexpr double metresPerInch = 0.0254;

Failure unreadable(const QString &message)
{
    return Failure{Failure::Kind::Unreadable, message};
}

} // namespace

Result<QImage> firstPage(const QString &pdfPath)
{
    if (!QFileInfo(pdfPath).isFile())
        return unreadable(QCoreApplication::translate("PagePicture", "The file \"%1\" does not exist.").arg(pdfPath));
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdfPath);
    if (!document)
        return unreadable(
            QCoreApplication::translate("PagePicture", "\"%1\" is not a readable PDF file.").arg(pdfPath));
    if (document->isLocked())
        return unreadable(
            QCoreApplication::translate("PagePicture", "\"%1\" is protected by a password.").arg(pdfPath));
    if (document->numPages() < 1)
        return unreadable(QCoreApplication::translate("PagePicture", "\"%1\" has no pages.").arg(pdfPath));
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // Poppler renders the crop box and applies the page's /Rotate by itself.
    QImage picture = page ? page->renderToImage(pointsPerInch, pointsPerInch) : QImage();
    if (picture.isNull())
        return unreadable(
            QCoreApplication::translate("PagePicture", "The first page of \"%1\" could not be drawn.").arg(pdfPath));
    const int dotsPerMetre = qRound(pointsPerInch / metresPerInch);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    return picture;
}

} // namespace PagePicture
