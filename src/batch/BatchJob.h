#pragma once

#include "batch/JobOutputs.h"
#include "batch/JobShard.h"
#include "batch/OutputCommitter.h"
#include "batch/OutputNaming.h"
#include "model/BatesNumbering.h"
#include "model/PageSelection.h"
#include "util/Alert.h"
#include "util/PasswordQuestion.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

class JobSources;
class QThread;

// Settings one run may fix instead of reading the preferences per file.
struct BatchJobOptions
{
    std::optional<OutputSettings> outputSettings;
    std::optional<PageSelection> pageRange;
    // Take Brindle's earlier stamps out of each file before stamping it.
    bool replaceStamps = false;
    // Put the stamps into a removable layer, whatever the template says.
    bool removable = false;
    // Write a signed source as an update of its bytes, so that its
    // signatures stay valid; the "keep digital signatures" preference (read
    // when the job starts) when unset.
    std::optional<bool> keepSignatures;
    // How many files are stamped at once; the "batch workers" preference
    // (read when the job starts) when unset.
    std::optional<int> workers;
    // How much memory the files in progress may take at once, by their
    // estimates (MemoryEstimate); a file estimated above it waits until it
    // can run alone. Half the memory the process may take (MemoryLimit:
    // the machine's, or its control group's limit) when unset.
    std::optional<qint64> memoryBudget;
    // Asked for the password of each protected file the job reaches; the
    // file waits for the answer while the others go on, and is asked again
    // after a wrong one. Without an answer the file fails with "password
    // required" ("wrong password" after a wrong one); so does every
    // protected file when unset.
    AskPassword askPassword;
    // Where "{BATES}" starts and how many digits it has; the "bates start"
    // and "bates digits" preferences (read when the job starts) when unset.
    std::optional<BatesNumbering> bates;
    // Stamps only this part's files, with the numbers a run over the whole
    // list gives them; every file when unset.
    std::optional<JobShard> shard;
    // A file estimated above this fails instead of being stamped; the
    // memory the process may take when unset.
    std::optional<qint64> memoryLimit;
    // What becomes of a file at an output path that this job does not
    // write (fileSkipped tells of a skipped one); the "existing output file"
    // preference (read when the job starts) when unset.
    std::optional<JobOutputs::Existing> existing;
    // Stamp in a stamping process of each worker's own (StampingProcess),
    // with memoryLimit as the most address space it may take: a file that
    // crashes the stamping or passes the limit fails alone, and the job goes
    // on. Stamped on the workers' threads when unset.
    bool isolated = false;
    // A worker stamps its next file while the output of its last one is
    // synced and put in place; unset, a file waiting for that takes up its
    // worker, as a job whose record of each file's start and end must not
    // fall behind what is on disk wants (a watch).
    bool stampWhileCommitting = true;
    // How a prepared output is put in place (OutputCommit::publish when
    // unset); a file is told written only once it is. A test holds it.
    OutputCommitter::Publish publishOutput;
    // The installed fonts (FontsIdentity::fingerprint) as the caller found
    // them moments before, choosing its application by whether the stamp
    // documents are in the stamp cache: the job keys them with the same.
    // Taken anew when empty.
    QByteArray fontsIdentity;
};

struct BatchJobFailure
{
    QString source;
    QString reason;
};

// The Bates numbers a written file carries, for the job's log.
struct BatesLogEntry
{
    QString source;
    QString output;
    QString first;
    QString last;
};

struct BatchJobSummary
{
    int written = 0;
    // Files at output paths that the job met: left alone with their sources
    // (JobOutputs::Existing::Skip), written over, or kept beside a written
    // copy with a number in its name.
    int skipped = 0;
    int replaced = 0;
    int keptBoth = 0;
    QList<BatchJobFailure> failures;
    // What the job has to say of files it wrote (a signed source, say), in
    // list order.
    QList<BatchJobFailure> warnings;
    // The alert of a job that ended at an output that would replace its
    // source. The job ends at once; the window shows it after the job.
    std::optional<Alert> refusal;
    bool stopped = false; // ended by a stop request with files left
    // Why the job could not stamp any file (its stamp documents could not be
    // made, say); empty when it could.
    QString jobFailure;
    // The last file's output when this job wrote it: the file to reveal.
    QString revealPath;
    // The folders the written copies are in, and whether each copy is in
    // its source's folder.
    QSet<QString> outputFolders;
    bool besideSources = true;
    // The written files that carry Bates numbers, in list order.
    QList<BatesLogEntry> batesLog;

    // The one alert for a job that failed or had failures; none without.
    std::optional<Alert> failureAlert() const;
    // The one notice of the warnings; none without.
    std::optional<Alert> warningAlert() const;
    // What the job did with the files it met at output paths; none when it met none.
    std::optional<Alert> existingFilesAlert() const;
    // One line of what the job did, for the window and the desktop's
    // notification: how many copies were written where, and how many files
    // failed, have warnings or were skipped; what happened when it wrote none.
    QString outcome() const;
};

// The Process command's job: makes the stamp documents of a template once,
// then writes a watermarked copy of every file of the source list, marking
// each processed or failed as it ends. Several files are stamped at once, on
// workers of their own, each taking the next listed file not yet taken; the
// output decisions, the marks and the signals stay on the job's thread, in
// list order for the decisions, so the first of two files with one output
// (JobOutputs) is written and the later fails. The job holds the list for its
// run: it only grows meanwhile, and files added during the job are taken too.
// A text with a Bates number has the pages of every file the list decides to
// write counted in list order before the file is stamped, so each file's
// numbers follow from the list alone. Each run's steps are a JobScheduler's,
// on a WorkerPool; this class starts and stops it and carries its signals.
class BatchJob : public QObject
{
    Q_OBJECT

public:
    explicit BatchJob(JobSources &sources, QObject *parent = nullptr);
    // Stops a running job after its current file and waits for it: the
    // worker never waits for the thread that destroys the job.
    ~BatchJob() override;

    // Clears the stop request, sets the processing flag, holds the list and
    // runs the job on a worker thread. False, doing nothing, while a job runs.
    bool start(const QString &recordPath, const BatchJobOptions &options = {});
    // The Stop command: no file is started any more; those in progress end.
    void requestStop() { m_stopRequested = true; }
    bool isProcessing() const { return m_processing; }
    // Blocks until the worker of the last start has ended.
    void wait();

    // The job itself, on the calling thread, holding the list for its run;
    // start() runs it on the worker.
    BatchJobSummary run(const QString &recordPath, const BatchJobOptions &options = {});

Q_SIGNALS:
    // From the job's thread, in list order; a started file always finishes.
    void fileStarted(int row, int count, const QString &source);
    // From the job's thread, before the file at row is stamped: it took the
    // Bates numbers before next.
    void batesTaken(int row, qint64 next);
    // From the job's thread, as files end (not necessarily in list order);
    // failure is empty when the output was written, pages how many of its
    // pages were stamped.
    void fileFinished(int row, const QString &source, const QString &output, const QString &failure, int pages);
    // In place of fileFinished, in list order: a file left alone because its
    // output exists.
    void fileSkipped(int row, const QString &source, const QString &output);
    // Just before fileFinished of a written file that has something to tell.
    void fileWarned(int row, const QString &source, const QString &warning);
    void finished(const BatchJobSummary &summary);

private:
    // The job, once the list is held; releases it at the end.
    BatchJobSummary process(const QString &recordPath, const BatchJobOptions &options);

    JobSources &m_sources;
    std::unique_ptr<QThread> m_worker;
    std::atomic<bool> m_processing = false;
    std::atomic<bool> m_stopRequested = false;
};
