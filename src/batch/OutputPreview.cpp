#include "batch/OutputPreview.h"

#include "batch/MemoryEstimate.h"
#include "batch/StampingProcess.h"
#include "platform/MemoryLimit.h"
#include "render/PagePicture.h"
#include "render/WatermarkRenderer.h"
#include "stamp/document/StampGeneration.h"

#include <QCoreApplication>
#include <QStringList>
#include <limits>

namespace OutputPreview {
namespace {

Failure notMade(const Failure &why)
{
    return Failure{
        why.kind,
        QCoreApplication::translate("OutputPreview", "The watermarked copy cannot be made: %1").arg(why.reason)};
}

// Stamped in a stamping process of its own, as the window's jobs are, with
// memoryLimit bytes of address space: a file that crashes the stamping, or
// takes all the memory the process may have, fails its preview with the
// reason, and the caller goes on. The process ends with the stamping.
FileOutcome stampedApart(const FileTask &task, const DecodedTemplate &stamp, const StampFiles &files,
                         qint64 memoryLimit)
{
    StampingProcess process(StampingProtocol::Job::of(stamp, files, 0), memoryLimit);
    return process.stamp(task);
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
    // Not a file the job refuses as too large: it fails with the job's
    // reason, before it takes the stamping process's memory.
    const qint64 memory = MemoryEstimate::of(request.source);
    const qint64 limit = request.memoryLimit.value_or(MemoryLimit::available());
    if (limit > 0 && memory > limit)
        return notMade(Failure{Failure::Kind::Unreadable, MemoryEstimate::tooLargeReason(memory, limit)});

    const Result<StampFiles> files = StampFiles::create();
    if (!files)
        return notMade(files.failure());
    const Result<DecodedTemplate> stamp = StampGeneration::makeStampDocuments(request.recordPath, *files);
    if (!stamp)
        return notMade(stamp.failure());

    // The whole range, as the job stamps it: a page the job would fail
    // fails the preview too, and stamping pages costs little beside reading
    // and writing the file. The copy is never written: it comes back in
    // memory.
    FileTask task;
    task.source = request.source;
    task.output = QStringLiteral("%1/%2").arg(files->folder(), QStringLiteral("preview.pdf"));
    task.pageRange = request.pageRange;
    task.keepSignatures = request.keepSignatures;
    if (stamp->hasBatesNumber() && request.batesNumbers)
        task.batesNumbers = request.batesNumbers();
    task.pageThreads = 0; // one file: every core
    task.password = request.password;
    task.copyInMemory = true;
    // As a job of this file alone repairs damaged content: within its
    // budget, half the memory.
    if (limit > 0)
        task.repairLimit = limit / 2;
    const FileOutcome stamped =
        stampedApart(task, *stamp, *files, limit > 0 ? limit : std::numeric_limits<qint64>::max());
    if (stamped.failure)
        return notMade(*stamped.failure);

    Result<QImage> picture =
        PagePicture::documentPage(stamped.copy, request.source, *shown, request.timeLimit, request.password);
    if (!picture)
        return picture.failure();
    QStringList note;
    for (const QString &line : {stamped.warning, WatermarkRenderer::layerNote(*stamp)})
        if (!line.isEmpty())
            note << line;
    return Page{std::move(*picture), *shown, count, note.join(QLatin1Char('\n'))};
}

} // namespace OutputPreview
