#include "batch/StampWorker.h"

#include "stamp/source/SourcePdf.h"

#include <QFileInfo>
#include <functional>
#include <utility>

namespace {

// The largest source whose copy a stamping process hands back for the job
// to put in place: a larger one is put in place by the process, as its
// syncing is little beside its stamping and its copy would be held twice.
constexpr qint64 largestSourceHandedBack = 64 * 1024 * 1024;

} // namespace

StampWorker::StampWorker(const DecodedTemplate &stamp, const StampFiles &files, int index,
                         std::unique_ptr<StampingProcess> process)
    : m_stamp(stamp)
    , m_files(files.forWorker(index))
    , m_process(std::move(process))
{
    if (m_process)
        m_process->setJob(StampingProtocol::Job::of(stamp, files, index));
}

JobEvents::FileEnded StampWorker::stamp(const JobEvents::Task &task)
{
    std::function<Result<std::unique_ptr<SourcePdf>>()> readAhead;
    if (task.readAhead)
        readAhead = [read = task.readAhead] {
            return read->get();
        };
    FileOutcome stamped = m_process ? stampInProcess(task.file)
                                    : stampHere(task.file, m_stamp, m_files, m_stamps, std::move(readAhead), true);
    return JobEvents::FileEnded{
        task.row,        stamped.failure ? stamped.failure->reason : QString(),
        stamped.warning, stamped.failure && stamped.failure->kind == Failure::Kind::PasswordNeeded,
        stamped.pages,   std::move(stamped.unpublished)};
}

// The process verifies the copy and hands it back, written by the committer
// like any other.
FileOutcome StampWorker::stampInProcess(const FileTask &file)
{
    if (QFileInfo(file.source).size() > largestSourceHandedBack)
        return m_process->stamp(file);
    FileTask handedBack = file;
    handedBack.copyInMemory = true;
    FileOutcome stamped = m_process->stamp(handedBack);
    if (!stamped.failure)
        stamped.unpublished = OutputCommit::ofVerified(file.output, std::exchange(stamped.copy, {}));
    return stamped;
}
