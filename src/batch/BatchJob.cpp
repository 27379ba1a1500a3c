#include "batch/BatchJob.h"

#include "batch/BatesCounter.h"
#include "batch/FileTask.h"
#include "batch/MemoryEstimate.h"
#include "batch/StampingProcess.h"
#include "platform/PrivateTempFolder.h"
#include "platform/Settings.h"
#include "sources/SourceList.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/source/SourcePdf.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <limits>
#include <map>
#include <mutex>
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
    FileTask file;
    // The source as read while the stamp documents were drawn, if it was.
    ReadSource readAhead;
};

// A file a worker has ended: why it got no output, empty when it was
// written, and what there is to tell of a written one; or the answer to the
// password question of a file.
struct Outcome
{
    int row = 0;
    QString failure;
    QString warning;
    // It failed for want of the right password.
    bool passwordNeeded = false;
    // The password question was answered: with this password, or without.
    bool answered = false;
    std::optional<QByteArray> password;
    int pages = 0; // stamped
};

// The threads that stamp the files of one job, each with its own qpdf
// objects and its own intermediate file; they share only the job's values
// and stamp documents, which nobody changes while they run. Isolated, each
// thread hands its files to a stamping process of its own, which may take
// processMemory bytes of address space.
class WorkerPool
{
public:
    WorkerPool(int size, const DecodedTemplate &stamp, const StampFiles &files,
               std::optional<qint64> processMemory = std::nullopt)
        : m_size(size)
        , m_stamp(stamp)
        , m_files(files)
        , m_processMemory(processMemory)
    {}
    ~WorkerPool()
    {
        m_answers->close();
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

    // Blocks until a worker has ended a file or an answer came, or at most
    // for patience when it is given.
    std::optional<Outcome> next(std::optional<std::chrono::milliseconds> patience = std::nullopt)
    {
        std::unique_lock lock(m_mutex);
        const auto arrived = [this] {
            return !m_outcomes.empty();
        };
        if (!patience)
            m_outcomeAdded.wait(lock, arrived);
        else if (!m_outcomeAdded.wait_for(lock, *patience, arrived))
            return std::nullopt;
        Outcome outcome = std::move(m_outcomes.front());
        m_outcomes.pop_front();
        return outcome;
    }

    // Where the answers to password questions go, from any thread. An
    // answer that comes after the job has ended goes nowhere.
    class Answers
    {
    public:
        void post(Outcome outcome)
        {
            std::lock_guard lock(m_mutex);
            if (m_pool)
                m_pool->post(std::move(outcome));
        }
        void close()
        {
            std::lock_guard lock(m_mutex);
            m_pool = nullptr;
        }

    private:
        friend class WorkerPool;
        explicit Answers(WorkerPool *pool)
            : m_pool(pool)
        {}
        std::mutex m_mutex;
        WorkerPool *m_pool;
    };
    const std::shared_ptr<Answers> &answers() const { return m_answers; }

private:
    void post(Outcome outcome)
    {
        std::lock_guard lock(m_mutex);
        m_outcomes.push_back(std::move(outcome));
        m_outcomeAdded.notify_one();
    }

    void work(int index)
    {
        const StampFiles files = m_files.forWorker(index);
        OpenedStamps stamps;
        std::optional<StampingProcess> process;
        if (m_processMemory)
            process.emplace(StampingProtocol::Job::of(m_stamp, m_files, index), *m_processMemory);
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
            std::function<Result<std::unique_ptr<SourcePdf>>()> readAhead;
            if (task.readAhead)
                readAhead = [read = task.readAhead] {
                    return read->get();
                };
            const FileOutcome stamped = process ? process->stamp(task.file)
                                                : stampHere(task.file, m_stamp, files, stamps, std::move(readAhead));
            lock.lock();
            Outcome outcome;
            outcome.row = task.row;
            outcome.failure = stamped.failure ? stamped.failure->reason : QString();
            outcome.warning = stamped.warning;
            outcome.pages = stamped.pages;
            outcome.passwordNeeded = stamped.failure && stamped.failure->kind == Failure::Kind::PasswordNeeded;
            m_outcomes.push_back(std::move(outcome));
            m_outcomeAdded.notify_one();
        }
    }

    const int m_size;
    const DecodedTemplate &m_stamp;
    const StampFiles m_files;
    const std::optional<qint64> m_processMemory;
    std::mutex m_mutex;
    std::condition_variable m_taskAdded;
    std::condition_variable m_outcomeAdded;
    std::deque<Task> m_tasks;
    std::deque<Outcome> m_outcomes;
    std::vector<std::thread> m_threads;
    int m_idle = 0;
    bool m_closing = false;
    const std::shared_ptr<Answers> m_answers{new Answers(this)};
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
    return memory > 0 ? memory / 2 : std::numeric_limits<qint64>::max();
}

