#include "batch/JobScheduler.h"

#include "batch/JobSources.h"
#include "batch/MemoryEstimate.h"
#include "batch/StampWorker.h"
#include "batch/StampingProcess.h"
#include "platform/MemoryLimit.h"
#include "platform/Settings.h"
#include "stamp/document/StampDrawing.h"
#include "stamp/source/SourcePdf.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>
#include <utility>

namespace {

using JobEvents::FileEnded;
using JobEvents::Task;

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

BatchJobSummary JobScheduler::stampAll(const QString &recordPath)
{
    if (!prepare(recordPath))
        return m_summary;
    for (;;) {
        resendAnswered();
        admitFiles();
        if (m_running.empty() && m_committing.empty() && m_asking.empty() && m_answered.empty() && !m_counting)
            break;
        prepareNext();
        awaitEvent();
    }
    return summarize();
}

// False, with the job's failure in the summary, when no file can be stamped.
bool JobScheduler::prepare(const QString &recordPath)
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
    std::jthread startingAhead = startProcessesAhead();
    Result<DecodedTemplate> stamp =
        StampGeneration::makeStampDocuments(recordPath, *m_files, StampCache(), m_options.fontsIdentity);
    if (!stamp) {
        m_summary.jobFailure = stamp.reason();
        return false;
    }
    m_stamp.emplace(std::move(stamp).value());
    // The workers take the processes once all are started.
    if (startingAhead.joinable())
        startingAhead.join();
    resolveOptions();
    m_pool.emplace(m_workers, [this](int index) {
        std::unique_ptr<StampingProcess> process;
        if (index < int(m_processesAhead.size()))
            process = std::move(m_processesAhead[index]);
        else if (m_options.isolated)
            process = std::make_unique<StampingProcess>(m_memoryLimit);
        return [worker = std::make_shared<StampWorker>(*m_stamp, *m_files, index, std::move(process))](Task task) {
            return JobEvent(worker->stamp(task));
        };
    });
    m_committer.emplace(
        m_workers,
        [mailbox = m_pool->mailbox()](int row, Done published) {
            mailbox->post(OutputCommitted{row, published ? QString() : published.reason()});
        },
        m_options.publishOutput);
    return true;
}

// The first file is read while the stamp documents are drawn: a job of one
// file waits for nothing but its own work.
void JobScheduler::readFirstAhead()
{
    m_firstRow = m_options.shard ? m_options.shard->index - 1 : 0;
    m_first = m_sources.itemAt(m_firstRow);
    // Not for a stamping process, which reads its files itself.
    if (m_first && !m_options.replaceStamps && !m_options.isolated
        && MemoryEstimate::of(m_first->path) <= m_memoryLimit)
        m_firstSource = std::make_shared<std::future<Result<std::unique_ptr<SourcePdf>>>>(
            std::async(std::launch::async, [path = m_first->path] { return SourcePdf::open(path); }));
}

// An isolated job's stamping processes load while its stamp documents are
// drawn, one for each worker its files can keep busy; each is handed the job
// with its first file. They are started on the thread returned, as each start
// holds up the thread that starts it.
std::jthread JobScheduler::startProcessesAhead()
{
    if (!m_options.isolated)
        return {};
    const int processes = std::min(workersFor(m_options), std::max(1, m_sources.fileCount()));
    for (int index = 0; index < processes; ++index)
        m_processesAhead.push_back(std::make_unique<StampingProcess>(m_memoryLimit));
    return std::jthread([this] {
        for (const std::unique_ptr<StampingProcess> &process : m_processesAhead)
            process->startAhead();
    });
}

void JobScheduler::resolveOptions()
{
    if (m_options.removable)
        m_stamp->setRemovable(true);
    m_keepSignatures = m_options.keepSignatures ? *m_options.keepSignatures
                                                : Settings::shared().intValue(Preference::keepSignatures) != 0;
    m_existing = m_options.existing ? *m_options.existing : JobOutputs::existingFromSettings();
    if (m_stamp->hasBatesNumber())
        m_bates.emplace(m_options.bates ? *m_options.bates : BatesNumbering::fromSettings());
    m_workers = workersFor(m_options);
    m_cores = QThread::idealThreadCount();
    m_budget = memoryBudgetFor(m_options);
}

void JobScheduler::resendAnswered()
{
    while (!m_answered.empty() && workerFree()) {
        send(std::move(m_answered.front().first), m_answered.front().second);
        m_answered.pop_front();
    }
}

// Workers that prepare outputs faster than the disk takes them wait for it,
// rather than heap up temporary files.
bool JobScheduler::workerFree() const
{
    const int committing = int(m_committing.size());
    if (!m_options.stampWhileCommitting)
        return int(m_running.size()) + committing < m_workers;
    return int(m_running.size()) < m_workers && committing <= m_workers;
}

