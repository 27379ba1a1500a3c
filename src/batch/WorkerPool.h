#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// Threads that run tasks at once, up to size of them, and the queue of what
// they hand back. A thread is started when a task finds all of them busy, and
// makes its work once, on itself, from its index: what the work keeps (its
// own qpdf objects, a stamping process) lives and dies on that thread. Others
// may put outcomes of their own into the queue, from any thread, through the
// pool's mailbox. Which task runs when is the caller's to decide: the pool
// runs every task it is given, in the order given, as soon as a thread is free.
// Not QThreadPool: its threads have no index and no lasting state of their
// own, and a job's worker keeps its scratch file and its stamping process
// from file to file.
template <typename Task, typename Outcome> class WorkerPool
{
public:
    using Work = std::function<Outcome(Task task)>;
    using MakeWork = std::function<Work(int index)>;

    WorkerPool(int size, MakeWork makeWork)
        : m_size(size)
        , m_makeWork(std::move(makeWork))
    {}
    // Lets the threads end the tasks they were given and joins them; what
    // the mailbox gets from here on goes nowhere.
    ~WorkerPool()
    {
        m_mailbox->close();
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_taskAdded.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // Hands the task to an idle thread, starting one when all are busy.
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

    // Blocks until an outcome is there, or at most for patience when it is
    // given.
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

    // Where outcomes from outside the pool go, from any thread, as long as
    // the pool lives; held by whoever may post late.
    class Mailbox
    {
    public:
        void post(Outcome outcome)
        {
            std::lock_guard lock(m_mutex);
            if (m_pool)
                m_pool->post(std::move(outcome));
        }

    private:
        friend class WorkerPool;
        explicit Mailbox(WorkerPool *pool)
            : m_pool(pool)
        {}
        void close()
        {
            std::lock_guard lock(m_mutex);
            m_pool = nullptr;
        }
        std::mutex m_mutex;
        WorkerPool *m_pool;
    };
    const std::shared_ptr<Mailbox> &mailbox() const { return m_mailbox; }

private:
    void post(Outcome outcome)
    {
        std::lock_guard lock(m_mutex);
        m_outcomes.push_back(std::move(outcome));
        m_outcomeAdded.notify_one();
    }

    void work(int index)
    {
        Work work = m_makeWork(index);
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_taskAdded.wait(lock, [this] { return m_closing || !m_tasks.empty(); });
            --m_idle;
            if (m_tasks.empty())
                return;
            Task task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            Outcome outcome = work(std::move(task));
            lock.lock();
            m_outcomes.push_back(std::move(outcome));
            m_outcomeAdded.notify_one();
        }
    }

    const int m_size;
    const MakeWork m_makeWork;
    std::mutex m_mutex;
    std::condition_variable m_taskAdded;
    std::condition_variable m_outcomeAdded;
    std::deque<Task> m_tasks;
    std::deque<Outcome> m_outcomes;
    std::vector<std::thread> m_threads;
    int m_idle = 0;
    bool m_closing = false;
    const std::shared_ptr<Mailbox> m_mailbox{new Mailbox(this)};
};
