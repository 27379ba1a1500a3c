#include "batch/BatchJob.h"
#include "batch/BatesLog.h"
#include "batch/FileIdentity.h"
#include "batch/JobOutputs.h"
#include "batch/PlainSourceList.h"
#include "cli/CliModule.h"
#include "cli/CommandLine.h"
#include "cli/FileReport.h"
#include "cli/JobReport.h"
#include "cli/SourceFiles.h"
#include "cli/StampArguments.h"
#include "model/TemplateValues.h"
#include "model/ValueConversion.h"
#include "platform/FileNames.h"
#include "platform/FontsIdentity.h"
#include "stamp/document/StampCache.h"
#include "stamp/pages/StampRemoval.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

using Command = StampArguments::Command;

const char *commandName(Command command)
{
    return command == Command::Stamp ? "stamp" : "unstamp";
}

// The files go into a source list as the window's would; names it does not
// take are reported here. Answers how many failed.
int listSources(PlainSourceList &sources, const QStringList &files, Command command, FileReport &report)
{
    int failures = 0;
    for (const QString &source : files) {
        if (FileNames::isMisnamed(source)) {
            ++failures;
            printOut(report.lines({source, QString(), FileResult::Failed, SourceFiles::misnamedReason()}));
            continue;
        }
        if (sources.addFile(source))
            continue;
        if (source.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            printWarning((command == Command::Stamp
                              ? QCoreApplication::translate("brindle-cli", "%1 is given twice; it is stamped once")
                              : QCoreApplication::translate("brindle-cli", "%1 is given twice; it is unstamped once"))
                             .arg(source));
        } else {
            ++failures;
            const QString reason = QFileInfo(source).isDir()
                                       ? QCoreApplication::translate("brindle-cli", "it is a folder")
                                       : QStringLiteral("not a .pdf file");
            printOut(report.lines({source, QString(), FileResult::Failed, JobReport::withFolderHint(source, reason)}));
        }
    }
    return failures;
}

std::optional<StampArguments> parsed(const QStringList &arguments, Command command)
{
    QString error;
    std::optional<StampArguments> options = StampArgumentParsing::parse(arguments, command, &error);
    // The reason is printed here, so callers only have to return ExitUsage.
    if (!options)
        usageError(commandName(command), error);
    return options;
}

} // namespace

namespace {

// The template a stamp or watch command will draw from its record file:
// read as the job reads it; none when the record cannot be read, which the
// command reports, or when the template is the library's (fromLibrary): the
// library is found through the drawing, whose preparing paints the
// thumbnails of a library seeded anew.
std::optional<TemplateValues> commandTemplate(const QStringList &arguments, bool *fromLibrary)
{
    *fromLibrary = !optionValue(arguments, QStringLiteral("template")).isEmpty();
    if (*fromLibrary)
        return std::nullopt;
    Result<TemplateValues> values = TemplateValues::readRecord(optionValue(arguments, QStringLiteral("record")));
    if (!values)
        return std::nullopt;
    return std::move(values).value();
}

// The fonts as stampPaints found them, moments before the job looks: the
// job keys its stamp documents with them instead of walking the font
// folders again.
QByteArray &fontsAsLookedUp()
{
    static QByteArray fonts;
    return fonts;
}

} // namespace

bool stampPaints(const QStringList &arguments)
{
    bool fromLibrary = false;
    const std::optional<TemplateValues> values = commandTemplate(arguments, &fromLibrary);
    if (!values || ValueConversion::stringValue(values->text).isEmpty())
        return fromLibrary;
    // A text drawn before comes from the cache, without fonts.
    fontsAsLookedUp() = FontsIdentity::fingerprint();
    return !StampCache().find(StampCache::keyFor(*values, fontsAsLookedUp()));
}

bool watchPaints(const QStringList &arguments)
{
    bool fromLibrary = false;
    const std::optional<TemplateValues> values = commandTemplate(arguments, &fromLibrary);
    return fromLibrary || (values && !ValueConversion::stringValue(values->text).isEmpty());
}

int runStamp(const QStringList &arguments)
{
    std::optional<StampArguments> options = parsed(arguments, Command::Stamp);
    if (!options)
        return ExitUsage;
    if (!StampArgumentParsing::findRecord(*options))
        return ExitUsage;

    FileReport report(options->json);
    PlainSourceList sources;
    int failures = listSources(sources, options->sources, Command::Stamp, report);
    if (sources.fileCount() > 0
        && !StampArgumentParsing::makeOutputFolder(
            options->job.outputSettings.value_or(OutputSettings::fromSettings())))
        return ExitUsage;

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
    options->job.fontsIdentity = fontsAsLookedUp();
    const std::optional<JobShard> &shard = options->job.shard;
    const int stamped = shard ? shard->filesOf(sources.fileCount()) : sources.fileCount();
    // A file that crashes the stamping can only take others with it where
    // there are others; a stamping process costs about 25 ms to start.
    options->job.isolated = stamped > 1;
    JobReport lines(job, report, options->json, stamped);
    BatchJobSummary summary;
    if (sources.fileCount() > 0)
        summary = job.run(options->record, options->job);
    failures += lines.finish(summary);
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
    printOut(report.summary());
    return failures == 0 ? ExitOk : ExitSomeFailed;
}

int runUnstamp(const QStringList &arguments)
{
    const std::optional<StampArguments> options = parsed(arguments, Command::Unstamp);
    if (!options)
        return ExitUsage;
    FileReport report(options->json);
    PlainSourceList sources;
    int failures = listSources(sources, options->sources, Command::Unstamp, report);
    // Named as stamp names its outputs, and refused where stamp refuses.
    const OutputSettings settings = options->job.outputSettings.value_or(OutputSettings::fromSettings());
    const QStringList paths = sources.paths();
    if (!paths.isEmpty() && !StampArgumentParsing::makeOutputFolder(settings))
        return ExitUsage;
    JobOutputs outputs;
    outputs.list(paths, settings);
    for (const QString &source : paths) {
        const OutputNaming::Decision decision = outputs.decide(source, settings);
        if (decision.verdict == OutputNaming::Decision::Refused) {
            printError(decision.message);
            return ExitUsage;
        }
        QString failure = decision.verdict != OutputNaming::Decision::Write ? decision.message : QString();
        const JobOutputs::Target target = failure.isEmpty()
                                              ? outputs.target(source, decision, *options->job.existing)
                                              : JobOutputs::Target{JobOutputs::Target::NewFile, decision.output};
        if (target.kind == JobOutputs::Target::Skipped) {
            printOut(report.lines({source, target.path, FileResult::Skipped, JobReport::existsReason(target.path)}));
            continue;
        }
        int pages = 0;
        if (failure.isEmpty()) {
            const Result<StampRemoval::Removed> removed =
                StampRemoval::removeStamps(source, target.path, options->password.value_or(QByteArray()));
            if (!removed)
                failure = JobReport::withFolderHint(source, removed.reason());
            else if (!removed->any())
                failure = QCoreApplication::translate(
                    "brindle-cli", "it holds no watermark of Brindle's (stamps made before watermarks went into "
                                   "the \"Watermark\" layer are not recognised)");
            else
                pages = removed->pages;
        }
        if (failure.isEmpty()) {
            printOut(report.lines({source, target.path, FileResult::Ok, QString(), pages}));
        } else {
            ++failures;
            printOut(report.lines({source, QString(), FileResult::Failed, failure}));
        }
    }
    printOut(report.summary());
    return failures == 0 ? ExitOk : ExitSomeFailed;
}
