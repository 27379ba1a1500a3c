#pragma once

#include "batch/FileTask.h"
#include "batch/JobScheduler.h"
#include "batch/StampingProcess.h"
#include "model/DecodedTemplate.h"
#include "stamp/document/StampFiles.h"

#include <memory>

// What one worker of a job keeps from file to file: its own qpdf objects and
// intermediate file, or, isolated, a stamping process of its own that may
// take processMemory bytes of address space. The workers share only the
// job's values and stamp documents, which nobody changes while they run.
// The outputs they prepare are put in place by the job's committer, while
// they go on with their next files.
class StampWorker
{
public:
    // process, when isolated: this worker's stamping process, maybe started
    // ahead, to be given the job.
    StampWorker(const DecodedTemplate &stamp, const StampFiles &files, int index,
                std::unique_ptr<StampingProcess> process);

    JobEvents::FileEnded stamp(const JobEvents::Task &task);

private:
    FileOutcome stampInProcess(const FileTask &file);

    const DecodedTemplate &m_stamp;
    const StampFiles m_files;
    OpenedStamps m_stamps;
    std::unique_ptr<StampingProcess> m_process;
};
