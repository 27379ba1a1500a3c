#include "cli/StampArguments.h"

#include "cli/CommandLine.h"
#include "cli/OptionTable.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

namespace StampArgumentParsing {
namespace {

// The arguments as they are parsed: the output settings start from the
// preferences and are kept only when an option changes them.
struct Parsed
{
    StampArguments arguments;
    OutputSettings output = OutputSettings::fromSettings();
    bool outputGiven = false;
    bool folderGiven = false;
    bool nameGiven = false;
};

using Row = OptionRow<Parsed>;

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
    return {names, QString(), [set](Parsed &parsed, const QStringList &) {
                set(parsed);
                return QString();
            }};
}

QString oneTemplate(Parsed &parsed, const QStringList &values, QString StampArguments::*field)
{
    StampArguments &arguments = parsed.arguments;
    if (values.size() != 1 || values.first().isEmpty() || !arguments.record.isEmpty()
        || !arguments.templateName.isEmpty())
        return QCoreApplication::translate("brindle-cli", "give one record file or one template name");
    arguments.*field = values.first();
    return {};
}

QString pageRangeGiven(Parsed &parsed)
{
    if (parsed.arguments.job.pageRange)
        return QCoreApplication::translate("brindle-cli", "give one of --page-range and --pages");
    return {};
}

QString folderOption(Parsed &parsed)
{
    if (parsed.folderGiven)
        return QCoreApplication::translate("brindle-cli", "give one of --output-folder and --source-folder");
    parsed.folderGiven = parsed.outputGiven = true;
    return {};
}

QString nameOption(Parsed &parsed)
{
    if (parsed.nameGiven)
        return QCoreApplication::translate("brindle-cli", "give one of --suffix and --keep-name");
    parsed.nameGiven = parsed.outputGiven = true;
    return {};
}

// The options of both commands: where the outputs go, where the files come
// from and what is printed.
OptionTable<Parsed> commonOptions()
{
    return {
        {{QStringLiteral("output-folder")},
         QStringLiteral("DIR"),
         [](Parsed &parsed, const QStringList &values) {
             if (values.size() > 1)
                 parsed.folderGiven = true;
             if (QString refused = folderOption(parsed); !refused.isEmpty())
                 return refused;
             if (values.first().isEmpty())
                 return QCoreApplication::translate("brindle-cli", "--output-folder needs a folder");
             parsed.output.radioOutputFolder = OutputSettings::OutputFolder::OtherFolder;
             parsed.output.outputFolderPath = values.first();
             return QString();
         }},
        {{QStringLiteral("source-folder")},
         QString(),
         [](Parsed &parsed, const QStringList &) {
             if (QString refused = folderOption(parsed); !refused.isEmpty())
                 return refused;
             parsed.output.radioOutputFolder = OutputSettings::OutputFolder::SourceFolder;
             return QString();
         }},
        {{QStringLiteral("suffix")},
         QStringLiteral("TEXT"),
         [](Parsed &parsed, const QStringList &values) {
             if (values.size() > 1)
                 parsed.nameGiven = true;
             if (QString refused = nameOption(parsed); !refused.isEmpty())
                 return refused;
             parsed.output.radioOutputName = OutputSettings::OutputName::AddSuffix;
             parsed.output.suffix = values.first();
             return QString();
         }},
        {{QStringLiteral("keep-name")},
         QString(),
         [](Parsed &parsed, const QStringList &) {
             if (QString refused = nameOption(parsed); !refused.isEmpty())
                 return refused;
             parsed.output.radioOutputName = OutputSettings::OutputName::KeepName;
             return QString();
         }},
        flag({QStringLiteral("no-clobber")}, [](Parsed &parsed) { parsed.arguments.job.noClobber = true; }),
        {{QStringLiteral("files-from")},
         QStringLiteral("FILE"),
         [](Parsed &parsed, const QStringList &values) {
             parsed.arguments.selection.listFiles = values;
             return QString();
         }},
        flag({QStringLiteral("null")}, [](Parsed &parsed) { parsed.arguments.selection.nullSeparated = true; }),
        flag({QStringLiteral("r"), QStringLiteral("recursive")},
             [](Parsed &parsed) { parsed.arguments.selection.recursive = true; }),
        flag({QStringLiteral("json")}, [](Parsed &parsed) { parsed.arguments.json = true; }),
        flag({QStringLiteral("q"), QStringLiteral("quiet")}, [](Parsed &) { setVerbosity(Verbosity::Quiet); }),
        flag({QStringLiteral("v"), QStringLiteral("verbose")}, [](Parsed &) { setVerbosity(Verbosity::Verbose); }),
    };
}

// The options of stamp alone: the template, the pages and how to stamp them.
OptionTable<Parsed> stampOptions()
{
    return {
        {{QStringLiteral("record")},
         QStringLiteral("FILE"),
         [](Parsed &parsed, const QStringList &values) {
             return oneTemplate(parsed, values, &StampArguments::record);
         }},
        {{QStringLiteral("template")},
         QStringLiteral("NAME"),
         [](Parsed &parsed, const QStringList &values) {
             return oneTemplate(parsed, values, &StampArguments::templateName);
         }},
        {{QStringLiteral("page-range")},
         QStringLiteral("RANGE"),
         [](Parsed &parsed, const QStringList &values) {
             const std::optional<Placement::PageRange> range = pageRangeNamed(values.first());
             if (!range)
                 return QCoreApplication::translate("brindle-cli", "--page-range takes all, odd, even or first");
             parsed.arguments.job.pageRange = *range;
             return values.size() > 1
                        ? QCoreApplication::translate("brindle-cli", "give one of --page-range and --pages")
                        : QString();
         }},
        {{QStringLiteral("pages")},
         QStringLiteral("LIST"),
         [](Parsed &parsed, const QStringList &values) {
             if (QString refused = pageRangeGiven(parsed); !refused.isEmpty())
                 return refused;
             // Refused before any file is touched.
             const Result<PageSelection> pages = PageSelection::fromText(values.first());
             if (!pages)
                 return pages.reason();
             parsed.arguments.job.pageRange = *pages;
             return values.size() > 1
                        ? QCoreApplication::translate("brindle-cli", "give one of --page-range and --pages")
                        : QString();
         }},
        flag({QStringLiteral("replace")}, [](Parsed &parsed) { parsed.arguments.job.replaceStamps = true; }),
        flag({QStringLiteral("layer")}, [](Parsed &parsed) { parsed.arguments.job.removable = true; }),
        flag({QStringLiteral("keep-signatures")}, [](Parsed &parsed) { parsed.arguments.job.keepSignatures = true; }),
        {{QStringLiteral("j"), QStringLiteral("jobs")},
         QStringLiteral("N"),
         [](Parsed &parsed, const QStringList &values) {
             bool ok = false;
             const int workers = values.last().toInt(&ok);
             if (!ok || workers < 1)
                 return QCoreApplication::translate("brindle-cli",
                                                    "-j takes the number of files to stamp at once, 1 or more");
             parsed.arguments.job.workers = workers;
             return QString();
         }},
    };
}

} // namespace

