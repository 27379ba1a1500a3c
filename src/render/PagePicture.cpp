/*
 * Draws PDF pages by running the rasteriser as a child process, and answers questions about page
 * count, page size and protection by opening the file with Poppler in this process. firstPage,
 * page and documentPage all end in drawn, which starts the child, sends it the password and any
 * document, waits for it to end and turns its exit status, header and pixels into a picture or a
 * reason. The child's output becomes a picture only after pictureIn has matched it against its
 * header. These calls block the calling thread while the child works.
 */
#include "render/PagePicture.h"

#include "platform/ChildSignals.h"
#include "platform/ResourcePaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <poppler-qt6.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace PagePicture {
namespace {

using PageRaster::Outcome;
using PageRaster::RasterHeader;

constexpr double pointsPerInch = 72.0;
constexpr double metresPerInch = 0.0254;
// What the rasteriser may take to start and to hand its picture over,
// beyond the time it may draw.
constexpr std::chrono::seconds startAndHandOver(5);

Failure unreadable(const QString &message)
{
    return Failure{Failure::Kind::Unreadable, message};
}

// The page as the reasons name it.
QString pageOf(int number, const QString &pdfPath)
{
    return number == 1 ? QCoreApplication::translate("PagePicture", "The first page of \"%1\"").arg(pdfPath)
                       : QCoreApplication::translate("PagePicture", "Page %1 of \"%2\"").arg(number).arg(pdfPath);
}

QString seconds(std::chrono::milliseconds time)
{
    // Gives fractions only where there are some: 10000 ms reads as "10", 1500 ms as "1.5".
    return QString::number(double(time.count()) / 1000.0);
}

// The file opened with password as its owner's and its user's: either opens it.
std::unique_ptr<Poppler::Document> opened(const QString &pdfPath, const QByteArray &password)
{
    return Poppler::Document::load(pdfPath, password, password);
}

// Why the rasteriser drew no picture, as its header tells.
Failure notDrawn(const RasterHeader &header, int number, const QString &pdfPath, std::chrono::milliseconds timeLimit)
{
    // The outcome is a number read from another process, so it may be none of the enumerators;
    // such a value passes the switch and gets the general reason below.
    switch (header.outcome) {
    case Outcome::NotPdf:
        return unreadable(
            QCoreApplication::translate("PagePicture", "\"%1\" is not a readable PDF file.").arg(pdfPath));
    case Outcome::Locked:
        return unreadable(
            QCoreApplication::translate("PagePicture", "\"%1\" is protected by a password.").arg(pdfPath));
    case Outcome::WrongPassword:
        return unreadable(QCoreApplication::translate("PagePicture", "The password for \"%1\" is wrong.").arg(pdfPath));
    case Outcome::NoPages:
        return unreadable(QCoreApplication::translate("PagePicture", "\"%1\" has no pages.").arg(pdfPath));
    case Outcome::NoSuchPage:
        return unreadable(
            QCoreApplication::translate("PagePicture", "\"%1\" has no page %2.").arg(pdfPath).arg(number));
    case Outcome::TookTooLong:
        return unreadable(QCoreApplication::translate("PagePicture", "%1 takes longer than %2 seconds to draw.")
                              .arg(pageOf(number, pdfPath), seconds(timeLimit)));
    // These two have no reason of their own. The callers pass a default header, whose outcome is
    // NotDrawn, when the output is too short or does not fit its header.
    case Outcome::Drawn:
    case Outcome::NotDrawn: break;
    }
    return unreadable(
        QCoreApplication::translate("PagePicture", "%1 could not be drawn.").arg(pageOf(number, pdfPath)));
}

// The picture that follows the header in the rasteriser's output, kept in
// the bytes as they came, without a copy; null when the output does not
// hold the picture the header describes.
QImage pictureIn(QByteArray output, const RasterHeader &header)
{
    const auto format = static_cast<QImage::Format>(header.format);
    // The order matters: the pixel count is bounded in 64 bits first, so that width * 4 cannot
    // overflow an int afterwards. Writing the scale test as a negation refuses NaN too. A 612 by
    // 792 picture must have 2448 bytes per line and exactly 1,938,816 bytes after the header; a
    // shorter output would let QImage read past its end.
    if (header.width < 1 || header.height < 1 || qint64(header.width) * header.height > PageRaster::maxPixels
        || !(header.pixelsPerPoint > 0 && header.pixelsPerPoint <= 1)
        || (format != QImage::Format_ARGB32 && format != QImage::Format_RGB32
            && format != QImage::Format_ARGB32_Premultiplied)
        || header.bytesPerLine != header.width * 4
        || output.size() != qsizetype(sizeof header) + qsizetype(header.bytesPerLine) * header.height)
        return QImage();
    // QImage does not own the pixels it is given here, so the array moves to the heap and lives
    // until the last image sharing them runs the clean-up function.
    auto *bytes = new QByteArray(std::move(output));
    return QImage(
        reinterpret_cast<uchar *>(bytes->data()) + sizeof header, header.width, header.height, header.bytesPerLine,
        format, [](void *kept) { delete static_cast<QByteArray *>(kept); }, bytes);
}

} // namespace

