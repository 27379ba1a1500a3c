/*
 * Publishes queued outputs on threads started on demand. publish() queues an output under the
 * mutex, and work() takes the front one and reports its result. Outputs start in queue order but
 * may end in another, and the committed callback can run on several threads at once.
 */
#include "batch/OutputCommitter.h"

#include "stamp/output/OutputCommit.h"

#include <algorithm>

OutputCommitter::OutputCommitter(int threads, Committed committed, Publish publish)
    : m_threadsAtMost(std::max(1, threads))
    , m_committed(std::move(committed))
    , m_publish(publish ? std::move(publish) : Publish([](OutputCommit &output) { return output.publish(); }))
{}

OutputCommitter::~OutputCommitter()
{
    // Declared outside the lock's scope, so the dropped outputs are destroyed only after the mutex
    // is released and the threads have joined.
    std::deque<Pending> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        dropped.swap(m_pending);
    }
    m_added.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void OutputCommitter::publish(int row, std::unique_ptr<OutputCommit> output)
{
    std::lock_guard lock(m_mutex);
    m_pending.push_back(Pending{row, std::move(output)});
    if (m_idle == 0 && int(m_threads.size()) < m_threadsAtMost)
        m_threads.emplace_back([this] { work(); });
    else
        m_added.notify_one();
}

void OutputCommitter::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_added.wait(lock, [this] { return m_closing || !m_pending.empty(); });
        --m_idle;
        if (m_closing)
            return;
        Pending pending = std::move(m_pending.front());
        m_pending.pop_front();
        // Unlocked while the disk works, so that a slow publishing holds up neither publish() nor
        // the other threads.
        lock.unlock();
        m_committed(pending.row, m_publish(*pending.output));
        lock.lock();
    }
}
