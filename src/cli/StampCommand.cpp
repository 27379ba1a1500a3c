#include "batch/BatchJob.h"
#include "batch/BatesLog.h"
#include "batch/FileIdentity.h"
#include "cli/CliModule.h"
#include "cli/CommandLine.h"
#include "cli/ProgressBar.h"
#include "library/TemplateStore.h"
#include "model/TemplateValues.h"
#include "model/ValueConversion.h"
#include "sources/SourceList.h"
#include "stamp/pages/StampRemoval.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <deque>
#include <map>

namespace {

const QString stampUsage = QStringLiteral(
    "usage: brindle-cli stamp (--record FILE | --template NAME)\n"
    "                         [--page-range all|odd|even|first | --pages LIST] [--replace] [--layer]\n"
    "                         [--keep-signatures] [--bates-start N] [--bates-digits D] [--bates-log FILE]\n"
    "                         [--shard K/N]\n"
    "                         [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name] [-j N]\n"
    "                         [--] PDF...");
const QString unstampUsage =
    QStringLiteral("usage: brindle-cli unstamp [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name]\n"
                   "                           [--] PDF...");

// What stamp and unstamp are asked to do.
enum class Command { Stamp, Unstamp };

struct StampOptions
{
    QString record;
    QString templateName;
    BatchJobOptions job;
    QStringList sources;
    QString batesLog;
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
std::optional<StampOptions> parse(const QStringList &arguments, Command command, QString *error)
{
    StampOptions options;
    OutputSettings output = OutputSettings::fromSettings();
    bool outputGiven = false;
    bool rangeGiven = false;
    bool folderGiven = false;
    bool nameGiven = false;
    // Fixed by the command line alone, so that every run of a job split over
    // machines numbers alike.
    BatesNumbering bates;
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
        const bool stamping = command == Command::Stamp;
        if (stamping && (argument == QLatin1String("--record") || argument == QLatin1String("--template"))) {
            const auto given = value();
            if (!given || given->isEmpty() || !options.record.isEmpty() || !options.templateName.isEmpty())
                return refuse(QCoreApplication::translate("brindle-cli", "give one record file or one template name"));
            (argument == QLatin1String("--record") ? options.record : options.templateName) = *given;
        } else if (stamping && (argument == QLatin1String("--page-range") || argument == QLatin1String("--pages"))) {
            if (rangeGiven)
                return refuse(QCoreApplication::translate("brindle-cli", "give one of --page-range and --pages"));
            rangeGiven = true;
            const auto given = value();
            if (argument == QLatin1String("--pages")) {
                if (!given)
                    return refuse(QCoreApplication::translate(
                        "brindle-cli", "--pages needs a list of pages, such as \"1-3,7,10-,z\""));
                // Refused before any file is touched.
                const Result<PageSelection> pages = PageSelection::fromText(*given);
                if (!pages)
                    return refuse(pages.reason());
                options.job.pageRange = *pages;
            } else {
                const auto range = given ? pageRangeNamed(*given) : std::nullopt;
                if (!range)
                    return refuse(
                        QCoreApplication::translate("brindle-cli", "--page-range takes all, odd, even or first"));
                options.job.pageRange = *range;
            }
        } else if (stamping && argument == QLatin1String("--replace")) {
            options.job.replaceStamps = true;
        } else if (stamping && argument == QLatin1String("--layer")) {
            options.job.removable = true;
        } else if (stamping && argument == QLatin1String("--keep-signatures")) {
            options.job.keepSignatures = true;
        } else if (argument == QLatin1String("--output-folder") || argument == QLatin1String("--source-folder")) {
            if (folderGiven)
                return refuse(
                    QCoreApplication::translate("brindle-cli", "give one of --output-folder and --source-folder"));
            folderGiven = outputGiven = true;
            if (argument == QLatin1String("--source-folder")) {
                output.radioOutputFolder = OutputSettings::OutputFolder::SourceFolder;
            } else {
                const auto folder = value();
                if (!folder || folder->isEmpty())
                    return refuse(QCoreApplication::translate("brindle-cli", "--output-folder needs a folder"));
                output.radioOutputFolder = OutputSettings::OutputFolder::OtherFolder;
                output.outputFolderPath = *folder;
            }
        } else if (argument == QLatin1String("--suffix") || argument == QLatin1String("--keep-name")) {
            if (nameGiven)
                return refuse(QCoreApplication::translate("brindle-cli", "give one of --suffix and --keep-name"));
            nameGiven = outputGiven = true;
            if (argument == QLatin1String("--keep-name")) {
                output.radioOutputName = OutputSettings::OutputName::KeepName;
            } else {
                const auto suffix = value();
                if (!suffix)
                    return refuse(QCoreApplication::translate("brindle-cli", "--suffix needs a text"));
                output.radioOutputName = OutputSettings::OutputName::AddSuffix;
                output.suffix = *suffix;
            }
        } else if (argument == QLatin1String("-j") || argument == QLatin1String("--jobs")) {
            const auto count = value();
            bool ok = false;
            const int workers = count ? count->toInt(&ok) : 0;
            if (!ok || workers < 1)
                return refuse(QCoreApplication::translate("brindle-cli",
                                                          "-j takes the number of files to stamp at once, 1 or more"));
            options.job.workers = workers;
        } else if (stamping && argument == QLatin1String("--bates-start")) {
            const auto given = value();
            bool ok = false;
            const qint64 start = given ? given->toLongLong(&ok) : -1;
            if (!ok || start < 0)
                return refuse(QCoreApplication::translate("brindle-cli", "--bates-start takes a number, 0 or more"));
            bates.start = start;
        } else if (stamping && argument == QLatin1String("--bates-digits")) {
            const auto given = value();
            bool ok = false;
            const int digits = given ? given->toInt(&ok) : 0;
            if (!ok || digits < 1 || digits > BatesNumbering::maximumDigits)
                return refuse(QCoreApplication::translate("brindle-cli", "--bates-digits takes a number from 1 to %1")
                                  .arg(BatesNumbering::maximumDigits));
            bates.digits = digits;
        } else if (stamping && argument == QLatin1String("--bates-log")) {
            const auto file = value();
            if (!file || file->isEmpty())
                return refuse(QCoreApplication::translate("brindle-cli", "--bates-log needs a file"));
            options.batesLog = *file;
        } else if (stamping && argument == QLatin1String("--shard")) {
            const auto given = value();
            const std::optional<JobShard> shard = given ? JobShard::fromText(*given) : std::nullopt;
            if (!shard)
                return refuse(QCoreApplication::translate(
                    "brindle-cli", "--shard takes K/N, part K of N parts (1 <= K <= N), as in 2/4"));
            options.job.shard = shard;
        } else if (argument == QLatin1String("--")) {
            // Everything after is a file, whatever its name.
            options.sources.append(arguments.mid(i + 1));
            break;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return refuse(QCoreApplication::translate("brindle-cli", "unknown option %1").arg(argument));
        } else {
            options.sources.append(argument);
        }
    }
    if ((command == Command::Stamp && options.record.isEmpty() && options.templateName.isEmpty())
        || options.sources.isEmpty())
        return refuse(QString());
    if (outputGiven)
        options.job.outputSettings = output;
    options.job.bates = bates;
    // Every core by default, whatever the window's preference says.
    if (!options.job.workers)
        options.job.workers = QThread::idealThreadCount();
    return options;
}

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
    QString error;
    std::optional<StampOptions> options = parse(arguments, Command::Stamp, &error);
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
        printError(QCoreApplication::translate("brindle-cli", "no such record file: %1").arg(options->record));
        return ExitUsage;
    }

    SourceList sources;
    int failures = listSources(sources, options->sources, Command::Stamp);

    // The log never takes the place of a file it is about.
    if (!options->batesLog.isEmpty()) {
        const FileIdentity log = FileIdentity::of(options->batesLog);
        for (const QString &source : sources.paths())
            if (log.sameFileAs(FileIdentity::of(source))) {
                printError(QCoreApplication::translate("brindle-cli", "--bates-log would replace the listed file %1")
                               .arg(source));
                return ExitUsage;
            }
    }

    BatchJob job(sources);
    const std::optional<JobShard> &shard = options->job.shard;
    ProgressBar progress(shard ? shard->filesOf(sources.fileCount()) : sources.fileCount());
    // Files end in any order; their lines are printed in list order, the
    // order they start in.
    std::deque<int> started;
    std::map<int, QByteArray> ended;
    int done = 0;
    QObject::connect(&job, &BatchJob::fileStarted, &job, [&](int row) { started.push_back(row); });
    QObject::connect(&job, &BatchJob::fileWarned, &job, [&](int row, const QString &source, const QString &warning) {
        ended[row] = QStringLiteral("warning %1: %2\n").arg(source, warning).toLocal8Bit();
    });
    QObject::connect(&job, &BatchJob::fileFinished, &job,
                     [&](int row, const QString &source, const QString &output, const QString &failure) {
                         progress.clear();
                         if (failure.isEmpty()) {
                             ended[row] += QStringLiteral("ok %1 -> %2\n").arg(source, output).toLocal8Bit();
                         } else {
                             ++failures;
                             ended[row] = QStringLiteral("failed %1: %2\n").arg(source, failure).toLocal8Bit();
                         }
                         while (!started.empty()) {
                             const auto line = ended.find(started.front());
                             if (line == ended.end())
                                 break;
                             printOut(line->second);
                             ended.erase(line);
                             started.pop_front();
                         }
                         progress.show(++done, source);
                     });
    BatchJobSummary summary;
    if (sources.fileCount() > 0)
        summary = job.run(options->record, options->job);
    if (!summary.jobFailure.isEmpty()) {
        ++failures;
        printOut(QStringLiteral("failed: %1\n").arg(summary.jobFailure).toLocal8Bit());
    }
    progress.clear();
    if (!options->batesLog.isEmpty() && summary.jobFailure.isEmpty()) {
        const Done logged = BatesLog::write(options->batesLog, summary.batesLog);
        if (!logged) {
            ++failures;
            printError(logged.reason());
        }
    }
    if (summary.refusal) {
        printError(summary.refusal->text);
        return ExitUsage;
    }
    return failures == 0 ? ExitOk : ExitSomeFailed;
}

int runUnstamp(const QStringList &arguments)
{
    QString error;
    const std::optional<StampOptions> options = parse(arguments, Command::Unstamp, &error);
    if (!options) {
        if (!error.isEmpty())
            printError(error);
        printError(unstampUsage);
        return ExitUsage;
    }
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
