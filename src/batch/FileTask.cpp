/*
 * Turns one task into stamper options, runs the stamper once and folds its result into an outcome:
 * a failure alone, or the warning, page count and handed-back output.
 */
#include "batch/FileTask.h"

#include "stamp/FileStamper.h"
#include "stamp/source/SourcePdf.h"

#include <set>

namespace {

// How many pages of the output draw a stamp (a text and a picture stamp on
// one page count once).
int pagesOf(const Stamped &stamped)
{
    // Stamps with page indexes 0, 0 and 2 count as 2 pages.
    std::set<size_t> pages;
    for (const StampVerification::PageStamp &stamp : stamped.stamps)
        pages.insert(stamp.pageIndex);
    return int(pages.size());
}

} // namespace

FileOutcome stampHere(const FileTask &task, const DecodedTemplate &stamp, const StampFiles &files, OpenedStamps &stamps,
                      std::function<Result<std::unique_ptr<SourcePdf>>()> openInput, bool publishLater)
{
    const auto stamper = task.replaceStamps ? restampFile : stampFile;
    StampOptions options;
    options.keepSignatures = task.keepSignatures;
    options.batesNumbers = task.batesNumbers;
    options.stamps = &stamps;
    options.password = task.password;
    options.repairLimit = task.repairLimit;
    options.pageThreads = task.pageThreads;
    options.openInput = std::move(openInput);
    // The options hold only the addresses of copy and unpublished, so both must outlive the
    // stamper call.
    QByteArray copy;
    if (task.copyInMemory)
        options.writtenBytes = &copy;
    std::unique_ptr<OutputCommit> unpublished;
    if (publishLater)
        options.unpublished = &unpublished;
    const Result<Stamped> stamped = stamper(task.source, task.output, stamp, files, task.pageRange, std::move(options));
    // A failure drops whatever copy and unpublished hold by now.
    if (!stamped)
        return FileOutcome::failedWith(stamped.failure());
    // Without publishLater, unpublished stays null, and JobScheduler finishes the file without a
    // commit.
    return {std::nullopt, stamped->warning, pagesOf(*stamped), std::move(copy), std::move(unpublished)};
}
