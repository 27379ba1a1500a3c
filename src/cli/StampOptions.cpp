/*
 * Turns the argument list of stamp, unstamp or watch into a StampOptions value and later settles
 * which record file it means. readOptions walks the list once and gives up at the first argument
 * it cannot use; parse calls it and does the printing. Output settings start from the stored
 * preferences and reach the job only if an output option was given. findRecord is a step of its
 * own, to be called after a successful parse, because a template name is merely noted while
 * parsing.
 */
#include "cli/StampOptions.h"

#include "cli/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QThread>

namespace {

// The match is exact and minds the case: "odd" gives PageRange::Odd, while "Odd" gives nothing,
// which readOptions turns into a refusal.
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

// An empty result with an empty error means that a record, a template or a source is lacking;
// parse then prints the usage alone.
std::optional<StampOptions> readOptions(const QStringList &arguments, StampOptions::Command command, QString *error)
{
    using Command = StampOptions::Command;
    StampOptions options;
    OutputSettings output = OutputSettings::fromSettings();
    bool outputGiven = false;
    bool rangeGiven = false;
    bool folderGiven = false;
    bool nameGiven = false;
    const auto refuse = [&](const QString &reason) -> std::optional<StampOptions> {
        *error = reason;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // A reference to the option itself: it still names the option after value() has moved i on
        // to the next argument, so the branches can compare it again.
        const QString &argument = arguments.at(i);
        // Takes the next argument and moves i onto it, so that the loop does not read it again as
        // an option or a file. It is taken whatever it looks like: "--suffix --layer" gives the
        // suffix "--layer". At the end of the list it gives nothing and i stays.
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        // For unstamp the stamping options match no branch of their own and end up refused as
        // unknown options.
        const bool stamping = command != Command::Unstamp;
        if (stamping && (argument == QLatin1String("--record") || argument == QLatin1String("--template"))) {
            const auto given = value();
            // Both fields are tested, so a second --record is refused just as --record followed by
            // --template is. An empty value is refused too, because an empty field stands for "not
            // given".
            if (!given || given->isEmpty() || !options.record.isEmpty() || !options.templateName.isEmpty())
                return refuse(QCoreApplication::translate("brindle-cli", "give one record file or one template name"));
            (argument == QLatin1String("--record") ? options.record : options.templateName) = *given;
        } else if (stamping && (argument == QLatin1String("--page-range") || argument == QLatin1String("--pages"))) {
            // One flag serves both options, so giving the same one twice is refused as well.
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
            // folderGiven only guards against a second folder option; outputGiven makes the
            // settings reach the job at the end.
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
                // Only a missing value is refused here; an empty suffix is accepted, unlike an
                // empty folder.
                if (!suffix)
                    return refuse(QCoreApplication::translate("brindle-cli", "--suffix needs a text"));
                output.radioOutputName = OutputSettings::OutputName::AddSuffix;
                output.suffix = *suffix;
            }
        } else if (argument == QLatin1String("-j") || argument == QLatin1String("--jobs")) {
            const auto count = value();
            bool ok = false;
            // A missing count, "abc", "0" and "-2" all fail the test below; "4" gives four
            // workers.
            const int workers = count ? count->toInt(&ok) : 0;
            if (!ok || workers < 1)
                return refuse(QCoreApplication::translate("brindle-cli",
                                                          "-j takes the number of files to stamp at once, 1 or more"));
            options.job.workers = workers;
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
    // Unstamp needs only its sources; the other two need a record or a template name too.
    if ((command != Command::Unstamp && options.record.isEmpty() && options.templateName.isEmpty())
        || options.sources.isEmpty())
        return refuse(QString());
    // Left unset without an output option, so that whoever runs the job can tell "not given" from
    // a choice.
    if (outputGiven)
        options.job.outputSettings = output;
    // Every core by default, whatever the window's preference says.
    if (!options.job.workers)
        options.job.workers = QThread::idealThreadCount();
    return options;
}

} // namespace

std::optional<StampOptions> StampOptions::parse(const QStringList &arguments, Command command, const QString &usage)
{
    QString error;
    std::optional<StampOptions> options = readOptions(arguments, command, &error);
    if (!options) {
        if (!error.isEmpty())
            printError(error);
        printError(usage);
    }
    return options;
}

bool StampOptions::findRecord()
{
    if (!templateName.isEmpty()) {
        const std::optional<QString> found = templateRecordPath(templateName);
        if (!found)
            return false;
        // From here on record alone counts, whichever of the two options was given, and the check
        // below covers both.
        record = *found;
    }
    if (!QFileInfo(record).isFile()) {
        printError(QCoreApplication::translate("brindle-cli", "no such record file: %1").arg(record));
        return false;
    }
    return true;
}