// The count is read again whenever a worker is free: files added meanwhile
// are taken too.
void JobScheduler::admitFiles()
{
    while (m_taking && !m_counting && workerFree()) {
        const std::optional<Next> next = admitNext();
        if (!next)
            break;
        startFile(*next);
    }
}

// The next file of this job's part that fits the memory budget; none when
// the job stops taking files, the list is done or the budget is spent.
std::optional<JobScheduler::Next> JobScheduler::admitNext()
{
    if (!findNext())
        return std::nullopt;
    // A file beyond the memory there is fails at once; one beyond the budget
    // waits for the others' outputs too.
    if ((!m_running.empty() || !m_committing.empty()) && m_memoryRunning + m_next->memory > m_budget
        && m_next->memory <= m_memoryLimit)
        return std::nullopt;
    return std::exchange(m_next, std::nullopt);
}

// The next file of this job's part, estimated, in m_next; false when the job
// stops taking files or the list is done.
bool JobScheduler::findNext()
{
    for (;;) {
        if (m_stopRequested) {
            stopTaking();
            return false;
        }
        if (m_next)
            return true;
        const std::optional<SourceItem> item = m_sources.itemAt(m_row);
        if (!item)
            return false;
        if (!m_options.shard || m_options.shard->takes(m_row)) {
            m_next = Next{*item, MemoryEstimate::of(item->path)};
            return true;
        }
        ++m_row;
        // Not on while another part's file waits to be counted.
        if (!decideOtherPart(*item) || m_counting)
            return false;
    }
}

// While the workers are busy, the job's thread gets the next file ready for
// its turn: its estimate, and what the decision of its output learns from the
// disk. So one worker does not wait for it from file to file. What is at the
// output is looked at again when the file's turn comes (JobOutputs::decide).
void JobScheduler::prepareNext()
{
    if (!m_taking || m_counting || m_decidedAhead || !findNext())
        return;
    const OutputSettings settings = outputSettings();
    m_outputs.list(m_sources.paths(m_outputs.count()), settings);
    m_decidedAhead = DecidedAhead{m_row, m_outputs.propose(m_next->item.path, settings)};
}

void JobScheduler::stopTaking()
{
    const int count = m_sources.fileCount();
    m_summary.stopped =
        m_options.shard ? m_options.shard->filesOf(count) > m_options.shard->filesOf(m_row) : m_row < count;
    m_taking = false;
    clearEarlierMarks();
}

// Another part's file, decided as that part decides it: for the outputs it
// owns and the numbers of the files after it. False when it ends the job.
bool JobScheduler::decideOtherPart(const SourceItem &item)
{
    const OutputNaming::Decision decision = decideOutput(m_row - 1, item.path);
    if (decision.verdict == OutputNaming::Decision::Refused) {
        refuse(decision);
        return false;
    }
    if (const Result<PageSelection> range = pageRange();
        m_bates && range && decision.verdict == OutputNaming::Decision::Write)
        count(Counted{m_row - 1, Next{item, 0}, std::nullopt, *range, QString()}, QByteArray());
    return true;
}

void JobScheduler::refuse(const OutputNaming::Decision &decision)
{
    m_summary.refusal = Alert::notice(QCoreApplication::translate("BatchJob", "Stamp"), decision.message);
    m_taking = false;
}

// The job takes every listed file: marks of earlier jobs would hide which
// ones this job did not reach. A job refused or failed before its first file
// leaves them, so the list still shows what the last job did.
void JobScheduler::clearEarlierMarks()
{
    if (!std::exchange(m_marksCleared, true))
        m_sources.clearMarks();
}

