/*
 * Turns SIGINT and SIGTERM into reads from a signalfd descriptor. The notifier calls isRequested
 * from the event loop, and a busy task can call it directly; both share m_requested, so requested
 * is emitted once.
 */
#include "platform/StopSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t stopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

} // namespace

void StopSignals::claim()
{
    const sigset_t signals = stopSignals();
    // Threads started later inherit this mask. An unblocked signal would take its default action
    // instead of waiting for the descriptor.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

StopSignals::StopSignals(QObject *parent)
    : QObject(parent)
{
    const sigset_t signals = stopSignals();
    m_signals = ::signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    // Without a descriptor there is no notifier, and isRequested stays false.
    if (m_signals < 0)
        return;
    m_notifier = new QSocketNotifier(m_signals, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::isRequested);
}

StopSignals::~StopSignals()
{
    if (m_signals >= 0)
        ::close(m_signals);
}

bool StopSignals::isRequested()
{
    signalfd_siginfo received{};
    bool arrived = false;
    // Reads until nothing waits, which the non-blocking descriptor reports as an error. SIGINT and
    // SIGTERM waiting together are both taken here but make one request.
    while (m_signals >= 0 && ::read(m_signals, &received, sizeof received) == ssize_t(sizeof received))
        arrived = true;
    if (arrived && !m_requested) {
        // Set before the signal, so a listener that calls isRequested does not cause a second one.
        m_requested = true;
        Q_EMIT requested();
    }
    return m_requested;
}
