#include "batch/BatchJob.h"

#include "platform/Settings.h"
#include "sources/SourceList.h"
#include "stamp/FileStamper.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/source/PageBalance.h"
#include "stamp/source/SourcePdf.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A source read ahead of its turn.
using ReadSource = std::shared_ptr<std::future<Result<std::unique_ptr<SourcePdf>>>>;

// A file handed to a worker.
struct Task
{
    int row = 0;
    QString source;
    QString output;
    PageSelection pageRange;
    // Take Brindle's earlier stamps out of the file before stamping it.
    bool replaceStamps = false;
    bool keepSignatures = false;
    // The threads the file's pages may be read on.
    int pageThreads = 1;
    // The source as read while the stamp documents were drawn, if it was.
    ReadSource readAhead;
};

// A file a worker has ended: why it got no output, empty when it was
// written, and what there is to tell of a written one.
struct Outcome
{
    int row = 0;
    QString failure;
    QString warning;
    int pages = 0; // stamped
};

// How many pages of the output draw a stamp (a text and a picture stamp on
// one page count once).
int pagesOf(const Stamped &stamped)
{
    std::set<size_t> pages;
    for (const StampVerification::PageStamp &stamp : stamped.stamps)
        pages.insert(stamp.pageIndex);
    return int(pages.size());
}

// The threads that stamp the files of one job, each with its own qpdf
// objects and its own intermediate file; they share only the job's values
// and stamp documents, which nobody changes while they run.
class WorkerPool
{
public:
    WorkerPool(int size, const DecodedTemplate &stamp, const StampFiles &files)
        : m_size(size)
        , m_stamp(stamp)
        , m_files(files)
    {}
    ~WorkerPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_taskAdded.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    // Hands the task to an idle worker, starting one when all are busy.
    void run(Task task)
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        if (m_idle == 0 && int(m_threads.size()) < m_size) {
            const int index = int(m_threads.size());
            m_threads.emplace_back([this, index] { work(index); });
        } else {
            m_taskAdded.notify_one();
        }
    }

    // Blocks until a worker has ended a file.
    Outcome next()
    {
        std::unique_lock lock(m_mutex);
        m_outcomeAdded.wait(lock, [this] { return !m_outcomes.empty(); });
        Outcome outcome = std::move(m_outcomes.front());
        m_outcomes.pop_front();
        return outcome;
    }

private:
    void work(int index)
    {
        const StampFiles files = m_files.forWorker(index);
        OpenedStamps stamps;
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_taskAdded.wait(lock, [this] { return m_closing || !m_tasks.empty(); });
            --m_idle;
            if (m_tasks.empty())
                return;
            const Task task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            setPageBalanceThreads(task.pageThreads);
            const auto stamper = task.replaceStamps ? restampFile : stampFile;
            StampOptions stampOptions;
            stampOptions.keepSignatures = task.keepSignatures;
            stampOptions.stamps = &stamps;
            if (task.readAhead)
                stampOptions.openInput = [read = task.readAhead] {
                    return read->get();
                };
            const Result<Stamped> stamped =
                stamper(task.source, task.output, m_stamp, files, task.pageRange, std::move(stampOptions));
            lock.lock();
            m_outcomes.push_back(
                {task.row, stamped.reason(), stamped ? stamped->warning : QString(), stamped ? pagesOf(*stamped) : 0});
            m_outcomeAdded.notify_one();
        }
    }

    const int m_size;
    const DecodedTemplate &m_stamp;
    const StampFiles m_files;
    std::mutex m_mutex;
    std::condition_variable m_taskAdded;
    std::condition_variable m_outcomeAdded;
    std::deque<Task> m_tasks;
    std::deque<Outcome> m_outcomes;
    std::vector<std::thread> m_threads;
    int m_idle = 0;
    bool m_closing = false;
};

int workersFor(const BatchJobOptions &options)
{
    const int wanted = options.workers ? *options.workers : Settings::shared().intValue(Preference::batchWorkers);
    // Nonsense in the settings means the default.
    return wanted > 0 ? wanted : QThread::idealThreadCount();
}

qint64 memoryBudgetFor(const BatchJobOptions &options)
{
    if (options.memoryBudget)
        return std::max<qint64>(0, *options.memoryBudget);
    const qint64 memory = BatchJob::physicalMemory();
    // A file costs a few times its size while it is stamped.
    return memory > 0 ? memory / 8 : std::numeric_limits<qint64>::max();
}

} // namespace