Result<QImage> firstPage(const QString &pdfPath, std::chrono::milliseconds timeLimit, const QByteArray &password)
{
    return page(pdfPath, 1, timeLimit, password);
}

namespace {

// The page drawn by the rasteriser from the PDF argument pdf, with the
// password and the document, if any, on its standard input; name is the
// document as the reasons call it.
Result<QImage> drawn(const QString &pdf, const QByteArray &password, const QByteArray &document, int number,
                     const QString &name, std::chrono::milliseconds timeLimit)
{
    QProcess rasteriser;
    // The child's error messages go to this process's standard error, so its standard output holds
    // nothing but the header and the picture.
    rasteriser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildSignals::restoreFor(rasteriser);
    const QString program = ResourcePaths::internalProgram(QLatin1String(PageRaster::programName));
    rasteriser.start(program,
                     {pdf, QString::number(number), QString::number(timeLimit.count()), QString::number(memoryLimit)});
    // With a limit of 10 seconds this is 15. The rasteriser watches timeLimit itself and reports
    // TookTooLong; the longer wait here catches a child that does not get to answer. Starting and
    // finishing are each allowed this much.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(timeLimit + startAndHandOver);
    if (!rasteriser.waitForStarted(int(wait.count())))
        return unreadable(
            QCoreApplication::translate("PagePicture", "The page renderer \"%1\" could not be started: %2")
                .arg(program, rasteriser.errorString()));
    // The password goes through a pipe, never the arguments other users see
    // (one longer than any is cut, and so wrong); the document after it,
    // without a copy of its own.
    const PageRaster::InputHeader input{qint32(std::min<qsizetype>(password.size(), PageRaster::longestPassword))};
    // The header goes first because its size tells the child where the password ends; everything
    // after that is the document.
    rasteriser.write(QByteArray(reinterpret_cast<const char *>(&input), sizeof input)
                     + password.first(input.passwordSize));
    if (!document.isEmpty())
        rasteriser.write(document);
    // The child reads a document until end of input, so without this it would wait for more until
    // it is killed. Data still queued is written before the channel closes.
    rasteriser.closeWriteChannel();
    if (!rasteriser.waitForFinished(int(wait.count()))) {
        // The second wait lets the killed child be collected before the QProcess is destroyed.
        rasteriser.kill();
        rasteriser.waitForFinished();
        return unreadable(QCoreApplication::translate("PagePicture", "%1 takes longer than %2 seconds to draw.")
                              .arg(pageOf(number, name), seconds(timeLimit)));
    }
    // Exit statuses are judged before the output, since a child that failed may have written
    // nothing or only part of its answer. The shift turns bytes into MB: 1 << 30 gives 1024.
    if (rasteriser.exitStatus() == QProcess::NormalExit && rasteriser.exitCode() == PageRaster::exitOutOfMemory)
        return unreadable(QCoreApplication::translate("PagePicture", "%1 needs more memory than %2 MB to draw.")
                              .arg(pageOf(number, name), QString::number(memoryLimit >> 20)));
    if (rasteriser.exitStatus() != QProcess::NormalExit)
        return unreadable(QCoreApplication::translate("PagePicture", "%1 could not be drawn: the renderer crashed.")
                              .arg(pageOf(number, name)));
    QByteArray output = rasteriser.readAllStandardOutput();
    RasterHeader header;
    // The header still has its default values here, so a failed or too short answer gives the
    // general reason.
    if (rasteriser.exitCode() != 0 || output.size() < qsizetype(sizeof header))
        return notDrawn(header, number, name, timeLimit);
    // The size test above guarantees that this many bytes are there to copy.
    std::memcpy(&header, output.constData(), sizeof header);
    if (header.outcome != Outcome::Drawn)
        return notDrawn(header, number, name, timeLimit);
    QImage picture = pictureIn(std::move(output), header);
    if (picture.isNull())
        return notDrawn(RasterHeader{}, number, name, timeLimit);
    // At one pixel per point this is 72 / 0.0254, rounded to 2835 dots per metre; at a scale of
    // 0.5 it is 1417.
    const int dotsPerMetre = qRound(pointsPerInch * header.pixelsPerPoint / metresPerInch);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    // Keeps the picture's logical size equal to the page's size in points: 2000 pixels at a ratio
    // of 0.5 count as 4000.
    picture.setDevicePixelRatio(header.pixelsPerPoint);
    return picture;
}

} // namespace

