#include "batch/BatchJob.h"
#include "cli/CliModule.h"
#include "cli/CommandLine.h"
#include "cli/ProgressBar.h"
#include "library/TemplateStore.h"
#include "model/TemplateValues.h"
#include "model/ValueConversion.h"
#include "sources/FilesTableViewSource.h"
#include "stamp/StampCache.h"

#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <map>

namespace {

const QString stampUsage = QStringLiteral(
    "usage: brindle-cli stamp (--record FILE | --template NAME) [--page-range all|odd|even|first]\n"
    "                         [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name] [-j N]\n"
    "                         [--] PDF...");

struct StampOptions
{
    QString record;
    QString templateName;
    BatchJobOptions job;
    QStringList sources;
};

std::optional<Placement::PageRange> pageRangeNamed(const QString &name)
{
    using Placement::PageRange;
    static const QHash<QString, PageRange> ranges{{QStringLiteral("all"), PageRange::All},
                                                  {QStringLiteral("odd"), PageRange::Odd},
                                                  {QStringLiteral("even"), PageRange::Even},
                                                  {QStringLiteral("first"), PageRange::First}};
    const auto found = ranges.constFind(name);
    if (found == ranges.cend())
        return std::nullopt;
    return *found;
}

// Options override the preferences for this run only.
std::optional<StampOptions> parse(const QStringList &arguments, QString *error)
{
    StampOptions options;
    OutputSettings output = OutputSettings::fromDefaults();
    bool outputGiven = false;
    bool folderGiven = false;
    bool nameGiven = false;
    const auto refuse = [&](const QString &reason) -> std::optional<StampOptions> {
        *error = reason;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        if (argument == QLatin1String("--record") || argument == QLatin1String("--template")) {
            const auto given = value();
            if (!given || given->isEmpty() || !options.record.isEmpty() || !options.templateName.isEmpty())
                return refuse(QStringLiteral("give one record file or one template name"));
            (argument == QLatin1String("--record") ? options.record : options.templateName) = *given;
        } else if (argument == QLatin1String("--page-range")) {
            const auto name = value();
            const auto range = name ? pageRangeNamed(*name) : std::nullopt;
            if (!range)
                return refuse(QStringLiteral("--page-range takes all, odd, even or first"));
            options.job.pageRange = range;
        } else if (argument == QLatin1String("--output-folder") || argument == QLatin1String("--source-folder")) {
            if (folderGiven)
                return refuse(QStringLiteral("give one of --output-folder and --source-folder"));
            folderGiven = outputGiven = true;
            if (argument == QLatin1String("--source-folder")) {
                output.radioOutputFolder = OutputSettings::OutputFolder::SourceFolder;
            } else {
                const auto folder = value();
                if (!folder || folder->isEmpty())
                    return refuse(QStringLiteral("--output-folder needs a folder"));
                output.radioOutputFolder = OutputSettings::OutputFolder::OtherFolder;
                output.outputFolderPath = *folder;
            }
        } else if (argument == QLatin1String("--suffix") || argument == QLatin1String("--keep-name")) {
            if (nameGiven)
                return refuse(QStringLiteral("give one of --suffix and --keep-name"));
            nameGiven = outputGiven = true;
            if (argument == QLatin1String("--keep-name")) {
                output.radioOutputName = OutputSettings::OutputName::KeepName;
            } else {
                const auto suffix = value();
                if (!suffix)
                    return refuse(QStringLiteral("--suffix needs a text"));
                output.radioOutputName = OutputSettings::OutputName::AddSuffix;
                output.suffix = *suffix;
            }
        } else if (argument == QLatin1String("-j") || argument == QLatin1String("--jobs")) {
            const auto count = value();
            bool ok = false;
            const int workers = count ? count->toInt(&ok) : 0;
            if (!ok || workers < 1)
                return refuse(QStringLiteral("-j takes the number of files to stamp at once, 1 or more"));
            options.job.workers = workers;
        } else if (argument == QLatin1String("--")) {
            // Everything after is a file, whatever its name.
            options.sources.append(arguments.mid(i + 1));
            break;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return refuse(QStringLiteral("unknown option %1").arg(argument));
        } else {
            options.sources.append(argument);
        }
    }
    if ((options.record.isEmpty() && options.templateName.isEmpty()) || options.sources.isEmpty())
        return refuse(QString());
    if (outputGiven)
        options.job.outputSettings = output;
    // Every core by default, whatever the window's preference says.
    if (!options.job.workers)
        options.job.workers = QThread::idealThreadCount();
    return options;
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
    // A record that cannot be read is reported by the command. Stamp
    // documents made before are used as they are.
    const Result<TemplateValues> values = TemplateValues::readRecord(record);
    return values && !ValueConversion::stringValue(values->strTextDicVal).isEmpty()
           && !StampCache::contains(StampCache::keyFor(record, *values));
}

int runStamp(const QStringList &arguments)
{
    QString error;
    std::optional<StampOptions> options = parse(arguments, &error);
    if (!options) {
        if (!error.isEmpty())
            printError(error);
        printError(stampUsage);
        return ExitUsage;
    }
    if (!options->templateName.isEmpty()) {
        const std::optional<QString> record = templateRecordPath(options->templateName);
        if (!record)
            return ExitUsage;
        options->record = *record;
    }
    if (!QFileInfo(options->record).isFile()) {
        printError(QStringLiteral("no such record file: %1").arg(options->record));
        return ExitUsage;
    }

    // The files go into a source list as the window's would; names it does
    // not take are reported here.
    FilesTableViewSource sources;
    int failures = 0;
    for (const QString &source : std::as_const(options->sources)) {
        const int before = sources.itemCount();
        sources.acceptFilenameDrag(source);
        if (sources.itemCount() > before)
            continue;
        if (source.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            printError(QStringLiteral("%1 is given twice; it is stamped once").arg(source));
        } else {
            ++failures;
            printOut(QStringLiteral("failed %1: not a .pdf file\n").arg(source).toLocal8Bit());
        }
    }

    BatchJob job(sources);
    ProgressBar progress(sources.itemCount());
    // Files end in any order; their lines are printed in list order.
    std::map<int, QByteArray> ended;
    int printed = 0;
    int done = 0;
    QObject::connect(&job, &BatchJob::fileFinished, &job,
                     [&](int row, const QString &source, const QString &output, const QString &failure) {
                         progress.clear();
                         if (failure.isEmpty()) {
                             ended[row] = QStringLiteral("ok %1 -> %2\n").arg(source, output).toLocal8Bit();
                         } else {
                             ++failures;
                             ended[row] = QStringLiteral("failed %1: %2\n").arg(source, failure).toLocal8Bit();
                         }
                         for (auto line = ended.begin(); line != ended.end() && line->first == printed;
                              line = ended.erase(line), ++printed)
                             printOut(line->second);
                         progress.show(++done, source);
                     });
    BatchJobSummary summary;
    if (sources.itemCount() > 0)
        summary = job.threadProcessWatermark(options->record, options->job);
    if (!summary.jobFailure.isEmpty()) {
        ++failures;
        printOut(QStringLiteral("failed: %1\n").arg(summary.jobFailure).toLocal8Bit());
    }
    progress.clear();
    if (summary.refusal) {
        printError(summary.refusal->text);
        return ExitUsage;
    }
    return failures == 0 ? ExitOk : ExitSomeFailed;
}
