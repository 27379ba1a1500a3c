#include "app/AppControler.h"
#include "app/ScreenshotRun.h"
#include "platform/PrivateTempFolder.h"

#include <QApplication>
#include <QMainWindow>
#include <memory>

int main(int argc, char *argv[])
{
    PrivateTempFolder::guardAgainstTermination();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindle"));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("brindle"));
    AppControler controller;
    controller.openFiles(QApplication::arguments().mid(1));
    controller.fWindow()->show();
    std::unique_ptr<ScreenshotRun> screenshots;
    if (const QString folder = qEnvironmentVariable("BRINDLE_SCREENSHOT_DIR"); !folder.isEmpty())
        screenshots = std::make_unique<ScreenshotRun>(controller, folder);
    return app.exec();
}
