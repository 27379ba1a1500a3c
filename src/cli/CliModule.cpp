#include "cli/CliModule.h"

#include "cli/CommandLine.h"
#include "cli/Usage.h"
#include "platform/FileNames.h"
#include "platform/PrivateTempFolder.h"
#include "platform/Settings.h"
#include "platform/Translations.h"
#include "stamp/document/StampDrawing.h"

#include <QCoreApplication>
#include <memory>

std::optional<QString> templateRecordPath(const QString &name)
{
    const Result<QString> record = StampDrawing::templateRecordPath(name);
    if (!record) {
        printError(record.reason());
        return std::nullopt;
    }
    return *record;
}

namespace CliModule {

int run(int argc, char *argv[], std::initializer_list<Command> commands)
{
    // Asked for help or the version, a command prints it before anything is
    // set up, as brindle-cli itself does.
    if (const std::optional<int> answered = Usage::answer(argc, argv))
        return *answered;
    routeDiagnostics();
    PrivateTempFolder::guardAgainstTermination();
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments.append(FileNames::readable(argv[i]));
    const Command *command = nullptr;
    for (const Command &candidate : commands)
        if (name == QLatin1String(candidate.name))
            command = &candidate;

    // Painting needs a GUI application, but never a display; a command that
    // paints nothing is spared it and the font database.
    std::unique_ptr<QCoreApplication> app;
    if (command && command->paints(arguments)) {
        app = StampDrawing::guiApplication(argc, argv);
        if (!app) {
            printError(StampDrawing::module().reason());
            return ExitUsage;
        }
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Brindle"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
    Translations::install();
    Preference::registerDefaults();

    if (!command) {
        printError(QCoreApplication::translate("brindle-cli", "unknown command \"%1\" (see \"brindle-cli --help\")")
                       .arg(name));
        return ExitUsage;
    }
    return command->run(arguments);
}

} // namespace CliModule