namespace {

// A file a line with its reason below it, so no path runs into the next;
// beyond a few, the whole list goes to the details area.
Alert fileListAlert(const QString &heading, const QList<BatchJobFailure> &entries, Alert::Icon icon)
{
    constexpr int shownFiles = 5;
    QString list;
    for (const BatchJobFailure &entry : entries)
        list += QStringLiteral("\n%1\n    %2").arg(entry.source, entry.reason);
    Alert alert = Alert::notice(QString(), heading, icon);
    if (entries.size() <= shownFiles) {
        alert.text += QLatin1Char('\n') + list;
        return alert;
    }
    for (qsizetype i = 0; i < shownFiles; ++i)
        alert.text += QStringLiteral("\n\n%1\n    %2").arg(entries.at(i).source, entries.at(i).reason);
    alert.text += QStringLiteral("\n\n")
                  + QCoreApplication::translate("BatchJob", "and %n more (see the details).", nullptr,
                                                int(entries.size() - shownFiles));
    alert.details = list.mid(1);
    return alert;
}

} // namespace

std::optional<Alert> BatchJobSummary::failureAlert() const
{
    if (!jobFailure.isEmpty())
        return Alert::notice(QString(),
                             QCoreApplication::translate("BatchJob", "No file was watermarked: %1").arg(jobFailure));
    if (failures.isEmpty())
        return std::nullopt;
    return fileListAlert(
        QCoreApplication::translate("BatchJob", "%n file(s) could not be watermarked:", nullptr, int(failures.size())),
        failures, Alert::Icon::Warning);
}

std::optional<Alert> BatchJobSummary::warningAlert() const
{
    if (warnings.isEmpty())
        return std::nullopt;
    return fileListAlert(QCoreApplication::translate("BatchJob", "%n watermarked file(s) need your attention:", nullptr,
                                                     int(warnings.size())),
                         warnings, Alert::Icon::Information);
}

