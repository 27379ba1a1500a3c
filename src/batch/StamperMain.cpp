// The stamping process: stamps the files one worker of a job hands it, one
// at a time and as the worker would itself (see StampingProtocol.h). A
// process of its own so that a file that crashes the stamping, or takes all
// the memory its address space may have, ends this process and fails that
// file alone, never the window or the watch that runs the job.
#include "batch/StampingProtocol.h"
#include "platform/AddressSpace.h"
#include "platform/Translations.h"

#include <QGuiApplication>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace StampingProtocol;

int main(int argc, char *argv[])
{
    if (argc != 2)
        return EXIT_FAILURE;
    AddressSpace::limit(std::strtoull(argv[1], nullptr, 10), exitOutOfMemory);
    // The job ends this process by ending its input, after the file in
    // progress: a stop asked of the whole terminal or service is the job's
    // to carry out.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    // The messages go back on the socket that came as standard output; what
    // a library prints there goes to standard error instead.
    const int answers = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return EXIT_FAILURE;
    // Fonts and painting, never a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brindle"));
    Translations::install();

    const std::optional<QByteArray> jobMessage = readMessage(STDIN_FILENO);
    const std::optional<Job> job = jobMessage ? decodeJob(*jobMessage) : std::nullopt;
    if (!job)
        return EXIT_FAILURE;
    const DecodedTemplate stamp = job->decoded();
    const StampFiles files = StampFiles::inFolder(job->folder).forWorker(job->worker);
    OpenedStamps stamps;
    while (const std::optional<QByteArray> message = readMessage(STDIN_FILENO)) {
        const std::optional<FileTask> task = decodeTask(*message);
        if (!task || !writeMessage(answers, encode(stampHere(*task, stamp, files, stamps))))
            return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
