#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT and SIGTERM as a request to stop, for a program that ends its work
// on its own: neither ends the process, each is told on the event loop, and
// a long task can ask whether one came meanwhile.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    // Call first thing in main, before any other thread starts: blocks both
    // signals in every thread, so they wait for this class (and the private
    // temp folder's guard leaves them alone).
    static void claim();

    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // Whether a stop was asked for, taking a signal that is waiting; tells
    // requested() the first time.
    bool isRequested();

Q_SIGNALS:
    void requested();

private:
    int m_signals = -1;
    QSocketNotifier *m_notifier = nullptr;
    bool m_requested = false;
};
