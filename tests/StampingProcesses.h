#pragma once

#include <QList>
#include <QString>
#include <csignal>
#include <sys/types.h>

// The stamping processes a test's jobs and previews start, and a file that
// keeps one busy long enough to be killed, or takes more memory than it may
// have. A process that dies so dies as a crash would: no switch in the
// program makes it.

// A one-page PDF whose catalog names a string in an object stream that
// inflates from a few megabytes to mebibytes of spaces: qpdf decodes an
// object stream whole to read an object in it, and writing the copy reads
// every object, so the stamping takes more memory than that.
bool makeMemoryHungryPdf(const QString &path, int mebibytes);

// The processes this process started that run program (as long a name as
// the kernel keeps, 15 bytes), by their process ids.
QList<pid_t> childProcesses(const QByteArray &program);

// The stamping processes this process started, by their process ids.
QList<pid_t> stampingProcesses();

// The signals a process blocks, as /proc shows them ("SigBlk:", a mask in
// hexadecimal); empty when it is gone.
QByteArray blockedSignals(pid_t pid);

// The resident memory of a process in kB; 0 when it is gone.
qint64 residentKilobytes(pid_t pid);

// Kills this process's one stamping process with SIGKILL once it has grown
// by far more than any file but a memory-hungry one takes: it is stamping
// that file then. False when none came and grew within a minute.
bool killTheBusyStampingProcess();

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread while it lives,
// as Brindle's programs block them in every thread; the threads and
// processes it starts meanwhile inherit the mask.
class TerminationSignalsBlocked
{
public:
    TerminationSignalsBlocked();
    ~TerminationSignalsBlocked();
    TerminationSignalsBlocked(const TerminationSignalsBlocked &) = delete;
    TerminationSignalsBlocked &operator=(const TerminationSignalsBlocked &) = delete;

private:
    sigset_t m_before;
};