qint64 memoryLimitFor(const BatchJobOptions &options)
{
    if (options.memoryLimit)
        return std::max<qint64>(0, *options.memoryLimit);
    const qint64 memory = BatchJob::physicalMemory();
    return memory > 0 ? memory : std::numeric_limits<qint64>::max();
}

} // namespace

namespace {

// A file a line with its reason below it, so no path runs into the next;
// beyond a few, the whole list goes to the details area.
Alert fileListAlert(const QString &heading, const QList<BatchJobFailure> &entries, Alert::Icon icon)
{
    constexpr int shownFiles = 5;
    // Each line of a reason under its file, indented alike.
    const auto entryText = [](const BatchJobFailure &entry) {
        QString reason = entry.reason;
        return QStringLiteral("\n%1\n    %2")
            .arg(entry.source, reason.replace(QLatin1Char('\n'), QLatin1String("\n    ")));
    };
    QString list;
    for (const BatchJobFailure &entry : entries)
        list += entryText(entry);
    Alert alert = Alert::notice(QString(), heading, icon);
    if (entries.size() <= shownFiles) {
        alert.text += QLatin1Char('\n') + list;
        return alert;
    }
    for (qsizetype i = 0; i < shownFiles; ++i)
        alert.text += QLatin1Char('\n') + entryText(entries.at(i));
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

std::optional<Alert> BatchJobSummary::existingFilesAlert() const
{
    if (replaced == 0 && keptBoth == 0 && skipped == 0)
        return std::nullopt;
    QStringList lines{QCoreApplication::translate("BatchJob", "Some copies have the name of a file that was there "
                                                              "already:")};
    if (replaced > 0)
        lines.append(
            QCoreApplication::translate("BatchJob", "%n file(s) replaced by the watermarked copy", nullptr, replaced));
    if (keptBoth > 0)
        lines.append(QCoreApplication::translate("BatchJob", "%n file(s) kept, the copy named with a number added",
                                                 nullptr, keptBoth));
    if (skipped > 0)
        lines.append(
            QCoreApplication::translate("BatchJob", "%n file(s) kept, the source not watermarked", nullptr, skipped));
    return Alert::notice(QString(),
                         lines.join(QStringLiteral("\n    ")) + QStringLiteral("\n\n")
                             + QCoreApplication::translate("BatchJob", "Preferences say what is done with them (When "
                                                                       "a copy of that name exists)."),
                         Alert::Icon::Information);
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
    // A termination signal stops the job as the Stop command does; the
    // scratch files go once its workers are done with them.
    const PrivateTempFolder::StopOnTermination stopOnTermination([this] { requestStop(); });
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
    // Not a file too large to be stamped.
    const qint64 memoryLimit = memoryLimitFor(options);
    ReadSource firstSource;
    const int firstRow = options.shard ? options.shard->index - 1 : 0;
    const std::optional<SourceItem> first = m_sources.itemAt(firstRow);
    // Not for a stamping process, which reads its files itself.
    if (first && !options.replaceStamps && !options.isolated && MemoryEstimate::of(first->path) <= memoryLimit)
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
    const JobOutputs::Existing existing = options.existing ? *options.existing : JobOutputs::existingFromSettings();
    // Counting pages costs a reading of every file: done for a text that needs it only.
    std::optional<BatesCounter> bates;
    if (stamp->hasBatesNumber())
        bates.emplace(options.bates ? *options.bates : BatesNumbering::fromSettings());
    const auto pageRangeFor = [&] {
        return options.pageRange ? Result<PageSelection>(*options.pageRange) : PageSelection::fromSettings();
    };

    const int workers = workersFor(options);
    const qint64 budget = memoryBudgetFor(options);
    struct Running
    {
        quint64 id;
        QString source;
        QString output;
        JobOutputs::Target::Kind target;
        qint64 memory; // estimated
        std::optional<BatesCounter::Share> bates;
    };
    std::map<int, Running> running;
    qint64 memoryRunning = 0;
    // Made before the lambdas that hand it work, destroyed after them.
    WorkerPool pool(workers, *stamp, *files, options.isolated ? std::optional(memoryLimit) : std::nullopt);
    std::map<int, BatchJobFailure> failures;
    std::map<int, BatchJobFailure> warnings;
    std::map<int, BatesLogEntry> batesLog;
    int lastTaken = -1;
    // Every listed file is identified once; files added meanwhile when reached.
    JobOutputs outputs;

    // The row taken next, once its memory is estimated; it waits while the
    // files in progress and it would pass the memory budget.
    struct Next
    {
        SourceItem item;
        qint64 memory;
    };
    std::optional<Next> next;
    bool taking = true;
    // The tasks handed to the workers, kept for a file that is run again
    // with a password.
    std::map<int, Task> sent;
    // Protected files waiting for the answer to their password question,
    // with the reason they fail with when none comes.
    struct Asked
    {
        Task task;
        Running file;
        QString failure;
    };
    std::map<int, Asked> asking;
    // Protected files answered with a password, to run again first.
    std::deque<std::pair<Task, Running>> answered;

    const auto finish = [&](int row, const Running &file, const QString &failure, const QString &warning = {},
                            int pages = 0) {
        if (!warning.isEmpty()) {
            warnings[row] = {file.source, warning};
            Q_EMIT fileWarned(row, file.source, warning);
        }
        if (failure.isEmpty()) {
            ++summary.written;
            summary.replaced += file.target == JobOutputs::Target::Replaces;
            summary.keptBoth += file.target == JobOutputs::Target::KeptBoth;
            if (row == lastTaken)
                summary.revealPath = file.output;
            if (file.bates && file.bates->pages > 0)
                batesLog[row] = {file.source, file.output, file.bates->first(), file.bates->last()};
            m_sources.mark(file.id, SourceItem::Processed, QString(), file.output);
        } else {
            failures[row] = {file.source, failure};
            m_sources.mark(file.id, SourceItem::Failed, failure);
        }
        Q_EMIT fileFinished(row, file.source, file.output, failure, pages);
    };
    // The preferences are read afresh for every file, and the files listed
    // since the last one are identified first. No two files of the job
    // decided to be written share an output, nor is one's output another's
    // source: those in progress never wait for each other.
    const auto decideNext = [&](const QString &source) {
        const OutputSettings settings =
            options.outputSettings ? *options.outputSettings : OutputSettings::fromSettings();
        outputs.list(m_sources.paths(outputs.count()), settings);
        return outputs.decide(source, settings);
    };
    const auto send = [&](Task task, const Running &file) {
        memoryRunning += file.memory;
        running.emplace(task.row, file);
        Task kept = task;
        kept.readAhead.reset();
        sent.insert_or_assign(task.row, std::move(kept));
        pool.run(std::move(task));
    };
    const auto askPassword = [&](int row, Task task, const Running &file, const QString &failure) {
        const bool wrongBefore = !task.file.password.isEmpty();
        asking.emplace(row, Asked{std::move(task), file, failure});
        options.askPassword(file.source, wrongBefore,
                            [answers = pool.answers(), row](std::optional<QByteArray> password) {
                                Outcome answer;
                                answer.row = row;
                                answer.answered = true;
                                answer.password = std::move(password);
                                answers->post(std::move(answer));
                            });
    };

    // The list only grows while the job holds it, so walking it by position
    // skips nothing. The count is read again whenever a worker is free:
    // files added meanwhile are taken too.
    int row = 0;
    for (;;) {
        while (!answered.empty() && int(running.size()) < workers) {
            send(std::move(answered.front().first), answered.front().second);
            answered.pop_front();
        }
        while (taking && int(running.size()) < workers) {
            if (m_stopRequested) {
                const int count = m_sources.fileCount();
                summary.stopped =
                    options.shard ? options.shard->filesOf(count) > options.shard->filesOf(row) : row < count;
                taking = false;
                break;
            }
            if (!next) {
                std::optional<SourceItem> item = m_sources.itemAt(row);
                if (!item)
                    break;
                if (options.shard && !options.shard->takes(row)) {
                    // Another part's file, decided as that part decides it:
                    // for the outputs it owns and the numbers of the files after it.
                    ++row;
                    const OutputNaming::Decision decision = decideNext(item->path);
                    if (decision.verdict == OutputNaming::Decision::Refused) {
                        summary.refusal = Alert::notice(QString(), decision.message);
                        taking = false;
                        break;
                    }
                    if (const Result<PageSelection> range = pageRangeFor();
                        bates && range && decision.verdict == OutputNaming::Decision::Write)
                        (void)bates->take(item->path, *range);
                    continue;
                }
                next = Next{*item, MemoryEstimate::of(item->path)};
            }
            // A file beyond the machine's memory fails at once.
            if (!running.empty() && memoryRunning + next->memory > budget && next->memory <= memoryLimit)
                break;
            const SourceItem item = next->item;
            const qint64 memory = next->memory;
            next.reset();
            const int taken = row++;
            const QString source = item.path;
            Q_EMIT fileStarted(taken, m_sources.fileCount(), source);
            lastTaken = taken;
            summary.revealPath.clear();

            const OutputNaming::Decision decision = decideNext(source);
            if (decision.verdict == OutputNaming::Decision::Refused) {
                summary.refusal = Alert::notice(QString(), decision.message);
                taking = false;
                break;
            }
            const bool decidedToWrite = decision.verdict == OutputNaming::Decision::Write;
            const Result<PageSelection> pageRange = pageRangeFor();
            // Numbers go to the files the list decides to write, whatever
            // becomes of them later, as another part of the job counts them.
            // What is on disk or what this machine can do is no part of it:
            // a file skipped or failed from here on leaves its numbers
            // unused, so a run that skips the copies of an interrupted one
            // numbers the others as that run did.
            const std::optional<Result<BatesCounter::Share>> share =
                bates && pageRange && decidedToWrite ? std::optional(bates->take(source, *pageRange)) : std::nullopt;
            Running file{item.id,         source,
                         decision.output, JobOutputs::Target::NewFile,
                         memory,          share && *share ? std::optional(**share) : std::nullopt};
            if (!decidedToWrite) {
                finish(taken, file, decision.message);
                continue;
            }
            const JobOutputs::Target target = outputs.target(source, decision, existing);
            if (target.kind == JobOutputs::Target::Skipped) {
                ++summary.skipped;
                Q_EMIT fileSkipped(taken, source, decision.output);
                continue;
            }
            file.output = target.path;
            file.target = target.kind;
            if (memory > memoryLimit) {
                finish(taken, file, MemoryEstimate::tooLargeReason(memory, memoryLimit));
                continue;
            }
            // A stored page list that cannot be read fails the file, with its reason.
            if (!pageRange) {
                finish(taken, file, pageRange.reason());
                continue;
            }
            if (share && !*share) {
                finish(taken, file, share->reason());
                continue;
            }
            // The cores are shared among the files that can run at once,
            // not all taken by each: one file alone gets them all.
            const int pageThreads =
                std::max(1, QThread::idealThreadCount() / std::clamp(m_sources.fileCount() - taken, 1, workers));
            send(Task{taken,
                      FileTask{source, file.output, *pageRange, options.replaceStamps, keepSignatures,
                               file.bates ? file.bates->numbers : BatesNumbering(), pageThreads, QByteArray()},
                      taken == firstRow && first && source == first->path ? std::move(firstSource) : ReadSource()},
                 file);
        }
        if (running.empty() && asking.empty() && answered.empty())
            break;
        // While a question is out, the job looks at its stop request now and
        // then: nobody may answer once it is to stop (the window closes).
        using namespace std::chrono_literals;
        const std::optional<Outcome> arrived = pool.next(asking.empty() ? std::nullopt : std::optional(100ms));
        if (!arrived) {
            if (m_stopRequested) {
                for (const auto &[askedRow, asked] : asking)
                    finish(askedRow, asked.file, asked.failure);
                asking.clear();
            }
            continue;
        }
        const Outcome &outcome = *arrived;
        if (outcome.answered) {
            const auto found = asking.find(outcome.row);
            // One the job gave up when it was stopped.
            if (found == asking.end())
                continue;
            Asked asked = std::move(found->second);
            asking.erase(found);
            if (outcome.password) {
                asked.task.file.password = *outcome.password;
                answered.emplace_back(std::move(asked.task), std::move(asked.file));
            } else {
                finish(outcome.row, asked.file, asked.failure);
            }
            continue;
        }
        const auto done = running.find(outcome.row);
        memoryRunning -= done->second.memory;
        const Running file = std::move(done->second);
        running.erase(done);
        Task task = std::move(sent.extract(outcome.row).mapped());
        if (outcome.passwordNeeded && options.askPassword)
            askPassword(outcome.row, std::move(task), file, outcome.failure);
        else
            finish(outcome.row, file, outcome.failure, outcome.warning, outcome.pages);
    }
    for (auto &[failedRow, failure] : failures)
        summary.failures.append(std::move(failure));
    for (auto &[warnedRow, warning] : warnings)
        summary.warnings.append(std::move(warning));
    for (auto &[loggedRow, entry] : batesLog)
        summary.batesLog.append(std::move(entry));
    return end();
}

// Compiled here, not with the other classes' meta-objects, so that linking
// this class brings in only what it uses.
#include "moc_BatchJob.cpp"
