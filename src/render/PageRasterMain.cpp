// The page rasteriser: draws one page of a PDF with poppler and writes its
// picture to standard output (see PageRasterProtocol.h). A program of its
// own so that a page made to take gigabytes meets a limit on this process's
// address space instead of the whole program's memory, and so that a crash of
// the renderer ends only this process.
#include "platform/ChildSignals.h"
#include "platform/DescriptorIo.h"
#include "render/PageRasterProtocol.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QString>

#include <poppler-qt6.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using PageRaster::Outcome;
using PageRaster::RasterHeader;

constexpr double pointsPerInch = 72.0;

// The output pipe may come non-blocking (QProcess makes its pipes so); the
// picture is larger than the pipe holds, so the writes wait for room. A
// larger pipe takes the picture in fewer turns between the two processes.
void blockingOutput()
{
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK))
        ::fcntl(STDOUT_FILENO, F_SETFL, flags & ~O_NONBLOCK);
    constexpr int pipeSize = 1 << 20;
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, pipeSize);
}

int answer(const RasterHeader &header, const QImage &picture = QImage())
{
    if (!DescriptorIo::writeFully(STDOUT_FILENO, &header, sizeof header))
        return EXIT_FAILURE;
    // The scan lines of a picture of 32-bit pixels follow each other.
    if (!picture.isNull()
        && !DescriptorIo::writeFully(STDOUT_FILENO, picture.constBits(), static_cast<size_t>(picture.sizeInBytes())))
        return EXIT_FAILURE;
    return EXIT_SUCCESS;
}

int answer(Outcome outcome)
{
    return answer(RasterHeader{.outcome = outcome});
}

// Poppler asks this between drawing operations whether to give up.
struct RenderClock
{
    QDeadlineTimer deadline;
    bool gaveUp = false;

    static bool shouldAbort(const QVariant &payload)
    {
        auto *clock = reinterpret_cast<RenderClock *>(payload.value<quintptr>());
        clock->gaveUp = clock->gaveUp || clock->deadline.hasExpired();
        return clock->gaveUp;
    }
};

// What the caller writes to standard input before closing it: the password
// and, when asked for, the document.
struct Input
{
    QByteArray password;
    QByteArray document;
};

std::optional<Input> readInput(bool withDocument)
{
    PageRaster::InputHeader header;
    if (!DescriptorIo::readFully(STDIN_FILENO, &header, sizeof header) || header.passwordSize < 0
        || header.passwordSize > PageRaster::longestPassword)
        return std::nullopt;
    Input input;
    input.password.resize(header.passwordSize);
    if (!DescriptorIo::readFully(STDIN_FILENO, input.password.data(), size_t(header.passwordSize)))
        return std::nullopt;
    if (!withDocument)
        return input;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return input;
        input.document.append(chunk, got);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5)
        return EXIT_FAILURE;
    // Whoever started it may end it, whatever the starter blocked.
    ChildSignals::restore();
    AddressSpace::limit(std::strtoull(argv[4], nullptr, 10), PageRaster::exitOutOfMemory);
    blockingOutput();
    const bool onInput = std::strcmp(argv[1], PageRaster::documentOnInput) == 0;
    const int number = std::atoi(argv[2]);
    const std::chrono::milliseconds timeLimit(std::strtoll(argv[3], nullptr, 10));

    const std::optional<Input> input = readInput(onInput);
    if (!input)
        return answer(Outcome::NotDrawn);
    const QByteArray &password = input->password;
    const std::unique_ptr<Poppler::Document> document =
        onInput ? Poppler::Document::loadFromData(input->document, password, password)
                : Poppler::Document::load(QString::fromLocal8Bit(argv[1]), password, password);
    if (!document)
        return answer(Outcome::NotPdf);
    if (document->isLocked())
        return answer(password.isEmpty() ? Outcome::Locked : Outcome::WrongPassword);
    if (document->numPages() < 1)
        return answer(Outcome::NoPages);
    if (number < 1 || number > document->numPages())
        return answer(Outcome::NoSuchPage);
    const std::unique_ptr<Poppler::Page> page = document->page(number - 1);
    if (!page)
        return answer(Outcome::NotDrawn);
    // PDF pages may be 200 inches square: such a page is drawn smaller, so
    // that its picture stays within maxPixels before a byte is allocated.
    const QSizeF points = page->pageSizeF();
    const double area = points.width() * points.height();
    const double pixelsPerPoint =
        area > double(PageRaster::maxPixels) ? std::sqrt(double(PageRaster::maxPixels) / area) : 1.0;
    const double dotsPerInch = pointsPerInch * pixelsPerPoint;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // Poppler renders the crop box and applies the page's /Rotate by itself.
    RenderClock clock{QDeadlineTimer(timeLimit), false};
    const QImage picture =
        page->renderToImage(dotsPerInch, dotsPerInch, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr,
                            &RenderClock::shouldAbort, QVariant::fromValue(reinterpret_cast<quintptr>(&clock)));
    if (clock.gaveUp)
        return answer(Outcome::TookTooLong);
    if (picture.isNull())
        return answer(Outcome::NotDrawn);
    return answer(RasterHeader{.outcome = Outcome::Drawn,
                               .width = picture.width(),
                               .height = picture.height(),
                               .bytesPerLine = static_cast<qint32>(picture.bytesPerLine()),
                               .format = picture.format(),
                               .pixelsPerPoint = pixelsPerPoint},
                  picture);
}
