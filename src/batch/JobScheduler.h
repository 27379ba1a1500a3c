#pragma once

#include "batch/BatchJob.h"
#include "batch/BatesCounter.h"
#include "batch/FileTask.h"
#include "batch/JobOutputs.h"
#include "batch/OutputCommitter.h"
#include "batch/OutputNaming.h"
#include "batch/SourceItem.h"
#include "batch/StampingProcess.h"
#include "batch/WorkerPool.h"
#include "model/DecodedTemplate.h"
#include "model/PageSelection.h"
#include "stamp/document/StampFiles.h"
#include "util/Result.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

class JobSources;
class SourcePdf;

namespace JobEvents {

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
// written or prepared, and what there is to tell of a written one.
struct FileEnded
{
    int row = 0;
    QString failure;
    QString warning;
    // It failed for want of the right password.
    bool passwordNeeded = false;
    int pages = 0; // stamped
    // Its output, verified and prepared, for the job's committer to put in
    // place; the file is written once it is.
    std::unique_ptr<OutputCommit> unpublished;
};

// A prepared output put in place, or why it could not be.
struct OutputCommitted
{
    int row = 0;
    QString failure;
};

// The answer to the password question of a file: its password, or none.
struct PasswordAnswered
{
    int row = 0;
    std::optional<QByteArray> password;
};

// What the job's thread waits for: the workers' ends of files, the
// committer's outputs put in place, and the answers to its questions, which
// come from any thread.
using JobEvent = std::variant<FileEnded, OutputCommitted, PasswordAnswered>;

} // namespace JobEvents

// One run of the batch job: the state it keeps from the first file to the
// summary, and its steps as methods. It makes the stamp documents, admits
// the listed files one by one as workers are free and the memory budget
// allows, decides each one's output in list order, counts its Bates numbers,
// hands password questions to the asker and sends the file again with the
// answer, takes each file's end, has its output put in place and marks it,
// and sums up. Everything here runs on the job's thread but the pool's
// workers and the committer; what the committer did and the answers to
// password questions come back through the pool.
class JobScheduler
{
public:
    // The signals go out through job; stopRequested is its Stop command.
    JobScheduler(BatchJob &job, JobSources &sources, const BatchJobOptions &options,
                 const std::atomic<bool> &stopRequested)
        : m_job(job)
        , m_sources(sources)
        , m_options(options)
        , m_stopRequested(stopRequested)
    {}

    // Stamps the listed files and tells how it went.
    BatchJobSummary stampAll(const QString &recordPath);

private:
    using Task = JobEvents::Task;
    using FileEnded = JobEvents::FileEnded;
    using PasswordAnswered = JobEvents::PasswordAnswered;
    using OutputCommitted = JobEvents::OutputCommitted;
    using JobEvent = JobEvents::JobEvent;
    using ReadSource = JobEvents::ReadSource;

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
    // A file whose worker is done with it, waiting for its output to be put
    // in place, with what it tells once it is.
    struct Committing
    {
        Running file;
        QString warning;
        int pages;
    };
    // A protected file waiting for the answer to its password question, with
    // the reason it fails with when none comes.
    struct Asked
    {
        Task task;
        Running file;
        QString failure;
    };
    // What the disk and the list say of the next file's output, learnt
    // while the workers were busy.
    struct DecidedAhead
    {
        int row;
        JobOutputs::Proposal proposal;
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

    // Before the first file: the stamp documents, the options, the pool.
    bool prepare(const QString &recordPath);
    void readFirstAhead();
    std::jthread startProcessesAhead();
    void resolveOptions();

    // Admitting files: answered ones first, then the next listed ones as
    // workers are free and the memory budget allows.
    void resendAnswered();
    bool workerFree() const;
    void admitFiles();
    std::optional<Next> admitNext();
    bool findNext();
    void prepareNext();
    void stopTaking();
    bool decideOtherPart(const SourceItem &item);
    void refuse(const OutputNaming::Decision &decision);
    void clearEarlierMarks();
    void startFile(const Next &next);

    // A file's Bates numbers, counted in list order before it is stamped.
    void count(Counted counted, const QByteArray &password);
    void afterCounting(const Counted &counted, const std::optional<BatesCounter::Share> &share,
                       const QByteArray &password);
    void askCountPassword(Counted counted, bool wrongBefore);

    // Handing a file to a worker, or ending it without one.
    void writeFile(int row, Running file, const OutputNaming::Decision &decision,
                   const Result<PageSelection> &pageRange, const QString &countFailure,
                   const QByteArray &password = {});
    Task taskFor(int row, const Running &file, const PageSelection &pageRange, const QByteArray &password);
    OutputNaming::Decision decideOutput(int row, const QString &source);
    OutputSettings outputSettings() const;
    Result<PageSelection> pageRange() const;
    void send(Task task, const Running &file);
    void finish(int row, const Running &file, const QString &failure, const QString &warning = {}, int pages = 0);

    // What comes back: a file's end, or the answer to a password question.
    void awaitEvent();
    void giveUpQuestions();
    void takeAnswer(const PasswordAnswered &answer);
    void takeFileEnd(FileEnded &ended);
    void takeCommit(const OutputCommitted &committed);
    void askPassword(int row, Task task, const Running &file, const QString &failure);
    void ask(int row, const QString &source, bool wrongBefore);

    BatchJobSummary summarize();

    BatchJob &m_job;
    JobSources &m_sources;
    const BatchJobOptions &m_options;
    const std::atomic<bool> &m_stopRequested;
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
    int m_cores = 1;
    qint64 m_budget = 0;

    std::map<int, Running> m_running;
    // Files whose outputs wait to be put in place: each still counts in
    // m_memoryRunning, and owns its output as a file in progress does.
    std::map<int, Committing> m_committing;
    qint64 m_memoryRunning = 0;
    // The stamping processes started ahead, each taken by the worker of its
    // index; those not taken end with the job.
    std::vector<std::unique_ptr<StampingProcess>> m_processesAhead;
    // Made after what it stamps with, destroyed before it.
    std::optional<WorkerPool<Task, JobEvent>> m_pool;
    // Posts into the pool's mailbox; destroyed first.
    std::optional<OutputCommitter> m_committer;
    std::map<int, BatchJobFailure> m_failures;
    std::map<int, BatchJobFailure> m_warnings;
    std::map<int, BatesLogEntry> m_batesLog;
    int m_lastTaken = -1;
    // Every listed file is identified once; files added meanwhile when reached.
    JobOutputs m_outputs;
    std::optional<Next> m_next;
    std::optional<DecidedAhead> m_decidedAhead;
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
