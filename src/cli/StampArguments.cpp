/*
 * Turns the command lines of stamp, unstamp and watch into StampArguments. parse joins the option
 * tables that fit the command, lets parseOptions apply them to a Parsed, checks what is still
 * missing, gathers the sources and fills in defaults the options left open. It reports a refusal
 * through error. findRecord then turns a template name in the result into the path of its record,
 * and makeOutputFolder makes the folder the outputs go to; these two print their own failures and
 * return false.
 */
#include "cli/StampArguments.h"

#include "cli/CommandLine.h"
#include "cli/OptionTable.h"
#include "cli/PasswordFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QThread>

namespace StampArgumentParsing {
namespace {

// The arguments as they are parsed: the output settings start from the
// preferences and are kept only when an option changes them.
struct Parsed
{
    StampArguments arguments;
    // Loaded in full so that one option can change one side: with --suffix alone, the choice of
    // folder stays that of the preferences.
    OutputSettings output = OutputSettings::fromSettings();
    // The marks exclusiveOption sets, one for each group of options. folderGiven and nameGiven
    // also tell parse that output was changed; the other three serve the refusals alone.
    bool templateGiven = false;
    bool rangeGiven = false;
    bool folderGiven = false;
    bool nameGiven = false;
    bool existingGiven = false;
    // Fixed by the command line alone, so that every run of a job split over
    // machines numbers alike.
    BatesNumbering bates;
};

using Row = OptionRow<Parsed>;

// Looks the name up exactly as typed: "odd" is found, while "Odd" gives nothing and the row of
// --page-range refuses it.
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

// A flag that sets one thing.
Row flag(const QStringList &names, const std::function<void(Parsed &)> &set)
{
    // set is captured by copy, since the reference it came through may be gone when the row is
    // applied. The empty value name marks a flag, for which parseOptions passes no values.
    return {names, QString(), [set](Parsed &parsed, const QStringList &) {
                set(parsed);
                return QString();
            }};
}

// The options of every command: where the outputs go, what protected files
// open with and what is printed.
OptionTable<Parsed> commonOptions()
{
    using Folder = OutputSettings::OutputFolder;
    using Name = OutputSettings::OutputName;
    const QString oneFolder =
        QCoreApplication::translate("brindle-cli", "give one of --output-folder and --source-folder");
    const QString oneName = QCoreApplication::translate("brindle-cli", "give one of --suffix and --keep-name");
    const QString oneExisting = QCoreApplication::translate("brindle-cli", "give one of --no-clobber and --keep-both");
    // Makes the two rows for outputs that exist already. They share existingGiven, so --no-clobber
    // together with --keep-both is refused instead of the later row winning.
    const auto existingOption = [&](const QString &name, JobOutputs::Existing existing) {
        return exclusiveOption<Parsed>({name}, QString(), &Parsed::existingGiven, oneExisting,
                                       [existing](Parsed &parsed, const QString &) {
                                           parsed.arguments.job.existing = existing;
                                           return QString();
                                       });
    };
    return {
        // First: what the options after them warn of is printed as they say.
        flag({QStringLiteral("q"), QStringLiteral("quiet")}, [](Parsed &) { setVerbosity(Verbosity::Quiet); }),
        flag({QStringLiteral("v"), QStringLiteral("verbose")}, [](Parsed &) { setVerbosity(Verbosity::Verbose); }),
        exclusiveOption<Parsed>(
            {QStringLiteral("output-folder")}, QStringLiteral("DIR"), &Parsed::folderGiven, oneFolder,
            [](Parsed &parsed, const QString &folder) {
                if (folder.isEmpty())
                    return QCoreApplication::translate("brindle-cli", "--output-folder needs a folder");
                // The path is only stored here; the folder itself is made by makeOutputFolder.
                parsed.output.radioOutputFolder = Folder::OtherFolder;
                parsed.output.outputFolderPath = folder;
                return QString();
            }),
        exclusiveOption<Parsed>({QStringLiteral("source-folder")}, QString(), &Parsed::folderGiven, oneFolder,
                                [](Parsed &parsed, const QString &) {
                                    parsed.output.radioOutputFolder = Folder::SourceFolder;
                                    return QString();
                                }),
        exclusiveOption<Parsed>({QStringLiteral("suffix")}, QStringLiteral("TEXT"), &Parsed::nameGiven, oneName,
                                [](Parsed &parsed, const QString &suffix) {
                                    parsed.output.radioOutputName = Name::AddSuffix;
                                    parsed.output.suffix = suffix;
                                    return QString();
                                }),
        exclusiveOption<Parsed>({QStringLiteral("keep-name")}, QString(), &Parsed::nameGiven, oneName,
                                [](Parsed &parsed, const QString &) {
                                    parsed.output.radioOutputName = Name::KeepName;
                                    return QString();
                                }),
        existingOption(QStringLiteral("no-clobber"), JobOutputs::Existing::Skip),
        existingOption(QStringLiteral("keep-both"), JobOutputs::Existing::KeepBoth),
        {{QStringLiteral("password-file")},
         QStringLiteral("FILE"),
         [](Parsed &parsed, const QStringList &values) {
             // What take refuses, such as a file that cannot be read, refuses the whole command
             // line. The file is read during the parsing, not when a source first asks for a
             // password.
             return PasswordFile::take(values, parsed.arguments.password);
         }},
        flag({QStringLiteral("json")}, [](Parsed &parsed) { parsed.arguments.json = true; }),
    };
}

// Where the files come from besides the arguments.
OptionTable<Parsed> selectionOptions()
{
    return {
        {{QStringLiteral("files-from")},
         QStringLiteral("FILE"),
         [](Parsed &parsed, const QStringList &values) {
             // Keeps one entry for each time the option was given: --files-from a --files-from b
             // gives both, and gather reads them in that order.
             parsed.arguments.selection.listFiles = values;
             return QString();
         }},
        flag({QStringLiteral("null")}, [](Parsed &parsed) { parsed.arguments.selection.nullSeparated = true; }),
        flag({QStringLiteral("r"), QStringLiteral("recursive")},
             [](Parsed &parsed) { parsed.arguments.selection.recursive = true; }),
    };
}

// The record file or the template name.
OptionTable<Parsed> templateOptions()
{
    const QString oneTemplate = QCoreApplication::translate("brindle-cli", "give one record file or one template name");
    const auto templateOption = [&](const QString &name, const QString &valueName, QString StampArguments::*field) {
        return exclusiveOption<Parsed>({name}, valueName, &Parsed::templateGiven, oneTemplate,
                                       [=](Parsed &parsed, const QString &value) {
                                           parsed.arguments.*field = value;
                                           // An empty value, as in --record=, gets the same
                                           // refusal as a second choice. Once parse has succeeded
                                           // for stamp or watch, exactly one of record and
                                           // templateName is therefore filled, which findRecord
                                           // builds on.
                                           return value.isEmpty() ? oneTemplate : QString();
                                       });
    };
    return {
        templateOption(QStringLiteral("record"), QStringLiteral("FILE"), &StampArguments::record),
        templateOption(QStringLiteral("template"), QStringLiteral("NAME"), &StampArguments::templateName),
    };
}

// Which pages are stamped.
OptionTable<Parsed> pageOptions()
{
    // Both rows write job.pageRange. Without the shared rangeGiven, --pages would silently replace
    // what --page-range had set, as its row comes later.
    const QString oneRange = QCoreApplication::translate("brindle-cli", "give one of --page-range and --pages");
    return {
        exclusiveOption<Parsed>({QStringLiteral("page-range")}, QStringLiteral("RANGE"), &Parsed::rangeGiven, oneRange,
                                [](Parsed &parsed, const QString &name) {
                                    const std::optional<Placement::PageRange> range = pageRangeNamed(name);
                                    if (!range)
                                        return QCoreApplication::translate(
                                            "brindle-cli", "--page-range takes all, odd, even or first");
                                    parsed.arguments.job.pageRange = *range;
                                    return QString();
                                }),
        exclusiveOption<Parsed>({QStringLiteral("pages")}, QStringLiteral("LIST"), &Parsed::rangeGiven, oneRange,
                                [](Parsed &parsed, const QString &list) {
                                    // Refused before any file is touched.
                                    const Result<PageSelection> pages = PageSelection::fromText(list);
                                    if (!pages)
                                        return pages.reason();
                                    parsed.arguments.job.pageRange = *pages;
                                    return QString();
                                }),
    };
}

// How the files are stamped, and how many at once.
OptionTable<Parsed> stampingOptions()
{
    return {
        flag({QStringLiteral("replace")}, [](Parsed &parsed) { parsed.arguments.job.replaceStamps = true; }),
        flag({QStringLiteral("layer")}, [](Parsed &parsed) { parsed.arguments.job.removable = true; }),
        flag({QStringLiteral("keep-signatures")}, [](Parsed &parsed) { parsed.arguments.job.keepSignatures = true; }),
        {{QStringLiteral("j"), QStringLiteral("jobs")},
         QStringLiteral("N"),
         [](Parsed &parsed, const QStringList &values) {
             bool ok = false;
             // toInt clears ok for text such as "4x" and for a number too large for an int. 0 and
             // negative numbers convert well, so they need the test of their own below. Of -j 2 -j
             // 8 the last one, 8, counts.
             const int workers = values.last().toInt(&ok);
             if (!ok || workers < 1)
                 return QCoreApplication::translate("brindle-cli",
                                                    "-j takes the number of files to stamp at once, 1 or more");
             parsed.arguments.job.workers = workers;
             return QString();
         }},
    };
}

// What the Bates numbers start at, their width and where they are logged.
OptionTable<Parsed> batesOptions()
{
    return {
        {{QStringLiteral("bates-start")},
         QStringLiteral("N"),
         [](Parsed &parsed, const QStringList &values) {
             bool ok = false;
             // Read as 64 bits, so a start of 3000000000, too large for an int, is taken. A number
             // beyond even that range clears ok and is refused; 0 is a valid start.
             const qint64 start = values.last().toLongLong(&ok);
             if (!ok || start < 0)
                 return QCoreApplication::translate("brindle-cli", "--bates-start takes a number, 0 or more");
             // Goes to Parsed, not straight to the job: parse copies bates over for stamp and
             // watch whether or not one of these options was given.
             parsed.bates.start = start;
             return QString();
         }},
        {{QStringLiteral("bates-digits")},
         QStringLiteral("D"),
         [](Parsed &parsed, const QStringList &values) {
             bool ok = false;
             const int digits = values.last().toInt(&ok);
             // Both ends are allowed. The message takes its upper limit from the same constant, so
             // the two stay in step.
             if (!ok || digits < 1 || digits > BatesNumbering::maximumDigits)
                 return QCoreApplication::translate("brindle-cli", "--bates-digits takes a number from 1 to %1")
                     .arg(BatesNumbering::maximumDigits);
             parsed.bates.digits = digits;
             return QString();
         }},
        {{QStringLiteral("bates-log")},
         QStringLiteral("FILE"),
         [](Parsed &parsed, const QStringList &values) {
             if (values.last().isEmpty())
                 return QCoreApplication::translate("brindle-cli", "--bates-log needs a file");
             parsed.arguments.batesLog = values.last();
             return QString();
         }},
    };
}

// The part of a job split over machines that this run stamps.
OptionTable<Parsed> shardOptions()
{
    return {
        {{QStringLiteral("shard")},
         QStringLiteral("K/N"),
         [](Parsed &parsed, const QStringList &values) {
             // The checked value is stored whole, so the part and the number of parts reach the
             // job together.
             const std::optional<JobShard> shard = JobShard::fromText(values.last());
             if (!shard)
                 return QCoreApplication::translate("brindle-cli",
                                                    "--shard takes K/N, part K of N parts (1 <= K <= N), as in 2/4");
             parsed.arguments.job.shard = shard;
             return QString();
         }},
    };
}

// The options of stamp that a watch has no use for, refused by name rather
// than taken and ignored.
OptionTable<Parsed> refusedByWatch()
{
    // Built from the rows stamp uses, so an option added to either table is refused by watch as
    // well. The rows keep their names and value names: the parser still reads --shard 2/4 as an
    // option with its value, and the user gets this refusal rather than a parse error.
    OptionTable<Parsed> table = shardOptions();
    for (Row &row : selectionOptions())
        table.push_back(std::move(row));
    for (Row &row : table) {
        // Uses the row's first name: "shard" gives --shard and "r" gives -r, so a user who typed
        // --recursive is told about -r.
        const QString option =
            (row.names.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + row.names.first();
        // option is copied into the lambda, because the local string ends with this turn of the
        // loop while the row lives on.
        row.apply = [option](Parsed &, const QStringList &) {
            return QCoreApplication::translate("brindle-cli", "watch takes no %1: it stamps the files that appear "
                                                              "in the folders")
                .arg(option);
        };
    }
    return table;
}

// The options of each command besides the common ones: for stamp and
// watch the template, the pages and how to stamp them; for stamp and
// unstamp where the files come from.
OptionTable<Parsed> commandOptions(StampArguments::Command command)
{
    using Command = StampArguments::Command;
    using Part = OptionTable<Parsed> (*)();
    // Functions, not finished tables, so only the parts of this command are built. Their order
    // decides which mistake is reported: rows are applied in table order, not as typed, so stamp
    // -j 0 --page-range x is refused for its page range.
    std::vector<Part> parts;
    if (command == Command::Unstamp)
        parts = {selectionOptions};
    else if (command == Command::Stamp)
        parts = {templateOptions, pageOptions, stampingOptions, batesOptions, shardOptions, selectionOptions};
    else
        parts = {templateOptions, pageOptions, stampingOptions, batesOptions, refusedByWatch};
    // Option names must differ across the parts of one command and the common options, since
    // QCommandLineParser does not add a name a second time.
    OptionTable<Parsed> table;
    for (const Part part : parts)
        for (Row &row : part())
            table.push_back(std::move(row));
    return table;
}

} // namespace

// Gives nothing, with the reason in error, when the arguments are refused. error must not be null,
// as it is written on success too. In the result, sources holds folders for watch and the gathered
// files for the other commands. Whether the record exists is not checked here but in findRecord.
std::optional<StampArguments> parse(const QStringList &arguments, StampArguments::Command command, QString *error)
{
    const bool stamping = command != StampArguments::Command::Unstamp;
    OptionTable<Parsed> table = commandOptions(command);
    // The common rows come last, so a mistake in the command's own options ends the parsing before
    // the password file is read.
    for (Row &row : commonOptions())
        table.push_back(std::move(row));
    Parsed parsed;
    QStringList operands;
    *error = parseOptions(table, arguments, parsed, operands);
    if (!error->isEmpty())
        return std::nullopt;
    // Moves out arguments alone; output, bates and the marks stay in parsed and are read further
    // down.
    StampArguments result = std::move(parsed.arguments);
    if (stamping && result.record.isEmpty() && result.templateName.isEmpty()) {
        *error = QCoreApplication::translate("brindle-cli", "give a record file (--record) or a template (--template)");
        return std::nullopt;
    }
    if (command == StampArguments::Command::Watch) {
        // A watch takes its files as they come, from the folders alone.
        if (operands.isEmpty()) {
            *error = QCoreApplication::translate("brindle-cli", "give the folders to watch");
            return std::nullopt;
        }
        // No option fills sources, so it is still empty and the swap just hands the folders over.
        // They are not searched for files here.
        operands.swap(result.sources);
    }
    // An empty list, or a folder without PDF files, is nothing to do.
    else if (operands.isEmpty() && result.selection.listFiles.isEmpty()) {
        *error = QCoreApplication::translate("brindle-cli", "give the PDF files");
        return std::nullopt;
    }
    if (command != StampArguments::Command::Watch) {
        // gather puts its own reason in error when a list cannot be read, so there is nothing to
        // add on failure.
        const std::optional<QStringList> sources = SourceFiles::gather(operands, result.selection, error);
        if (!sources)
            return std::nullopt;
        result.sources = *sources;
    }
    // --no-clobber and --keep-both do not count here, since their rows write job.existing
    // directly. With neither a folder nor a name option given, the job's outputSettings stay as
    // they were.
    if (parsed.folderGiven || parsed.nameGiven)
        result.job.outputSettings = parsed.output;
    // unstamp takes no Bates options, so its job is left alone.
    if (stamping)
        result.job.bates = parsed.bates;
    // A script's outputs replace what is there unless it says otherwise,
    // whatever the window's preference says.
    if (!result.job.existing)
        result.job.existing = JobOutputs::Existing::Replace;
    // Every core by default, whatever the window's preference says.
    if (!result.job.workers)
        result.job.workers = QThread::idealThreadCount();
    // The file's password for every protected source; asked again after a
    // wrong one, there is no other to give.
    if (result.password)
        result.job.askPassword = [password = *result.password](const QString &, bool wrongBefore,
                                                               const PasswordAnswer &answer) {
            // answer is called on both paths before this function returns. The password is the
            // lambda's own copy, so it stays valid after result is gone.
            answer(wrongBefore ? std::nullopt : std::optional(password));
        };
    return result;
}

// The tests stop at the first that holds: outputs beside their sources need no folder, an existing
// one is left as it is, and mkpath makes a missing one with its parents. For a/b/c with only a
// present, it makes b and c.
bool makeOutputFolder(const OutputSettings &settings)
{
    if (settings.radioOutputFolder != OutputSettings::OutputFolder::OtherFolder
        || QFileInfo(settings.outputFolderPath).isDir() || QDir().mkpath(settings.outputFolderPath))
        return true;
    printError(
        QCoreApplication::translate("brindle-cli", "cannot make the output folder %1").arg(settings.outputFolderPath));
    return false;
}

// Leaves the path of an existing file in arguments.record, whichever option was given. Call it
// after parse and before record is used: until then, record is empty if a template was named.
bool findRecord(StampArguments &arguments)
{
    if (!arguments.templateName.isEmpty()) {
        const std::optional<QString> record = templateRecordPath(arguments.templateName);
        if (!record)
            return false;
        arguments.record = *record;
    }
    // Tests a path typed by the user and one looked up by name alike. A folder is refused just as
    // a missing file is, and a relative path is taken from the working directory.
    if (!QFileInfo(arguments.record).isFile()) {
        printError(QCoreApplication::translate("brindle-cli", "no such record file: %1").arg(arguments.record));
        return false;
    }
    return true;
}

} // namespace StampArgumentParsing
