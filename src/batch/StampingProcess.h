#pragma once

#include "batch/FileTask.h"
#include "batch/StampingProtocol.h"

#include <QString>
#include <sys/types.h>

// The stamping process of one worker of a job, or of one output preview
// (brindle-stamper, see StampingProtocol.h): started at the first file, or
// ahead of the job's stamp documents, given file after file, and started
// again for the next file after it died.
// A file that ends the process (a crash, its memory limit) fails alone, with
// the reason. Used from one thread at a time.
class StampingProcess
{
public:
    // Every process started stamps with job, within memoryLimit bytes of
    // address space.
    StampingProcess(StampingProtocol::Job job, qint64 memoryLimit);
    // One whose job is given later: it may be started ahead meanwhile.
    explicit StampingProcess(qint64 memoryLimit);
    // Ends the process once it has ended its file, and waits for it.
    ~StampingProcess();
    StampingProcess(const StampingProcess &) = delete;
    StampingProcess &operator=(const StampingProcess &) = delete;

    // Starts the process now, so that it loads while the job gets ready;
    // it is handed the job with its first file. One that cannot be started
    // is tried again then.
    void startAhead();
    // The job of every process started from here on; before the first file.
    void setJob(StampingProtocol::Job job);

    FileOutcome stamp(const FileTask &task);

private:
    // Starts the process, or says why it could not.
    Done start();
    Done handJob();
    // Waits for the process, which has ended or is ending, and answers why
    // it ended.
    QString reap();
    void close();

    StampingProtocol::Job m_job;
    const qint64 m_memoryLimit;
    pid_t m_pid = 0;
    int m_socket = -1;
    // The running process has its job.
    bool m_handedJob = false;
};
