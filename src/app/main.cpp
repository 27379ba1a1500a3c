/*
 * Starts the program in an order that matters: usage options are answered before any application
 * object exists, then the arguments are read, then a running copy is offered the files, and only a
 * copy that stays builds a window. The exit code is 0 after a hand-over, 2 for bad arguments, and
 * otherwise what the event loop returns.
 */
#include "app/ScreenshotRun.h"
#include "app/SingleInstance.h"
#include "app/StartArguments.h"
#include "app/window/MainWindow.h"
#include "platform/PrivateTempFolder.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QMainWindow>
#include <memory>

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = StartArguments::answerUsage(argc, argv))
        return *answered;
    PrivateTempFolder::guardAgainstTermination();
    QApplication app(argc, argv);
    // The window's work ends as at a quit, with no question asked, before
    // the scratch files go.
    const PrivateTempFolder::StopOnTermination quitOnTermination([] {
        // Queued, so that exit() runs inside the main event loop; called before the loop starts it
        // would have no effect.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    });
    QApplication::setApplicationName(QStringLiteral("Brindle"));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(BRINDLE_APP_ID));
    Translations::install();
    const std::optional<QStringList> given = StartArguments::files(QApplication::arguments());
    if (!given)
        return 2;
    const QStringList &files = *given;

    SingleInstance instance;
    // If the name is taken but its holder does not accept the files, this copy goes on and opens
    // its own window.
    if (!instance.claim() && instance.handOver(files))
        return 0;
    const QString screenshotFolder = qEnvironmentVariable("BRINDLE_SCREENSHOT_DIR");
    if (!screenshotFolder.isEmpty())
        ScreenshotRun::applyPalette();
    MainWindow controller;
    controller.openArguments(files);
    QObject::connect(&instance, &SingleInstance::filesOpened, &controller, &MainWindow::openFilesAndRaise);
    controller.window()->show();
    // Declared after the controller it refers to, so it is destroyed first.
    std::unique_ptr<ScreenshotRun> screenshots;
    if (!screenshotFolder.isEmpty())
        screenshots = std::make_unique<ScreenshotRun>(controller, screenshotFolder);
    return app.exec();
}