BatchJob::BatchJob(SourceList &sources, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
{}

BatchJob::~BatchJob()
{
    requestStop();
    wait();
}

bool BatchJob::start(const QString &recordPath, const BatchJobOptions &options)
{
    if (m_processing.exchange(true))
        return false;
    // The flag fell at the end of the last job; its thread may still be leaving.
    wait();
    m_stopRequested = false;
    // Held before start() returns, so a removal the window tries next is refused.
    m_sources.lockForJob();
    m_worker.reset(QThread::create([this, recordPath, options] { process(recordPath, options); }));
    m_worker->start();
    return true;
}

void BatchJob::wait()
{
    if (m_worker)
        m_worker->wait();
}

BatchJobSummary BatchJob::run(const QString &recordPath, const BatchJobOptions &options)
{
    m_sources.lockForJob();
    return process(recordPath, options);
}

qint64 BatchJob::physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

BatchJobSummary BatchJob::process(const QString &recordPath, const BatchJobOptions &options)
{
    BatchJobSummary summary;
    // The job takes every listed file: marks of earlier jobs would hide
    // which ones this job did not reach.
    m_sources.clearMarks();
    const auto end = [&] {
        // A file added from here on waits for the next job.
        m_sources.unlockForJob();
        m_processing = false;
        Q_EMIT finished(summary);
        return summary;
    };
    // The job's scratch files are its own: another job of this process never touches them.
    const Result<StampFiles> files = StampFiles::create();
    if (!files) {
        summary.jobFailure = files.reason();
        return end();
    }
    // The first file is read while the stamp documents are drawn: a job of
    // one file waits for nothing but its own work.
    ReadSource firstSource;
    const std::optional<SourceItem> first = m_sources.itemAt(0);
    if (first && !options.replaceStamps)
        firstSource = std::make_shared<std::future<Result<std::unique_ptr<SourcePdf>>>>(
            std::async(std::launch::async, [path = first->path] { return SourcePdf::open(path); }));
    // The job's own copy of the values: the editor and the previews cannot change it.
    Result<DecodedTemplate> stamp = StampGeneration::makeStampDocuments(recordPath, *files);
    if (!stamp) {
        summary.jobFailure = stamp.reason();
        return end();
    }
    if (options.removable)
        stamp->setRemovable(true);
    const bool keepSignatures =
        options.keepSignatures ? *options.keepSignatures : Settings::shared().intValue(Preference::keepSignatures) != 0;

    const int workers = workersFor(options);
    const qint64 budget = memoryBudgetFor(options);
    struct Running
    {
        quint64 id;
        QString source;
        QString output;
        FileIdentity outputIdentity;
        qint64 bytes;
    };
    std::map<int, Running> running;
    qint64 bytesRunning = 0;
    std::map<int, BatchJobFailure> failures;
    std::map<int, BatchJobFailure> warnings;
    int lastTaken = -1;
    // Every listed file is identified once; files added meanwhile when reached.
    ListedSources listed;

    // The row taken next, once its size is known; it waits while the files
    // in progress and it would pass the memory budget.
    struct Next
    {
        SourceItem item;
        qint64 bytes;
    };
    std::optional<Next> next;
    // A decided file that waits for a running one writing its output, or
    // writing the file it reads, so the later file wins as it would one at
    // a time.
    std::optional<std::pair<Task, Running>> waiting;
    bool taking = true;

    const auto finish = [&](int row, const Running &file, const QString &failure, const QString &warning = {},
                            int pages = 0) {
        if (!warning.isEmpty()) {
            warnings[row] = {file.source, warning};
            Q_EMIT fileWarned(row, file.source, warning);
        }
        if (failure.isEmpty()) {
            ++summary.written;
            if (row == lastTaken)
                summary.revealPath = file.output;
            m_sources.mark(file.id, SourceItem::Processed);
        } else {
            failures[row] = {file.source, failure};
            m_sources.mark(file.id, SourceItem::Failed, failure);
        }
        Q_EMIT fileFinished(row, file.source, file.output, failure, pages);
    };
    const auto conflicts = [&](const Running &file) {
        const FileIdentity sourceIdentity = FileIdentity::of(file.source);
        for (const auto &[row, other] : running)
            if (other.outputIdentity.sameFileAs(file.outputIdentity) || other.outputIdentity.sameFileAs(sourceIdentity))
                return true;
        return false;
    };

    WorkerPool pool(workers, *stamp, *files);
    // The list only grows while the job holds it, so walking it by position
    // skips nothing. The count is read again whenever a worker is free:
    // files added meanwhile are taken too.
    int row = 0;
    for (;;) {
        while (taking && !waiting && int(running.size()) < workers) {
            if (m_stopRequested) {
                summary.stopped = row < m_sources.fileCount();
                taking = false;
                break;
            }
            if (!next) {
                std::optional<SourceItem> item = m_sources.itemAt(row);
                if (!item)
                    break;
                next = Next{*item, QFileInfo(item->path).size()};
            }
            if (!running.empty() && bytesRunning + next->bytes > budget)
                break;
            const SourceItem item = next->item;
            const qint64 bytes = next->bytes;
            next.reset();
            const int taken = row++;
            const QString source = item.path;
            Q_EMIT fileStarted(taken, m_sources.fileCount(), source);
            lastTaken = taken;
            summary.revealPath.clear();

            // The preferences are read afresh for every file.
            const OutputSettings settings =
                options.outputSettings ? *options.outputSettings : OutputSettings::fromSettings();
            listed.add(m_sources.paths(listed.count()));
            const OutputNaming::Decision decision = OutputNaming::decide(source, settings, listed);
            if (decision.verdict == OutputNaming::Decision::Refused) {
                summary.refusal = Alert::notice(QString(), decision.message);
                taking = false;
                break;
            }
            Running file{item.id, source, decision.output, FileIdentity::of(decision.output), bytes};
            if (decision.verdict == OutputNaming::Decision::NamesAnotherSource) {
                finish(taken, file, decision.message);
                continue;
            }
            if (const QFileInfo existing(decision.output);
                options.noClobber && (existing.exists() || existing.isSymLink())) {
                ++summary.skipped;
                Q_EMIT fileSkipped(taken, source, decision.output);
                continue;
            }
            // A stored page list that cannot be read fails the file, with its reason.
            const Result<PageSelection> pageRange =
                options.pageRange ? Result<PageSelection>(*options.pageRange) : PageSelection::fromSettings();
            if (!pageRange) {
                finish(taken, file, pageRange.reason());
                continue;
            }
            // The cores are shared among the files that can run at once,
            // not all taken by each: one file alone gets them all.
            const int pageThreads =
                std::max(1, QThread::idealThreadCount() / std::clamp(m_sources.fileCount() - taken, 1, workers));
            waiting.emplace(Task{taken, source, decision.output, *pageRange, options.replaceStamps, keepSignatures,
                                 pageThreads,
                                 taken == 0 && first && source == first->path ? std::move(firstSource) : ReadSource()},
                            std::move(file));
            if (conflicts(waiting->second))
                break;
            bytesRunning += bytes;
            running.emplace(taken, waiting->second);
            pool.run(std::move(waiting->first));
            waiting.reset();
        }
        if (running.empty())
            break;
        const Outcome outcome = pool.next();
        const auto done = running.find(outcome.row);
        bytesRunning -= done->second.bytes;
        const Running file = std::move(done->second);
        running.erase(done);
        finish(outcome.row, file, outcome.failure, outcome.warning, outcome.pages);
        if (waiting && !conflicts(waiting->second)) {
            bytesRunning += waiting->second.bytes;
            running.emplace(waiting->first.row, waiting->second);
            pool.run(std::move(waiting->first));
            waiting.reset();
        }
    }
    for (auto &[failedRow, failure] : failures)
        summary.failures.append(std::move(failure));
    for (auto &[warnedRow, warning] : warnings)
        summary.warnings.append(std::move(warning));
    return end();
}

// Compiled here, not with the other classes' meta-objects, so that linking
// this class brings in only what it uses.
#include "moc_BatchJob.cpp"