std::optional<StampArguments> parse(const QStringList &arguments, StampArguments::Command command, QString *error)
{
    const bool stamping = command == StampArguments::Command::Stamp;
    OptionTable<Parsed> table = stamping ? stampOptions() : OptionTable<Parsed>();
    for (Row &row : commonOptions())
        table.push_back(std::move(row));
    Parsed parsed;
    QStringList operands;
    *error = parseOptions(table, arguments, parsed, operands);
    if (!error->isEmpty())
        return std::nullopt;
    StampArguments result = std::move(parsed.arguments);
    if (stamping && result.record.isEmpty() && result.templateName.isEmpty()) {
        *error = QCoreApplication::translate("brindle-cli", "give a record file (--record) or a template (--template)");
        return std::nullopt;
    }
    // An empty list, or a folder without PDF files, is nothing to do.
    if (operands.isEmpty() && result.selection.listFiles.isEmpty()) {
        *error = QCoreApplication::translate("brindle-cli", "give the PDF files");
        return std::nullopt;
    }
    const std::optional<QStringList> sources = SourceFiles::gather(operands, result.selection, error);
    if (!sources)
        return std::nullopt;
    result.sources = *sources;
    if (parsed.outputGiven)
        result.job.outputSettings = parsed.output;
    // Every core by default, whatever the window's preference says.
    if (!result.job.workers)
        result.job.workers = QThread::idealThreadCount();
    return result;
}

} // namespace StampArgumentParsing
