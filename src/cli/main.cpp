#include "cli/CommandLine.h"
#include "platform/PrivateTempFolder.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <utility>

namespace {

const char usage[] = "usage: brindle-cli COMMAND [ARGS]\n"
                     "\n"
                     "commands:\n"
                     "  templates                     list the template library, creating it when missing\n"
                     "  new NAME                      add a template with the default settings\n"
                     "  rename OLD NEW                rename a template, keeping its place and settings\n"
                     "  remove NAME                   remove a template\n"
                     "  show (NAME | --record FILE)   print a template record as JSON\n"
                     "  stamp (--record FILE | --template NAME)\n"
                     "        [--page-range all|odd|even|first | --pages LIST] [--replace]\n"
                     "        [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name] [--] PDF...\n"
                     "                                write a watermarked copy of each PDF; LIST as \"1-3,7,10-,z\"\n"
                     "                                (z the last page, r2 the second from the end); --replace\n"
                     "                                takes out Brindle's earlier watermarks first\n"
                     "  unstamp [--output-folder DIR | --source-folder] [--suffix TEXT | --keep-name] [--] PDF...\n"
                     "                                write a copy of each PDF without Brindle's watermarks\n"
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
        {"show", runShow},           {"stamp", runStamp}, {"unstamp", runUnstamp}, {"preview", runPreview},
    };
    const QString command = arguments.takeFirst();
    for (const auto &[name, run] : commands)
        if (command == QLatin1String(name))
            return run(arguments);
    printError(QStringLiteral("unknown command \"%1\"").arg(command));
    printOut(usage);
    return ExitUsage;
}
