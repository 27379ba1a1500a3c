#include "util/SerialTasks.h"

#include <QRunnable>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define BRINDLE_HANDED_OVER(address) __tsan_release(address)
#define BRINDLE_TAKEN_OVER(address) __tsan_acquire(address)
#else
#define BRINDLE_HANDED_OVER(address)
#define BRINDLE_TAKEN_OVER(address)
#endif

SerialTasks::SerialTasks()
{
    m_pool.setMaxThreadCount(1);
}

SerialTasks::~SerialTasks()
{
    m_pool.clear();
    m_pool.waitForDone();
    BRINDLE_TAKEN_OVER(&m_handovers);
}

void SerialTasks::start(std::function<void()> task)
{
    // Made before the handover is told, so that the runnable itself is in it.
    QRunnable *runnable = QRunnable::create([this, task = std::move(task)]() mutable {
        BRINDLE_TAKEN_OVER(&m_handovers);
        task();
        // What the task holds goes here, inside the handover; Qt would
        // destroy it after.
        task = nullptr;
        BRINDLE_HANDED_OVER(&m_handovers);
    });
    BRINDLE_HANDED_OVER(&m_handovers);
    m_pool.start(runnable);
}
