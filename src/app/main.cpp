#include "app/ScreenshotRun.h"
#include "app/SingleInstance.h"
#include "app/window/MainWindow.h"
#include "platform/PrivateTempFolder.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <memory>

int main(int argc, char *argv[])
{
    PrivateTempFolder::guardAgainstTermination();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindle"));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(BRINDLE_APP_ID));
    Translations::install();
    QStringList files;
    for (const QString &argument : QApplication::arguments().mid(1))
        files.append(QFileInfo(argument).absoluteFilePath());

    SingleInstance instance;
    if (!instance.claim() && instance.handOver(files))
        return 0;
    const QString screenshotFolder = qEnvironmentVariable("BRINDLE_SCREENSHOT_DIR");
    if (!screenshotFolder.isEmpty())
        ScreenshotRun::applyPalette();
    MainWindow controller;
    controller.openFiles(files);
    QObject::connect(&instance, &SingleInstance::filesOpened, &controller, &MainWindow::openFilesAndRaise);
    controller.window()->show();
    std::unique_ptr<ScreenshotRun> screenshots;
    if (!screenshotFolder.isEmpty())
        screenshots = std::make_unique<ScreenshotRun>(controller, screenshotFolder);
    return app.exec();
}
