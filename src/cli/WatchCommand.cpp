#include "batch/OutputNaming.h"
#include "cli/CommandLine.h"
#include "cli/StampOptions.h"
#include "cli/WatchedFolders.h"
#include "platform/StopSignals.h"

#include <QCoreApplication>

namespace {

const QString watchUsage = QStringLiteral(
    "usage: brindle-cli watch (--record FILE | --template NAME)\n"
    "                         [--page-range all|odd|even|first | --pages LIST] [--replace] [--layer]\n"
    "                         [--keep-signatures]\n"
    "                         [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name] [-j N]\n"
    "                         [--] FOLDER...");

} // namespace

int runWatch(const QStringList &arguments)
{
    std::optional<StampOptions> options = StampOptions::parse(arguments, StampOptions::Command::Watch, watchUsage);
    if (!options || !options->findRecord())
        return ExitUsage;
    // Read once: a watch runs for long, and its outputs must stay where it
    // knows them.
    const OutputSettings output = options->job.outputSettings.value_or(OutputSettings::fromSettings());
    if (output.isRefusedCombination()) {
        printError(OutputNaming::refusalMessage());
        return ExitUsage;
    }
    options->job.outputSettings = output;

    StopSignals stop;
    WatchedFolders folders(options->record, options->job, stop);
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
