#pragma once

#include "batch/FileTask.h"
#include "batch/StampingProtocol.h"

#include <QString>
#include <sys/types.h>

// The stamping process of one worker of a job, or of one output preview
// (brindle-stamper, see StampingProtocol.h): started at the first file,
// given file after file, and started again for the next file after it died.
// A file that ends the process (a crash, its memory limit) fails alone, with
// the reason. Used from one thread at a time.
class StampingProcess
{
public:
    // Every process started stamps with job, within memoryLimit bytes of
    // address space.
    StampingProcess(StampingProtocol::Job job, qint64 memoryLimit);
    // Ends the process once it has ended its file, and waits for it.
    ~StampingProcess();
    StampingProcess(const StampingProcess &) = delete;
    StampingProcess &operator=(const StampingProcess &) = delete;

    FileOutcome stamp(const FileTask &task);

private:
    // Starts the process and hands it the job, or says why it could not.
    Done start();
    // Waits for the process, which has ended or is ending, and answers why
    // it ended.
    QString reap();
    void close();

    const StampingProtocol::Job m_job;
    const qint64 m_memoryLimit;
    pid_t m_pid = 0;
    int m_socket = -1;
};
