// The stamping process: stamps the files one worker of a job hands it, one
// at a time and as the worker would itself (see StampingProtocol.h). A
// process of its own so that a file that crashes the stamping, or takes all
// the memory its address space may have, ends this process and fails that
// file alone, never the window or the watch that runs the job.
#include "batch/StampingProtocol.h"
#include "platform/AddressSpace.h"
#include "platform/ChildSignals.h"
#include "platform/Translations.h"
#include "stamp/document/StampDrawing.h"
#include "util/Diagnostics.h"

#include <QCoreApplication>
#include <QMutex>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace StampingProtocol;

namespace {

// The engine's messages while a file is stamped, from any of its threads,
// for the job to report as its own.
QMutex diagnosticsMutex;
QStringList diagnostics;

void collect(const QString &message)
{
    const QMutexLocker locker(&diagnosticsMutex);
    diagnostics.append(message);
}

QStringList collected()
{
    const QMutexLocker locker(&diagnosticsMutex);
    return std::exchange(diagnostics, {});
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2)
        return EXIT_FAILURE;
    AddressSpace::limit(std::strtoull(argv[1], nullptr, 10), exitOutOfMemory);
    // The job ends this process by ending its input, after the file in
    // progress: a stop asked of the whole terminal or service is the job's
    // to carry out. Ignored, not blocked: nothing is left blocked for what
    // this process runs.
    ChildSignals::restore();
    for (const int signal : ChildSignals::ending)
        std::signal(signal, SIG_IGN);
    // The messages go back on the socket that came as standard output; what
    // a library prints there goes to standard error instead.
    const int answers = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return EXIT_FAILURE;
    // Qt's messages too go to the job, which writes them its own way.
    Diagnostics::setSink(collect);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) { collect(message); });

    const std::optional<QByteArray> jobMessage = readMessage(STDIN_FILENO);
    const std::optional<Job> job = jobMessage ? decodeJob(*jobMessage) : std::nullopt;
    if (!job)
        return EXIT_FAILURE;
    // A text the job drew is placed by its measures; one drawn per file
    // needs the drawing, its fonts and so a GUI application (offscreen).
    std::unique_ptr<QCoreApplication> app =
        job->drawsText() ? StampDrawing::guiApplication(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    if (!app)
        return EXIT_FAILURE;
    QCoreApplication::setApplicationName(QStringLiteral("Brindle"));
    Translations::install();
    const Result<DecodedTemplate> decoded = job->decoded();
    if (!decoded)
        return EXIT_FAILURE;
    const DecodedTemplate &stamp = *decoded;
    const StampFiles files = StampFiles::inFolder(job->folder).forWorker(job->worker);
    OpenedStamps stamps;
    // What starting and decoding the template said (a substituted font),
    // the job said when it did the same.
    collected();
    while (const std::optional<QByteArray> message = readMessage(STDIN_FILENO)) {
        const std::optional<FileTask> task = decodeTask(*message);
        if (!task)
            return EXIT_FAILURE;
        // The messages collected once the file is stamped: a braced list
        // is evaluated in order.
        if (!writeAnswer(answers, Answer{stampHere(*task, stamp, files, stamps), collected()}))
            return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
