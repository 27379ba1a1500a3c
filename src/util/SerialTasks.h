#pragma once

#include <QThreadPool>

#include <functional>

// Work done off the main thread one task at a time, on a thread of Qt's
// pool: a task started while another runs waits its turn. Its owner's
// destructor drops the tasks still waiting and waits for the one running,
// so a task may use its owner.
//
// Qt hands a task to its thread, and tells waitForDone() it ended, under its
// own futex-based locks, which ThreadSanitizer cannot see in an uninstrumented
// Qt: the handovers are told to it here, so that it checks the tasks' own
// accesses instead of reporting every one of them.
class SerialTasks
{
public:
    SerialTasks();
    ~SerialTasks();
    SerialTasks(const SerialTasks &) = delete;
    SerialTasks &operator=(const SerialTasks &) = delete;

    void start(std::function<void()> task);

private:
    QThreadPool m_pool;
    // Where the handovers are told.
    char m_handovers = 0;
};
