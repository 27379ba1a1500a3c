#include "batch/OutputNaming.h"
#include "cli/CommandLine.h"
#include "cli/ProgressBar.h"
#include "platform/UserDefaults.h"
#include "stamp/FileStamper.h"
#include "stamp/StampGeneration.h"

#include <QFileInfo>

namespace {

const QString stampUsage = QStringLiteral(
    "usage: brindle-cli stamp --record FILE [--page-range all|odd|even|first]\n"
    "                         [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name] PDF...");

struct StampOptions
{
    QString record;
    int pageRange = 0;
    OutputSettings output;
    QStringList sources;
};

int pageRangeTag(const QString &name)
{
    static const QStringList names{QStringLiteral("all"), QStringLiteral("odd"), QStringLiteral("even"),
                                   QStringLiteral("first")};
    const qsizetype index = names.indexOf(name);
    return index < 0 ? 0 : int(index) + 1;
}

// Options override the preferences for this run only.
std::optional<StampOptions> parse(const QStringList &arguments, QString *error)
{
    StampOptions options;
    options.output = OutputSettings::fromDefaults();
    options.pageRange = UserDefaults::standard().integerForKey(Preference::pageRange);
    bool folderGiven = false;
    bool nameGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        if (argument == QLatin1String("--record")) {
            const auto path = value();
            if (!path)
                return (*error = QStringLiteral("--record needs a file"), std::nullopt);
            options.record = *path;
        } else if (argument == QLatin1String("--page-range")) {
            const auto range = value();
            options.pageRange = range ? pageRangeTag(*range) : 0;
            if (options.pageRange == 0)
                return (*error = QStringLiteral("--page-range takes all, odd, even or first"), std::nullopt);
        } else if (argument == QLatin1String("--output-folder") || argument == QLatin1String("--source-folder")) {
            if (folderGiven)
                return (*error = QStringLiteral("give one of --output-folder and --source-folder"), std::nullopt);
            folderGiven = true;
            if (argument == QLatin1String("--source-folder")) {
                options.output.radioOutputFolder = 1;
            } else {
                const auto folder = value();
                if (!folder || folder->isEmpty())
                    return (*error = QStringLiteral("--output-folder needs a folder"), std::nullopt);
                options.output.radioOutputFolder = 0;
                options.output.outputFolderPath = *folder;
            }
        } else if (argument == QLatin1String("--suffix") || argument == QLatin1String("--keep-name")) {
            if (nameGiven)
                return (*error = QStringLiteral("give one of --suffix and --keep-name"), std::nullopt);
            nameGiven = true;
            if (argument == QLatin1String("--keep-name")) {
                options.output.radioOutputName = 1;
            } else {
                const auto suffix = value();
                if (!suffix)
                    return (*error = QStringLiteral("--suffix needs a text"), std::nullopt);
                options.output.radioOutputName = 0;
                options.output.suffix = *suffix;
            }
        } else if (argument.startsWith(QLatin1String("--"))) {
            return (*error = QStringLiteral("unknown option %1").arg(argument), std::nullopt);
        } else {
            options.sources.append(argument);
        }
    }
    if (options.record.isEmpty() || options.sources.isEmpty())
        return (*error = QString(), std::nullopt);
    return options;
}

} // namespace

int runStamp(const QStringList &arguments)
{
    QString error;
    const std::optional<StampOptions> options = parse(arguments, &error);
    if (!options) {
        if (!error.isEmpty())
            printError(error);
        printError(stampUsage);
        return ExitUsage;
    }
    if (!QFileInfo(options->record).isFile()) {
        printError(QStringLiteral("no such record file: %1").arg(options->record));
        return ExitUsage;
    }
    if (options->output.isRefusedCombination()) {
        printError(OutputNaming::refusalMessage());
        return ExitUsage;
    }

    const TemplateValues values = StampGeneration::GeneratePDFWatermark(options->record);
    const StampPlan plan{StampGeneration::hasText(values), StampGeneration::hasPicture(values)};

    ProgressBar progress(int(options->sources.size()));
    int failures = 0;
    for (qsizetype i = 0; i < options->sources.size(); ++i) {
        const QString &source = options->sources.at(i);
        progress.show(int(i), source);
        const OutputNaming::Decision decision = OutputNaming::decide(source, options->output, options->sources);
        if (decision.verdict == OutputNaming::Decision::Refused) {
            progress.clear();
            printError(decision.message);
            return ExitUsage;
        }
        QString failure = decision.message;
        if (decision.verdict == OutputNaming::Decision::Write) {
            if (!plan.hasText && !plan.hasPicture) {
                failure = QStringLiteral("the template has neither a text nor a usable picture");
            } else {
                const FileStampResult result = stampFile(source, decision.output, values, plan, options->pageRange);
                if (!result.written)
                    failure = result.failure;
            }
        }
        progress.clear();
        if (failure.isEmpty()) {
            printOut(QStringLiteral("ok %1 -> %2\n").arg(source, decision.output).toLocal8Bit());
        } else {
            ++failures;
            printOut(QStringLiteral("failed %1: %2\n").arg(source, failure).toLocal8Bit());
        }
    }
    return failures == 0 ? ExitOk : ExitSomeFailed;
}
