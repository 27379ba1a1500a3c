// Writes the text template the stamping benchmark uses: the "Demo 1" values
// (text with shadow, turned by 30 degrees, no picture), as a record named
// "Bench" in the given folder, and prints the record's path. With a second
// argument it also writes the template's text stamp document there, so that
// qpdf overlays exactly the stamp brindle-cli draws.
#include "model/TemplateRecord.h"
#include "stamp/StampGeneration.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Archiving the font needs a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2 && arguments.size() != 3) {
        QTextStream(stderr) << "usage: brindle-bench-record FOLDER [STAMP.pdf]\n";
        return 2;
    }
    const QString name = QStringLiteral("Bench");
    if (!TemplateRecord::genConfPlistFile(arguments[1], name, TemplateRecord::demo1Values()))
        return 1;
    if (arguments.size() == 3
        && !StampGeneration::CreateTextStamp(
            DecodedTemplate(TemplateValues::loadRecord(TemplateRecord::recordPath(arguments[1], name))), arguments[2]))
        return 1;
    QTextStream(stdout) << TemplateRecord::recordPath(arguments[1], name) << '\n';
    return 0;
}