void JobScheduler::startFile(const Next &next)
{
    const int taken = m_row++;
    const QString source = next.item.path;
    Q_EMIT m_job.fileStarted(taken, m_sources.fileCount(), source);
    m_lastTaken = taken;
    m_summary.revealPath.clear();

    const OutputNaming::Decision decision = decideOutput(taken, source);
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
void JobScheduler::count(Counted counted, const QByteArray &password)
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
void JobScheduler::afterCounting(const Counted &counted, const std::optional<BatesCounter::Share> &share,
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

void JobScheduler::askCountPassword(Counted counted, bool wrongBefore)
{
    const int row = counted.row;
    const QString source = counted.next.item.path;
    m_counting.emplace(std::move(counted));
    ask(row, source, wrongBefore);
}

// A file the list decided to write: stamped, unless what is on disk or what
// this machine can do stands in its way.
void JobScheduler::writeFile(int row, Running file, const OutputNaming::Decision &decision,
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

JobScheduler::Task JobScheduler::taskFor(int row, const Running &file, const PageSelection &pageRange,
                                         const QByteArray &password)
{
    // The cores are shared among the files that can run at once, not all
    // taken by each: one file alone gets them all.
    const int pageThreads = std::max(1, m_cores / std::clamp(m_sources.fileCount() - row, 1, m_workers));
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
// progress never wait for each other. What was learnt ahead for the row is
// taken where it still holds.
OutputNaming::Decision JobScheduler::decideOutput(int row, const QString &source)
{
    const OutputSettings settings = outputSettings();
    m_outputs.list(m_sources.paths(m_outputs.count()), settings);
    const std::optional<DecidedAhead> ahead = std::exchange(m_decidedAhead, std::nullopt);
    if (ahead && ahead->row == row && ahead->proposal.source == source)
        return m_outputs.decide(ahead->proposal, settings);
    return m_outputs.decide(source, settings);
}

OutputSettings JobScheduler::outputSettings() const
{
    return m_options.outputSettings ? *m_options.outputSettings : OutputSettings::fromSettings();
}

Result<PageSelection> JobScheduler::pageRange() const
{
    return m_options.pageRange ? Result<PageSelection>(*m_options.pageRange) : PageSelection::fromSettings();
}

void JobScheduler::send(Task task, const Running &file)
{
    m_memoryRunning += file.memory;
    m_running.emplace(task.row, file);
    Task kept = task;
    kept.readAhead.reset();
    m_sent.insert_or_assign(task.row, std::move(kept));
    m_pool->run(std::move(task));
}

void JobScheduler::finish(int row, const Running &file, const QString &failure, const QString &warning, int pages)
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

void JobScheduler::awaitEvent()
{
    // While a question is out, the job looks at its stop request now and
    // then: nobody may answer once it is to stop (the window closes).
    using namespace std::chrono_literals;
    const bool questionOut = !m_asking.empty() || m_counting;
    std::optional<JobEvent> arrived = m_pool->next(questionOut ? std::optional(100ms) : std::nullopt);
    if (!arrived) {
        if (m_stopRequested)
            giveUpQuestions();
    } else if (const auto *answer = std::get_if<PasswordAnswered>(&*arrived)) {
        takeAnswer(*answer);
    } else if (const auto *committed = std::get_if<OutputCommitted>(&*arrived)) {
        takeCommit(*committed);
    } else {
        takeFileEnd(std::get<FileEnded>(*arrived));
    }
}

void JobScheduler::giveUpQuestions()
{
    for (const auto &[askedRow, asked] : m_asking)
        finish(askedRow, asked.file, asked.failure);
    m_asking.clear();
    if (m_counting)
        afterCounting(*std::exchange(m_counting, std::nullopt), std::nullopt, QByteArray());
}

void JobScheduler::takeAnswer(const PasswordAnswered &answer)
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

void JobScheduler::takeFileEnd(FileEnded &ended)
{
    const auto done = m_running.find(ended.row);
    const Running file = std::move(done->second);
    m_running.erase(done);
    Task task = std::move(m_sent.extract(ended.row).mapped());
    // The worker is free for the next file; this one is written when its
    // output is in place, a stop of the job waiting for it.
    if (ended.unpublished) {
        m_committing.emplace(ended.row, Committing{file, ended.warning, ended.pages});
        m_committer->publish(ended.row, std::move(ended.unpublished));
        return;
    }
    m_memoryRunning -= file.memory;
    if (ended.passwordNeeded && m_options.askPassword)
        askPassword(ended.row, std::move(task), file, ended.failure);
    else
        finish(ended.row, file, ended.failure, ended.warning, ended.pages);
}

void JobScheduler::takeCommit(const OutputCommitted &committed)
{
    const Committing committing = std::move(m_committing.extract(committed.row).mapped());
    m_memoryRunning -= committing.file.memory;
    if (committed.failure.isEmpty())
        finish(committed.row, committing.file, QString(), committing.warning, committing.pages);
    else
        finish(committed.row, committing.file, committed.failure);
}

void JobScheduler::askPassword(int row, Task task, const Running &file, const QString &failure)
{
    const bool wrongBefore = !task.file.password.isEmpty();
    m_asking.emplace(row, Asked{std::move(task), file, failure});
    ask(row, file.source, wrongBefore);
}

// The answer comes back through the pool, as the file's outcome does.
void JobScheduler::ask(int row, const QString &source, bool wrongBefore)
{
    m_options.askPassword(source, wrongBefore, [mailbox = m_pool->mailbox(), row](std::optional<QByteArray> password) {
        mailbox->post(PasswordAnswered{row, std::move(password)});
    });
}

BatchJobSummary JobScheduler::summarize()
{
    for (auto &[failedRow, failure] : m_failures)
        m_summary.failures.append(std::move(failure));
    for (auto &[warnedRow, warning] : m_warnings)
        m_summary.warnings.append(std::move(warning));
    for (auto &[loggedRow, entry] : m_batesLog)
        m_summary.batesLog.append(std::move(entry));
    return m_summary;
}
