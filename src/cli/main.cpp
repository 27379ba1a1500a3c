#include "cli/CommandLine.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>

namespace {

const char usage[] = "usage: brindle-cli COMMAND [ARGS]\n"
                     "\n"
                     "commands:\n"
                     "  show (NAME | --record FILE)   print a template record as JSON\n";

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and painting need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brindle"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
    Preference::registerDefaults();

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")) {
        printOut(usage);
        return arguments.isEmpty() ? ExitUsage : ExitOk;
    }
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("show"))
        return runShow(arguments);
    printError(QStringLiteral("unknown command \"%1\"").arg(command));
    printOut(usage);
    return ExitUsage;
}
