// A race in Brindle's own code, on a thread Qt started: ThreadSanitizer must
// report it under scripts/tsan.supp, or the suppressions hide races of ours
// too. Built and run in the ThreadSanitizer build only; the test passes when
// the report is printed.
#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace {

int unguardedCount = 0;

Q_NEVER_INLINE void countUnguarded()
{
    ++unguardedCount;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::unique_ptr<QThread> thread(QThread::create(countUnguarded));
    thread->start();
    countUnguarded();
    thread->wait();
    return unguardedCount == 2 ? 0 : 1;
}
