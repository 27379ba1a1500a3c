#include "batch/BatchJob.h"
#include "cli/CliModule.h"
#include "cli/CommandLine.h"
#include "cli/JobReport.h"
#include "cli/StampOptions.h"
#include "library/TemplateStore.h"
#include "model/TemplateValues.h"
#include "model/ValueConversion.h"
#include "sources/SourceList.h"
#include "stamp/pages/StampRemoval.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

using Command = StampOptions::Command;

const QString stampUsage = QStringLiteral(
    "usage: brindle-cli stamp (--record FILE | --template NAME)\n"
    "                         [--page-range all|odd|even|first | --pages LIST] [--replace] [--layer]\n"
    "                         [--keep-signatures]\n"
    "                         [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name] [-j N]\n"
    "                         [--] PDF...");
const QString unstampUsage =
    QStringLiteral("usage: brindle-cli unstamp [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name]\n"
                   "                           [--] PDF...");

// The files go into a source list as the window's would; names it does not
// take are reported here. Answers how many failed.
int listSources(SourceList &sources, const QStringList &files, Command command)
{
    int failures = 0;
    for (const QString &source : files) {
        const int before = sources.fileCount();
        sources.addFile(source);
        if (sources.fileCount() > before)
            continue;
        if (source.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            printError((command == Command::Stamp
                            ? QCoreApplication::translate("brindle-cli", "%1 is given twice; it is stamped once")
                            : QCoreApplication::translate("brindle-cli", "%1 is given twice; it is unstamped once"))
                           .arg(source));
        } else {
            ++failures;
            printOut(QStringLiteral("failed %1: not a .pdf file\n").arg(source).toLocal8Bit());
        }
    }
    return failures;
}

} // namespace

bool stampPaints(const QStringList &arguments)
{
    QString record;
    for (qsizetype i = 0; i + 1 < arguments.size() && arguments.at(i) != QLatin1String("--"); ++i) {
        if (arguments.at(i) == QLatin1String("--record")) {
            record = arguments.at(i + 1);
        } else if (arguments.at(i) == QLatin1String("--template")) {
            if (CliModule::libraryUnprepared())
                return true;
            record = TemplateStore().recordPath(arguments.at(i + 1));
        }
    }
    // A record that cannot be read is reported by the command.
    const Result<TemplateValues> values = TemplateValues::readRecord(record);
    return values && !ValueConversion::stringValue(values->text).isEmpty();
}

int runStamp(const QStringList &arguments)
{
    std::optional<StampOptions> options = StampOptions::parse(arguments, Command::Stamp, stampUsage);
    if (!options || !options->findRecord())
        return ExitUsage;

    SourceList sources;
    int failures = listSources(sources, options->sources, Command::Stamp);

    BatchJob job(sources);
    JobReport report(job, sources.fileCount());
    BatchJobSummary summary;
    if (sources.fileCount() > 0)
        summary = job.run(options->record, options->job);
    failures += report.finish(summary);
    if (summary.refusal) {
        printError(summary.refusal->text);
        return ExitUsage;
    }
    return failures == 0 ? ExitOk : ExitSomeFailed;
}

int runUnstamp(const QStringList &arguments)
{
    const std::optional<StampOptions> options = StampOptions::parse(arguments, Command::Unstamp, unstampUsage);
    if (!options)
        return ExitUsage;
    SourceList sources;
    int failures = listSources(sources, options->sources, Command::Unstamp);
    // Named as stamp names its outputs, and refused where stamp refuses.
    const OutputSettings settings = options->job.outputSettings.value_or(OutputSettings::fromSettings());
    const QStringList paths = sources.paths();
    const ListedSources listed(paths);
    for (const QString &source : paths) {
        const OutputNaming::Decision decision = OutputNaming::decide(source, settings, listed);
        if (decision.verdict == OutputNaming::Decision::Refused) {
            printError(decision.message);
            return ExitUsage;
        }
        QString failure = decision.verdict == OutputNaming::Decision::NamesAnotherSource ? decision.message : QString();
        if (failure.isEmpty()) {
            const Result<StampRemoval::Removed> removed = StampRemoval::removeStamps(source, decision.output);
            if (!removed)
                failure = removed.reason();
            else if (!removed->any())
                failure = QCoreApplication::translate(
                    "brindle-cli", "it holds no watermark of Brindle's (stamps made before watermarks went into "
                                   "the \"Watermark\" layer are not recognised)");
            else
                printOut(QStringLiteral("ok %1 -> %2\n").arg(source, decision.output).toLocal8Bit());
        }
        if (!failure.isEmpty()) {
            ++failures;
            printOut(QStringLiteral("failed %1: %2\n").arg(source, failure).toLocal8Bit());
        }
    }
    return failures == 0 ? ExitOk : ExitSomeFailed;
}
