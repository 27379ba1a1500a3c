#include "cli/CommandLine.h"
#include "platform/PrivateTempFolder.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <utility>

namespace {

const char usage[] =
    "usage: brindle-cli COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  templates                     list the template library, creating it when missing\n"
    "  new NAME                      add a template with the default settings\n"
    "  rename OLD NEW                rename a template, keeping its place and settings\n"
    "  remove NAME                   remove a template\n"
    "  show (NAME | --record FILE)   print a template record as JSON\n"
    "  stamp (--record FILE | --template NAME) [--page-range all|odd|even|first]\n"
    "        [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name] [-j N] [--] PDF...\n"
    "                                write a watermarked copy of each PDF, N at once\n"
    "                                (default: one per core)\n"
    "  preview (--record FILE | --template NAME) -o OUT.jpg|OUT.png [--] PDF\n"
    "                                the first page of PDF with the template on it\n";

} // namespace

int main(int argc, char *argv[])
{
    PrivateTempFolder::guardAgainstTermination();
    // Fonts and painting need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brindle"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
    Preference::registerDefaults();

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help")
        || arguments.first() == QLatin1String("-h")) {
        printOut(usage);
        return arguments.isEmpty() ? ExitUsage : ExitOk;
    }
    static const std::pair<const char *, int (*)(const QStringList &)> commands[] = {
        {"templates", runTemplates}, {"new", runNew},     {"rename", runRename},   {"remove", runRemove},
        {"show", runShow},           {"stamp", runStamp}, {"preview", runPreview},
    };
    const QString command = arguments.takeFirst();
    for (const auto &[name, run] : commands)
        if (command == QLatin1String(name))
            return run(arguments);
    printError(QStringLiteral("unknown command \"%1\"").arg(command));
    printOut(usage);
    return ExitUsage;
}
