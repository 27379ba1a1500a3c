#include "batch/OutputNaming.h"
#include "cli/CommandLine.h"
#include "cli/StampArguments.h"
#include "cli/WatchedFolders.h"
#include "platform/StopSignals.h"

#include <QCoreApplication>

int runWatch(const QStringList &arguments)
{
    QString error;
    std::optional<StampArguments> options =
        StampArgumentParsing::parse(arguments, StampArguments::Command::Watch, &error);
    if (!options)
        return usageError("watch", error);
    if (!StampArgumentParsing::findRecord(*options))
        return ExitUsage;
    // Read once: a watch runs for long, and its outputs must stay where it
    // knows them.
    const OutputSettings output = options->job.outputSettings.value_or(OutputSettings::fromSettings());
    if (output.isRefusedCombination()) {
        printError(OutputNaming::refusalMessage());
        return ExitUsage;
    }
    if (!StampArgumentParsing::makeOutputFolder(output))
        return ExitUsage;
    options->job.outputSettings = output;
    // A file that crashes the stamping fails alone; the watch goes on.
    options->job.isolated = true;
    // Its state holds a file's start before the file goes to a worker and
    // its output once it is told written: a file started while another's
    // output is put in place would widen the time in which a kill leaves an
    // output the state does not know, stamped as a new file after a restart.
    options->job.stampWhileCommitting = false;

    StopSignals stop;
    WatchedFolders folders(options->record, options->batesLog, options->job, options->json, stop);
    QObject::connect(&stop, &StopSignals::requested, &folders, [] { QCoreApplication::exit(ExitOk); });
    QObject::connect(&folders, &WatchedFolders::refused, &folders, [](const QString &message) {
        printError(message);
        QCoreApplication::exit(ExitUsage);
    });
    const Done watching = folders.watch(options->sources);
    if (!watching) {
        printError(watching.reason());
        return ExitUsage;
    }
    return QCoreApplication::exec();
}
