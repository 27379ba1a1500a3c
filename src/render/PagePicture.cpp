/*
 * Draws one page of a PDF through Poppler and answers questions about its page count and password.
 * page checks the file, the lock and the page number in turn, so each failure gets its own reason,
 * then renders within a pixel budget and a time limit. firstPage is the same path with number 1.
 * pageCount and isLocked open the document afresh and give no reasons. Nothing is kept between
 * calls.
 */
#include "render/PagePicture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <poppler-qt6.h>

#include <cmath>
#include <memory>

namespace PagePicture {
namespace {

constexpr double pointsPerInch = 72.0;
constexpr double metresPerInch = 0.0254;

Failure unreadable(const QString &message)
{
    return Failure{Failure::Kind::Unreadable, message};
}

// Poppler asks this between drawing operations whether to give up.
struct RenderClock
{
    QDeadlineTimer deadline;
    bool gaveUp = false;

    // Poppler hands back the QVariant given to renderToImage, which carries the clock's address as
    // an integer. Once gaveUp is set it stays set, so page can tell afterwards that time ran out.
    static bool shouldAbort(const QVariant &payload)
    {
        auto *clock = reinterpret_cast<RenderClock *>(payload.value<quintptr>());
        clock->gaveUp = clock->gaveUp || clock->deadline.hasExpired();
        return clock->gaveUp;
    }
};

// The file opened with password as its owner's and its user's: either opens it.
std::unique_ptr<Poppler::Document> opened(const QString &pdfPath, const QByteArray &password)
{
    return Poppler::Document::load(pdfPath, password, password);
}

// The page as the reasons name it.
QString pageOf(int number, const QString &pdfPath)
{
    return number == 1 ? QCoreApplication::translate("PagePicture", "The first page of \"%1\"").arg(pdfPath)
                       : QCoreApplication::translate("PagePicture", "Page %1 of \"%2\"").arg(number).arg(pdfPath);
}

} // namespace

Result<QImage> firstPage(const QString &pdfPath, std::chrono::milliseconds timeLimit, const QByteArray &password)
{
    return page(pdfPath, 1, timeLimit, password);
}

Result<QImage> page(const QString &pdfPath, int number, std::chrono::milliseconds timeLimit, const QByteArray &password)
{
    if (!QFileInfo(pdfPath).isFile())
        return unreadable(QCoreApplication::translate("PagePicture", "The file \"%1\" does not exist.").arg(pdfPath));
    const std::unique_ptr<Poppler::Document> document = opened(pdfPath, password);
    if (!document)
        return unreadable(
            QCoreApplication::translate("PagePicture", "\"%1\" is not a readable PDF file.").arg(pdfPath));
    // A locked document still loads, so a missing or wrong password shows here and not as a null
    // document. This comes before the page count, which needs an unlocked document.
    if (document->isLocked())
        return unreadable(
            password.isEmpty()
                ? QCoreApplication::translate("PagePicture", "\"%1\" is protected by a password.").arg(pdfPath)
                : QCoreApplication::translate("PagePicture", "The password for \"%1\" is wrong.").arg(pdfPath));
    if (document->numPages() < 1)
        return unreadable(QCoreApplication::translate("PagePicture", "\"%1\" has no pages.").arg(pdfPath));
    if (number < 1 || number > document->numPages())
        return unreadable(
            QCoreApplication::translate("PagePicture", "\"%1\" has no page %2.").arg(pdfPath).arg(number));
    // Poppler counts pages from 0, callers from 1: page 1 is index 0. The range check above keeps
    // the index valid.
    const std::unique_ptr<Poppler::Page> page = document->page(number - 1);
    if (!page)
        return unreadable(
            QCoreApplication::translate("PagePicture", "%1 could not be drawn.").arg(pageOf(number, pdfPath)));
    // PDF pages may be 200 inches square: such a page is drawn smaller, so
    // that its picture stays within maxPixels before a byte is allocated.
    const QSizeF points = page->pageSizeF();
    const double area = points.width() * points.height();
    // The square root is taken because the factor shrinks both sides. A page with four times
    // maxPixels in area gets 0.5, hence 36 dots per inch and a quarter of the pixels. Smaller
    // pages keep one pixel per point and are never enlarged.
    const double pixelsPerPoint = area > double(maxPixels) ? std::sqrt(double(maxPixels) / area) : 1.0;
    const double dotsPerInch = pointsPerInch * pixelsPerPoint;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // Poppler renders the crop box and applies the page's /Rotate by itself.
    RenderClock clock{QDeadlineTimer(timeLimit), false};
    // The -1 values ask for the whole page. The clock is a local whose address is passed on, which
    // works because the call returns only when drawing has ended. The time spent opening the file
    // is not counted.
    QImage picture =
        page->renderToImage(dotsPerInch, dotsPerInch, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr,
                            &RenderClock::shouldAbort, QVariant::fromValue(reinterpret_cast<quintptr>(&clock)));
    // Asked before the null check, so that an abandoned drawing is reported as too slow and a
    // partly drawn picture is not returned.
    if (clock.gaveUp)
        return unreadable(QCoreApplication::translate("PagePicture", "%1 takes longer than %2 seconds to draw.")
                              .arg(pageOf(number, pdfPath), QString::number(double(timeLimit.count()) / 1000.0)));
    if (picture.isNull())
        return unreadable(
            QCoreApplication::translate("PagePicture", "%1 could not be drawn.").arg(pageOf(number, pdfPath)));
    // QImage stores its resolution per metre: 72 dots per inch become 72 / 0.0254, rounded to
    // 2835.
    const int dotsPerMetre = qRound(dotsPerInch / metresPerInch);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    // Keeps the picture's logical size in points even when it was drawn smaller: 500 pixels at a
    // ratio of 0.5 still count as 1000 points.
    picture.setDevicePixelRatio(pixelsPerPoint);
    return picture;
}

// No value stands for a file that is missing, unreadable or still locked with this password, which
// keeps these apart from a count of 0.
std::optional<int> pageCount(const QString &pdfPath, const QByteArray &password)
{
    if (!QFileInfo(pdfPath).isFile())
        return std::nullopt;
    const std::unique_ptr<Poppler::Document> document = opened(pdfPath, password);
    if (!document || document->isLocked())
        return std::nullopt;
    return document->numPages();
}

// True only when the file opens as a PDF and this password does not unlock it. False therefore
// does not prove that the file can be read: a missing or broken one gives false too.
bool isLocked(const QString &pdfPath, const QByteArray &password)
{
    if (!QFileInfo(pdfPath).isFile())
        return false;
    const std::unique_ptr<Poppler::Document> document = opened(pdfPath, password);
    return document && document->isLocked();
}

} // namespace PagePicture
