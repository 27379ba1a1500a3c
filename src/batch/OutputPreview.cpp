#include "batch/OutputPreview.h"

#include "batch/BatchJob.h"
#include "batch/MemoryEstimate.h"
#include "render/PagePicture.h"
#include "render/WatermarkRenderer.h"
#include "stamp/FileStamper.h"
#include "stamp/document/StampGeneration.h"

#include <QCoreApplication>
#include <QStringList>

namespace OutputPreview {
namespace {

Failure notMade(const Failure &why)
{
    return Failure{
        why.kind,
        QCoreApplication::translate("OutputPreview", "The watermarked copy cannot be made: %1").arg(why.reason)};
}

} // namespace

Result<Page> draw(const Request &request)
{
    const int count = PagePicture::pageCount(request.source, request.password).value_or(0);
    if (count < 1) {
        // The renderer says why the file cannot be read.
        const Result<QImage> unread = PagePicture::page(request.source, 1, request.timeLimit, request.password);
        if (!unread)
            return unread.failure();
        return notMade(Failure{Failure::Kind::Unreadable, QStringLiteral("the source has no pages")});
    }
    const Result<int> shown = request.pageRange.firstPageOf(count);
    if (!shown)
        return shown.failure();
    // Not a file the job refuses as too large, which would take this
    // process's memory here.
    const qint64 memory = MemoryEstimate::of(request.source);
    if (const qint64 limit = request.memoryLimit.value_or(BatchJob::physicalMemory()); limit > 0 && memory > limit)
        return notMade(Failure{Failure::Kind::Unreadable, MemoryEstimate::tooLargeReason(memory, limit)});

    const Result<StampFiles> files = StampFiles::create();
    if (!files)
        return notMade(files.failure());
    const Result<DecodedTemplate> stamp = StampGeneration::makeStampDocuments(request.recordPath, *files);
    if (!stamp)
        return notMade(stamp.failure());

    StampOptions options;
    options.password = request.password;
    options.keepSignatures = request.keepSignatures;
    if (stamp->hasBatesNumber() && request.batesNumbers)
        options.batesNumbers = request.batesNumbers();
    QByteArray copy;
    options.writtenBytes = &copy;
    // The whole range, as the job stamps it: a page the job would fail
    // fails the preview too, and stamping pages costs little beside reading
    // and writing the file. The copy is never written: its bytes go to copy.
    const QString unwritten = QStringLiteral("%1/%2").arg(files->folder(), QStringLiteral("preview.pdf"));
    const Result<Stamped> stamped = stampFile(request.source, unwritten, *stamp, *files, request.pageRange, options);
    if (!stamped)
        return notMade(stamped.failure());

    Result<QImage> picture =
        PagePicture::documentPage(copy, request.source, *shown, request.timeLimit, request.password);
    if (!picture)
        return picture.failure();
    QStringList note;
    for (const QString &line : {stamped->warning, WatermarkRenderer::layerNote(*stamp)})
        if (!line.isEmpty())
            note << line;
    return Page{std::move(*picture), *shown, count, note.join(QLatin1Char('\n'))};
}

} // namespace OutputPreview