Result<QImage> page(const QString &pdfPath, int number, std::chrono::milliseconds timeLimit, const QByteArray &password)
{
    const QFileInfo file(pdfPath);
    // A folder is refused here as well. The reasons name the path as the caller gave it, while the
    // child gets the absolute one.
    if (!file.isFile())
        return unreadable(QCoreApplication::translate("PagePicture", "The file \"%1\" does not exist.").arg(pdfPath));
    // Never a name the rasteriser reads as its input.
    return drawn(file.absoluteFilePath(), password, QByteArray(), number, pdfPath, timeLimit);
}

Result<QImage> documentPage(const QByteArray &document, const QString &name, int number,
                            std::chrono::milliseconds timeLimit, const QByteArray &password)
{
    // The marker takes the place of a path, so the child reads the document after the password;
    // name is used only in the reasons.
    return drawn(QLatin1String(PageRaster::documentOnInput), password, document, number, name, timeLimit);
}

std::optional<int> pageCount(const QString &pdfPath, const QByteArray &password)
{
    if (!QFileInfo(pdfPath).isFile())
        return std::nullopt;
    const std::unique_ptr<Poppler::Document> document = opened(pdfPath, password);
    // Two different failures: load returns null for a file it cannot parse, but a document that is
    // still locked when the password does not fit.
    if (!document || document->isLocked())
        return std::nullopt;
    return document->numPages();
}

std::optional<QSizeF> pageSize(const QString &pdfPath, int number)
{
    if (!QFileInfo(pdfPath).isFile())
        return std::nullopt;
    const std::unique_ptr<Poppler::Document> document = opened(pdfPath, QByteArray());
    // The lock is tested before the page count is asked for, and the range before the page is
    // fetched.
    if (!document || document->isLocked() || number < 1 || number > document->numPages())
        return std::nullopt;
    // Poppler counts pages from 0, so page 1 is index 0.
    const std::unique_ptr<Poppler::Page> page = document->page(number - 1);
    if (!page)
        return std::nullopt;
    return page->pageSizeF();
}

bool isLocked(const QString &pdfPath, const QByteArray &password)
{
    if (!QFileInfo(pdfPath).isFile())
        return false;
    const std::unique_ptr<Poppler::Document> document = opened(pdfPath, password);
    // A missing or unreadable file also gives false, so false alone does not mean that the file
    // opens.
    return document && document->isLocked();
}

} // namespace PagePicture
