#include "batch/WorkerPool.h"

#include <QSet>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Where tasks wait for each other. A pool that runs them one after the other
// lets the first give up instead of waiting for ever.
class Meeting
{
public:
    explicit Meeting(int expected)
        : m_missing(expected)
    {}

    // True when every expected task came while this one waited.
    bool arriveAndWait()
    {
        using namespace std::chrono_literals;
        std::unique_lock lock(m_mutex);
        if (--m_missing == 0)
            m_allThere.notify_all();
        return m_allThere.wait_for(lock, 20s, [this] { return m_missing <= 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_allThere;
    int m_missing;
};

} // namespace

class TestWorkerPool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsTasksAtOnce_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("two threads") << 2;
        QTest::newRow("more threads than tasks") << 4;
    }

    void runsTasksAtOnce()
    {
        QFETCH(int, size);
        Meeting meeting(2);
        WorkerPool<int, bool> pool(size, [&meeting](int) {
            return [&meeting](int) {
                return meeting.arriveAndWait();
            };
        });
        pool.run(1);
        pool.run(2);
        QVERIFY(*pool.next());
        QVERIFY(*pool.next());
    }

    // Each thread makes its work once, on itself, and keeps it for its tasks.
    void makesWorkOncePerThread()
    {
        Meeting meeting(2);
        std::mutex mutex;
        QSet<int> indexes;
        WorkerPool<int, bool> pool(2, [&](int index) {
            {
                std::lock_guard lock(mutex);
                indexes.insert(index);
            }
            return [&meeting, madeOn = std::this_thread::get_id()](int task) {
                // The first two meet, so that both threads are started.
                if (task < 2)
                    meeting.arriveAndWait();
                return madeOn == std::this_thread::get_id();
            };
        });
        constexpr int tasks = 6;
        for (int task = 0; task < tasks; ++task)
            pool.run(task);
        for (int task = 0; task < tasks; ++task)
            QVERIFY(*pool.next());
        QCOMPARE(indexes, (QSet<int>{0, 1}));
    }

    // Outcomes posted from outside come through next() with the workers'.
    void takesPostedOutcomes()
    {
        WorkerPool<int, int> pool(1, [](int) {
            return [](int task) {
                return task * 10;
            };
        });
        std::thread poster([mailbox = pool.mailbox()] { mailbox->post(-1); });
        poster.join();
        QCOMPARE(*pool.next(), -1);
        pool.run(4);
        QCOMPARE(*pool.next(), 40);
        using namespace std::chrono_literals;
        QVERIFY(!pool.next(1ms));
    }

    // A mailbox kept beyond the pool takes posts without harm.
    void dropsPostsAfterThePool()
    {
        std::shared_ptr<WorkerPool<int, int>::Mailbox> mailbox;
        {
            WorkerPool<int, int> pool(1, [](int) {
                return [](int task) {
                    return task;
                };
            });
            mailbox = pool.mailbox();
        }
        mailbox->post(1);
    }
};

QTEST_GUILESS_MAIN(TestWorkerPool)
#include "tst_workerpool.moc"
