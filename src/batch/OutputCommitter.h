#pragma once

#include "util/Result.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class OutputCommit;

// Puts a job's prepared outputs in place (synced to disk and linked under
// their names) on threads of its own, so that a worker goes on with its next
// file while the disk catches up. Outputs are published in the order they
// come, on up to as many threads as the job has workers: syncs of several
// files at once cost the disk little more than one. What became of each goes
// to committed, on the thread that published it. An output is handed over
// whole and touched by one thread at a time; its file takes no events, so
// it may be published and destroyed on another thread than it was made on.
class OutputCommitter
{
public:
    using Committed = std::function<void(int row, Done published)>;
    using Publish = std::function<Done(OutputCommit &output)>;

    // publish puts an output in place; OutputCommit::publish when unset.
    OutputCommitter(int threads, Committed committed, Publish publish = nullptr);
    // Ends the publishings begun and joins the threads; outputs not begun
    // are dropped, which leaves nothing at their paths.
    ~OutputCommitter();
    OutputCommitter(const OutputCommitter &) = delete;
    OutputCommitter &operator=(const OutputCommitter &) = delete;

    // Hands the output of row over, starting a thread when all are busy.
    void publish(int row, std::unique_ptr<OutputCommit> output);

private:
    struct Pending
    {
        int row;
        std::unique_ptr<OutputCommit> output;
    };

    void work();

    const int m_threadsAtMost;
    const Committed m_committed;
    const Publish m_publish;
    std::mutex m_mutex;
    std::condition_variable m_added;
    std::deque<Pending> m_pending;
    std::vector<std::thread> m_threads;
    int m_idle = 0;
    bool m_closing = false;
};
