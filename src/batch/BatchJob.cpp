#include "batch/BatchJob.h"

#include "batch/BatesCounter.h"
#include "batch/FileTask.h"
#include "batch/JobSources.h"
#include "batch/MemoryEstimate.h"
#include "batch/StampingProcess.h"
#include "platform/MemoryLimit.h"
#include "platform/PrivateTempFolder.h"
#include "platform/Settings.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/source/SourcePdf.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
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
    const qint64 memory = MemoryLimit::available();
    return memory > 0 ? memory / 2 : std::numeric_limits<qint64>::max();
}

qint64 memoryLimitFor(const BatchJobOptions &options)
{
    if (options.memoryLimit)
        return std::max<qint64>(0, *options.memoryLimit);
    const qint64 memory = MemoryLimit::available();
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
    Alert alert = Alert::notice(QCoreApplication::translate("BatchJob", "Stamp"), heading, icon);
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
        return Alert::notice(QCoreApplication::translate("BatchJob", "Stamp"),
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
    return Alert::notice(QCoreApplication::translate("BatchJob", "Stamp"),
                         lines.join(QStringLiteral("\n    ")) + QStringLiteral("\n\n")
                             + QCoreApplication::translate("BatchJob", "Preferences say what is done with them (When "
                                                                       "a copy of that name exists)."),
                         Alert::Icon::Information);
}

QString BatchJobSummary::outcome() const
{
    if (!jobFailure.isEmpty())
        return QCoreApplication::translate("BatchJob", "No copies written: %1").arg(jobFailure);
    QString line;
    if (written == 0)
        line = stopped ? QCoreApplication::translate("BatchJob", "Stopped before any copy was written")
                       : QCoreApplication::translate("BatchJob", "No copies written");
    else if (outputFolders.size() == 1)
        line = QCoreApplication::translate("BatchJob", "%n copies written to %1", nullptr, written)
                   .arg(*outputFolders.cbegin());
    // Each copy beside its own source says more than a count of folders.
    else if (besideSources)
        line = QCoreApplication::translate("BatchJob", "%n copies written beside their sources", nullptr, written);
    else
        line = QCoreApplication::translate("BatchJob", "%n copies written to %1 folders", nullptr, written)
                   .arg(outputFolders.size());
    if (written > 0 && stopped)
        line = QCoreApplication::translate("BatchJob", "Stopped: %1").arg(line);
    QStringList counts;
    if (!failures.isEmpty())
        counts.append(QCoreApplication::translate("BatchJob", "%n failed", nullptr, int(failures.size())));
    if (!warnings.isEmpty())
        counts.append(QCoreApplication::translate("BatchJob", "%n warnings", nullptr, int(warnings.size())));
    if (skipped > 0)
        counts.append(QCoreApplication::translate("BatchJob", "%n skipped", nullptr, skipped));
    return counts.isEmpty() ? line : line + QStringLiteral("; ") + counts.join(QStringLiteral(", "));
}

BatchJob::BatchJob(JobSources &sources, QObject *parent)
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

// One run of the job: the state it keeps from the first file to the summary,
// and its phases as methods. Everything here runs on the job's thread but the
// pool's workers and the answers to password questions, which come through
// the pool.
class BatchJob::Run
{
public:
    Run(BatchJob &job, const BatchJobOptions &options)
        : m_job(job)
        , m_sources(job.m_sources)
        , m_options(options)
    {}

    // Stamps the listed files and tells how it went.
    BatchJobSummary stampAll(const QString &recordPath);

private:
    struct Running
    {
        quint64 id;
        QString source;
        QString output;
        JobOutputs::Target::Kind target;
        qint64 memory; // estimated
        std::optional<BatesCounter::Share> bates;
    };
    // The row taken next, once its memory is estimated; it waits while the
    // files in progress and it would pass the memory budget.
    struct Next
    {
        SourceItem item;
        qint64 memory;
    };
    // A protected file waiting for the answer to its password question, with
    // the reason it fails with when none comes.
    struct Asked
    {
        Task task;
        Running file;
        QString failure;
    };
    // A file whose pages are counted for its Bates numbers: the listed
    // file, and for one of this job's part what it was decided to become.
    // A protected one is counted once its password question is answered,
    // and no file is taken meanwhile, as their numbers follow from its count.
    struct Counted
    {
        int row;
        Next next;
        std::optional<OutputNaming::Decision> decision; // unset: another part's file
        PageSelection pageRange;
        QString failure; // of the last count
    };

    bool prepare(const QString &recordPath);
    void readFirstAhead();
    void resolveOptions();
    void sendAnswered();
    void takeFiles();
    std::optional<Next> takeNext();
    void stopTaking();
    bool decideOtherPart(const SourceItem &item);
    void refuse(const OutputNaming::Decision &decision);
    void clearEarlierMarks();
    void startFile(const Next &next);
    void count(Counted counted, const QByteArray &password);
    void afterCounting(const Counted &counted, const std::optional<BatesCounter::Share> &share,
                       const QByteArray &password);
    void askCountPassword(Counted counted, bool wrongBefore);
    void writeFile(int row, Running file, const OutputNaming::Decision &decision,
                   const Result<PageSelection> &pageRange, const QString &countFailure,
                   const QByteArray &password = {});
    Task taskFor(int row, const Running &file, const PageSelection &pageRange, const QByteArray &password);
    OutputNaming::Decision decideOutput(const QString &source);
    Result<PageSelection> pageRange() const;
    void send(Task task, const Running &file);
    void finish(int row, const Running &file, const QString &failure, const QString &warning = {}, int pages = 0);
    void awaitOutcome();
    void giveUpQuestions();
    void takeAnswer(const Outcome &answer);
    void endFile(const Outcome &outcome);
    void askPassword(int row, Task task, const Running &file, const QString &failure);
    void ask(int row, const QString &source, bool wrongBefore);
    BatchJobSummary summarize();

    BatchJob &m_job;
    JobSources &m_sources;
    const BatchJobOptions &m_options;
    BatchJobSummary m_summary;

    // What the job makes and resolves before its first file.
    std::optional<StampFiles> m_files;
    qint64 m_memoryLimit = 0;
    int m_firstRow = 0;
    std::optional<SourceItem> m_first;
    ReadSource m_firstSource;
    // The job's own copy of the values: the editor and the previews cannot change it.
    std::optional<DecodedTemplate> m_stamp;
    bool m_keepSignatures = false;
    JobOutputs::Existing m_existing{};
    // Counting pages costs a reading of every file: done for a text that needs it only.
    std::optional<BatesCounter> m_bates;
    int m_workers = 0;
    qint64 m_budget = 0;

    std::map<int, Running> m_running;
    qint64 m_memoryRunning = 0;
    // Made after what it stamps with, destroyed before it.
    std::optional<WorkerPool> m_pool;
    std::map<int, BatchJobFailure> m_failures;
    std::map<int, BatchJobFailure> m_warnings;
    std::map<int, BatesLogEntry> m_batesLog;
    int m_lastTaken = -1;
    // Every listed file is identified once; files added meanwhile when reached.
    JobOutputs m_outputs;
    std::optional<Next> m_next;
    bool m_taking = true;
    bool m_marksCleared = false;
    // The list only grows while the job holds it, so walking it by position
    // skips nothing.
    int m_row = 0;
    // The tasks handed to the workers, kept for a file that is run again
    // with a password.
    std::map<int, Task> m_sent;
    std::map<int, Asked> m_asking;
    std::optional<Counted> m_counting;
    // Protected files answered with a password, to run again first.
    std::deque<std::pair<Task, Running>> m_answered;
};

BatchJobSummary BatchJob::Run::stampAll(const QString &recordPath)
{
    if (!prepare(recordPath))
        return m_summary;
    for (;;) {
        sendAnswered();
        takeFiles();
        if (m_running.empty() && m_asking.empty() && m_answered.empty() && !m_counting)
            break;
        awaitOutcome();
    }
    return summarize();
}

// False, with the job's failure in the summary, when no file can be stamped.
bool BatchJob::Run::prepare(const QString &recordPath)
{
    // The job's scratch files are its own: another job of this process never touches them.
    Result<StampFiles> files = StampFiles::create();
    if (!files) {
        m_summary.jobFailure = files.reason();
        return false;
    }
    m_files.emplace(std::move(files).value());
    // Not a file too large to be stamped.
    m_memoryLimit = memoryLimitFor(m_options);
    readFirstAhead();
    Result<DecodedTemplate> stamp = StampGeneration::makeStampDocuments(recordPath, *m_files);
    if (!stamp) {
        m_summary.jobFailure = stamp.reason();
        return false;
    }
    m_stamp.emplace(std::move(stamp).value());
    resolveOptions();
    m_pool.emplace(m_workers, *m_stamp, *m_files, m_options.isolated ? std::optional(m_memoryLimit) : std::nullopt);
    return true;
}

// The first file is read while the stamp documents are drawn: a job of one
// file waits for nothing but its own work.
void BatchJob::Run::readFirstAhead()
{
    m_firstRow = m_options.shard ? m_options.shard->index - 1 : 0;
    m_first = m_sources.itemAt(m_firstRow);
    // Not for a stamping process, which reads its files itself.
    if (m_first && !m_options.replaceStamps && !m_options.isolated
        && MemoryEstimate::of(m_first->path) <= m_memoryLimit)
        m_firstSource = std::make_shared<std::future<Result<std::unique_ptr<SourcePdf>>>>(
            std::async(std::launch::async, [path = m_first->path] { return SourcePdf::open(path); }));
}

void BatchJob::Run::resolveOptions()
{
    if (m_options.removable)
        m_stamp->setRemovable(true);
    m_keepSignatures = m_options.keepSignatures ? *m_options.keepSignatures
                                                : Settings::shared().intValue(Preference::keepSignatures) != 0;
    m_existing = m_options.existing ? *m_options.existing : JobOutputs::existingFromSettings();
    if (m_stamp->hasBatesNumber())
        m_bates.emplace(m_options.bates ? *m_options.bates : BatesNumbering::fromSettings());
    m_workers = workersFor(m_options);
    m_budget = memoryBudgetFor(m_options);
}

void BatchJob::Run::sendAnswered()
{
    while (!m_answered.empty() && int(m_running.size()) < m_workers) {
        send(std::move(m_answered.front().first), m_answered.front().second);
        m_answered.pop_front();
    }
}

// The count is read again whenever a worker is free: files added meanwhile
// are taken too.
void BatchJob::Run::takeFiles()
{
    while (m_taking && !m_counting && int(m_running.size()) < m_workers) {
        const std::optional<Next> next = takeNext();
        if (!next)
            break;
        startFile(*next);
    }
}

// The next file of this job's part that fits the memory budget; none when
// the job stops taking files, the list is done or the budget is spent.
std::optional<BatchJob::Run::Next> BatchJob::Run::takeNext()
{
    for (;;) {
        if (m_job.m_stopRequested) {
            stopTaking();
            return std::nullopt;
        }
        if (m_next)
            break;
        const std::optional<SourceItem> item = m_sources.itemAt(m_row);
        if (!item)
            return std::nullopt;
        if (!m_options.shard || m_options.shard->takes(m_row)) {
            m_next = Next{*item, MemoryEstimate::of(item->path)};
            break;
        }
        ++m_row;
        // Not on while another part's file waits to be counted.
        if (!decideOtherPart(*item) || m_counting)
            return std::nullopt;
    }
    // A file beyond the memory there is fails at once.
    if (!m_running.empty() && m_memoryRunning + m_next->memory > m_budget && m_next->memory <= m_memoryLimit)
        return std::nullopt;
    return std::exchange(m_next, std::nullopt);
}

void BatchJob::Run::stopTaking()
{
    const int count = m_sources.fileCount();
    m_summary.stopped =
        m_options.shard ? m_options.shard->filesOf(count) > m_options.shard->filesOf(m_row) : m_row < count;
    m_taking = false;
    clearEarlierMarks();
}

// Another part's file, decided as that part decides it: for the outputs it
// owns and the numbers of the files after it. False when it ends the job.
bool BatchJob::Run::decideOtherPart(const SourceItem &item)
{
    const OutputNaming::Decision decision = decideOutput(item.path);
    if (decision.verdict == OutputNaming::Decision::Refused) {
        refuse(decision);
        return false;
    }
    if (const Result<PageSelection> range = pageRange();
        m_bates && range && decision.verdict == OutputNaming::Decision::Write)
        count(Counted{m_row - 1, Next{item, 0}, std::nullopt, *range, QString()}, QByteArray());
    return true;
}

void BatchJob::Run::refuse(const OutputNaming::Decision &decision)
{
    m_summary.refusal = Alert::notice(QCoreApplication::translate("BatchJob", "Stamp"), decision.message);
    m_taking = false;
}

// The job takes every listed file: marks of earlier jobs would hide which
// ones this job did not reach. A job refused or failed before its first file
// leaves them, so the list still shows what the last job did.
void BatchJob::Run::clearEarlierMarks()
{
    if (!std::exchange(m_marksCleared, true))
        m_sources.clearMarks();
}

void BatchJob::Run::startFile(const Next &next)
{
    const int taken = m_row++;
    const QString source = next.item.path;
    Q_EMIT m_job.fileStarted(taken, m_sources.fileCount(), source);
    m_lastTaken = taken;
    m_summary.revealPath.clear();

    const OutputNaming::Decision decision = decideOutput(source);
    if (decision.verdict == OutputNaming::Decision::Refused) {
        refuse(decision);
        return;
    }
    clearEarlierMarks();
    const bool decidedToWrite = decision.verdict == OutputNaming::Decision::Write;
    const Result<PageSelection> range = pageRange();
    // Numbers go to the files the list decides to write, whatever becomes of
    // them later, as another part of the job counts them. What is on disk or
    // what this machine can do is no part of it: a file skipped or failed
    // from here on leaves its numbers unused, so a run that skips the copies
    // of an interrupted one numbers the others as that run did.
    const Running file{next.item.id, source, decision.output, JobOutputs::Target::NewFile, next.memory, {}};
    if (m_bates && range && decidedToWrite)
        count(Counted{taken, next, decision, *range, QString()}, QByteArray());
    else if (decidedToWrite)
        writeFile(taken, file, decision, range, QString());
    else
        finish(taken, file, decision.message);
}

// The file's pages counted with password, the one it is then stamped with;
// a protected file's password is asked for first.
void BatchJob::Run::count(Counted counted, const QByteArray &password)
{
    const Result<BatesCounter::Share> share = m_bates->take(counted.next.item.path, counted.pageRange, password);
    if (share) {
        afterCounting(counted, *share, password);
        return;
    }
    counted.failure = share.reason();
    if (share.failure().kind == Failure::Kind::PasswordNeeded && m_options.askPassword)
        askCountPassword(std::move(counted), !password.isEmpty());
    else
        afterCounting(counted, std::nullopt, password);
}

// A file counted, or given up with no numbers of its own (share unset):
// one of this part is then written, or fails with the reason of its count.
void BatchJob::Run::afterCounting(const Counted &counted, const std::optional<BatesCounter::Share> &share,
                                  const QByteArray &password)
{
    if (!counted.decision)
        return;
    if (share)
        Q_EMIT m_job.batesTaken(counted.row, share->numbers.from(share->pages).start);
    const Running file{counted.next.item.id,        counted.next.item.path, counted.decision->output,
                       JobOutputs::Target::NewFile, counted.next.memory,    share};
    writeFile(counted.row, file, *counted.decision, counted.pageRange, share ? QString() : counted.failure, password);
}

void BatchJob::Run::askCountPassword(Counted counted, bool wrongBefore)
{
    const int row = counted.row;
    const QString source = counted.next.item.path;
    m_counting.emplace(std::move(counted));
    ask(row, source, wrongBefore);
}

// A file the list decided to write: stamped, unless what is on disk or what
// this machine can do stands in its way.
void BatchJob::Run::writeFile(int row, Running file, const OutputNaming::Decision &decision,
                              const Result<PageSelection> &pageRange, const QString &countFailure,
                              const QByteArray &password)
{
    const JobOutputs::Target target = m_outputs.target(file.source, decision, m_existing);
    if (target.kind == JobOutputs::Target::Skipped) {
        ++m_summary.skipped;
        Q_EMIT m_job.fileSkipped(row, file.source, decision.output);
        return;
    }
    file.output = target.path;
    file.target = target.kind;
    if (file.memory > m_memoryLimit)
        finish(row, file, MemoryEstimate::tooLargeReason(file.memory, m_memoryLimit));
    // A stored page list that cannot be read fails the file, with its reason.
    else if (!pageRange)
        finish(row, file, pageRange.reason());
    else if (!countFailure.isEmpty())
        finish(row, file, countFailure);
    else
        send(taskFor(row, file, *pageRange, password), file);
}

Task BatchJob::Run::taskFor(int row, const Running &file, const PageSelection &pageRange, const QByteArray &password)
{
    // The cores are shared among the files that can run at once, not all
    // taken by each: one file alone gets them all.
    const int pageThreads =
        std::max(1, QThread::idealThreadCount() / std::clamp(m_sources.fileCount() - row, 1, m_workers));
    // The file read ahead was opened without a password.
    const bool readAhead = row == m_firstRow && m_first && file.source == m_first->path && password.isEmpty();
    FileTask task{file.source,      file.output,
                  pageRange,        m_options.replaceStamps,
                  m_keepSignatures, file.bates ? file.bates->numbers : BatesNumbering(),
                  pageThreads,      password};
    // Each of the files that can run at once may repair damaged content
    // within its share of the budget: a job of many such files stays within
    // it, one file alone has it all.
    task.repairLimit = m_budget / std::clamp(m_sources.fileCount(), 1, m_workers);
    return Task{row, std::move(task), readAhead ? std::move(m_firstSource) : ReadSource()};
}

// The preferences are read afresh for every file, and the files listed since
// the last one are identified first. No two files of the job decided to be
// written share an output, nor is one's output another's source: those in
// progress never wait for each other.
OutputNaming::Decision BatchJob::Run::decideOutput(const QString &source)
{
    const OutputSettings settings =
        m_options.outputSettings ? *m_options.outputSettings : OutputSettings::fromSettings();
    m_outputs.list(m_sources.paths(m_outputs.count()), settings);
    return m_outputs.decide(source, settings);
}

Result<PageSelection> BatchJob::Run::pageRange() const
{
    return m_options.pageRange ? Result<PageSelection>(*m_options.pageRange) : PageSelection::fromSettings();
}

void BatchJob::Run::send(Task task, const Running &file)
{
    m_memoryRunning += file.memory;
    m_running.emplace(task.row, file);
    Task kept = task;
    kept.readAhead.reset();
    m_sent.insert_or_assign(task.row, std::move(kept));
    m_pool->run(std::move(task));
}

void BatchJob::Run::finish(int row, const Running &file, const QString &failure, const QString &warning, int pages)
{
    if (!warning.isEmpty()) {
        m_warnings[row] = {file.source, warning};
        Q_EMIT m_job.fileWarned(row, file.source, warning);
    }
    if (failure.isEmpty()) {
        ++m_summary.written;
        m_summary.replaced += file.target == JobOutputs::Target::Replaces;
        m_summary.keptBoth += file.target == JobOutputs::Target::KeptBoth;
        if (row == m_lastTaken)
            m_summary.revealPath = file.output;
        const QString folder = QFileInfo(file.output).absolutePath();
        m_summary.outputFolders.insert(folder);
        m_summary.besideSources = m_summary.besideSources && folder == QFileInfo(file.source).absolutePath();
        if (file.bates && file.bates->pages > 0)
            m_batesLog[row] = {file.source, file.output, file.bates->first(), file.bates->last()};
        m_sources.mark(file.id, SourceItem::Processed, QString(), file.output);
    } else {
        m_failures[row] = {file.source, failure};
        m_sources.mark(file.id, SourceItem::Failed, failure);
    }
    Q_EMIT m_job.fileFinished(row, file.source, file.output, failure, pages);
}

void BatchJob::Run::awaitOutcome()
{
    // While a question is out, the job looks at its stop request now and
    // then: nobody may answer once it is to stop (the window closes).
    using namespace std::chrono_literals;
    const bool questionOut = !m_asking.empty() || m_counting;
    const std::optional<Outcome> arrived = m_pool->next(questionOut ? std::optional(100ms) : std::nullopt);
    if (!arrived) {
        if (m_job.m_stopRequested)
            giveUpQuestions();
    } else if (arrived->answered) {
        takeAnswer(*arrived);
    } else {
        endFile(*arrived);
    }
}

void BatchJob::Run::giveUpQuestions()
{
    for (const auto &[askedRow, asked] : m_asking)
        finish(askedRow, asked.file, asked.failure);
    m_asking.clear();
    if (m_counting)
        afterCounting(*std::exchange(m_counting, std::nullopt), std::nullopt, QByteArray());
}

void BatchJob::Run::takeAnswer(const Outcome &answer)
{
    if (m_counting && m_counting->row == answer.row) {
        Counted counting = *std::exchange(m_counting, std::nullopt);
        if (answer.password)
            count(std::move(counting), *answer.password);
        else
            afterCounting(counting, std::nullopt, QByteArray());
        return;
    }
    const auto found = m_asking.find(answer.row);
    // One the job gave up when it was stopped.
    if (found == m_asking.end())
        return;
    Asked asked = std::move(found->second);
    m_asking.erase(found);
    if (answer.password) {
        asked.task.file.password = *answer.password;
        m_answered.emplace_back(std::move(asked.task), std::move(asked.file));
    } else {
        finish(answer.row, asked.file, asked.failure);
    }
}

void BatchJob::Run::endFile(const Outcome &outcome)
{
    const auto done = m_running.find(outcome.row);
    m_memoryRunning -= done->second.memory;
    const Running file = std::move(done->second);
    m_running.erase(done);
    Task task = std::move(m_sent.extract(outcome.row).mapped());
    if (outcome.passwordNeeded && m_options.askPassword)
        askPassword(outcome.row, std::move(task), file, outcome.failure);
    else
        finish(outcome.row, file, outcome.failure, outcome.warning, outcome.pages);
}

void BatchJob::Run::askPassword(int row, Task task, const Running &file, const QString &failure)
{
    const bool wrongBefore = !task.file.password.isEmpty();
    m_asking.emplace(row, Asked{std::move(task), file, failure});
    ask(row, file.source, wrongBefore);
}

// The answer comes back through the pool, as the file's outcome does.
void BatchJob::Run::ask(int row, const QString &source, bool wrongBefore)
{
    m_options.askPassword(source, wrongBefore, [answers = m_pool->answers(), row](std::optional<QByteArray> password) {
        Outcome answer;
        answer.row = row;
        answer.answered = true;
        answer.password = std::move(password);
        answers->post(std::move(answer));
    });
}

BatchJobSummary BatchJob::Run::summarize()
{
    for (auto &[failedRow, failure] : m_failures)
        m_summary.failures.append(std::move(failure));
    for (auto &[warnedRow, warning] : m_warnings)
        m_summary.warnings.append(std::move(warning));
    for (auto &[loggedRow, entry] : m_batesLog)
        m_summary.batesLog.append(std::move(entry));
    return m_summary;
}

BatchJobSummary BatchJob::process(const QString &recordPath, const BatchJobOptions &options)
{
    // A termination signal stops the job as the Stop command does; the
    // scratch files go once its workers are done with them.
    const PrivateTempFolder::StopOnTermination stopOnTermination([this] { requestStop(); });
    // Its workers and scratch files outlive the finished signal, as they did the job.
    Run run(*this, options);
    const BatchJobSummary summary = run.stampAll(recordPath);
    // A file added from here on waits for the next job.
    m_sources.unlockForJob();
    m_processing = false;
    Q_EMIT finished(summary);
    return summary;
}

// Compiled here, not with the other classes' meta-objects, so that linking
// this class brings in only what it uses.
#include "moc_BatchJob.cpp"
