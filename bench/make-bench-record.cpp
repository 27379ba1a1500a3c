// Writes the text template the stamping benchmarks use: the "Demo 1" values
// (text with shadow, turned by 30 degrees, no picture), as a record named
// "Bench" (or --name) in the given folder, and prints the record's path.
// --text replaces the template's text, "{PAGE} of {PAGES}" say. With a
// second argument it also writes the template's text stamp document there,
// so that qpdf overlays exactly the stamp brindle-cli draws.
#include "model/TemplateRecord.h"
#include "stamp/document/StampGeneration.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Archiving the font needs a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    TemplateValues values = TemplateRecord::demo1Values();
    QString name = QStringLiteral("Bench");
    while (arguments.size() >= 2
           && (arguments.first() == QLatin1String("--text") || arguments.first() == QLatin1String("--name"))) {
        const QString option = arguments.takeFirst();
        const QString value = arguments.takeFirst();
        if (option == QLatin1String("--text"))
            values.text = value;
        else
            name = value;
    }
    if (arguments.size() != 1 && arguments.size() != 2) {
        QTextStream(stderr) << "usage: brindle-bench-record [--text TEXT] [--name NAME] FOLDER [STAMP.pdf]\n";
        return 2;
    }
    const QString folder = arguments.at(0);
    if (!TemplateRecord::write(folder, name, values))
        return 1;
    if (arguments.size() == 2
        && !StampGeneration::writeTextStamp(
            DecodedTemplate(TemplateValues::loadRecord(TemplateRecord::recordPath(folder, name))), arguments.at(1)))
        return 1;
    QTextStream(stdout) << TemplateRecord::recordPath(folder, name) << '\n';
    return 0;
}
