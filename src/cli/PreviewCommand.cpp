#include "cli/CommandLine.h"
#include "cli/PasswordFile.h"
#include "render/PagePicture.h"
#include "render/WatermarkRenderer.h"
#include "util/AtomicFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>

namespace {

const QString previewUsage =
    QStringLiteral("usage: brindle-cli preview (--record FILE | --template NAME) -o OUT.jpg|OUT.png\n"
                   "                           [--password-file FILE] [--] PDF");

} // namespace

int runPreview(const QStringList &arguments)
{
    QString record;
    QString templateName;
    QString source;
    QString output;
    std::optional<QByteArray> password;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (optionsEnded && source.isEmpty()) {
            source = argument;
        } else if (argument == QLatin1String("--") && !optionsEnded) {
            // What follows is the file, whatever its name.
            optionsEnded = true;
        } else if (optionsEnded) {
            printError(previewUsage);
            return ExitUsage;
        } else if (argument == QLatin1String("--record") && hasValue && templateName.isEmpty()) {
            record = arguments.at(++i);
        } else if (argument == QLatin1String("--template") && hasValue && record.isEmpty()) {
            templateName = arguments.at(++i);
        } else if ((argument == QLatin1String("-o") || argument == QLatin1String("--output")) && hasValue) {
            output = arguments.at(++i);
        } else if (argument == QLatin1String("--password-file") && hasValue && !password) {
            const Result<QByteArray> read = PasswordFile::read(arguments.at(++i));
            if (!read) {
                printError(read.reason());
                return ExitUsage;
            }
            password = *read;
        } else if (!argument.startsWith(QLatin1Char('-')) && source.isEmpty()) {
            source = argument;
        } else {
            printError(previewUsage);
            return ExitUsage;
        }
    }
    const QString format = QFileInfo(output).suffix().toLower();
    if ((record.isEmpty() && templateName.isEmpty()) || source.isEmpty() || output.isEmpty()
        || (format != QLatin1String("jpg") && format != QLatin1String("jpeg") && format != QLatin1String("png"))) {
        printError(previewUsage);
        return ExitUsage;
    }
    if (!templateName.isEmpty()) {
        const std::optional<QString> templateRecord = templateRecordPath(templateName);
        if (!templateRecord)
            return ExitUsage;
        record = *templateRecord;
    }
    if (!QFileInfo(record).isFile()) {
        printError(QCoreApplication::translate("brindle-cli", "no such record file: %1").arg(record));
        return ExitUsage;
    }

    const Result<QImage> page =
        PagePicture::firstPage(source, std::chrono::seconds(10), password.value_or(QByteArray()));
    if (!page) {
        printError(QCoreApplication::translate("brindle-cli", "cannot show %1: %2").arg(source, page.reason()));
        return ExitSomeFailed;
    }
    QImage result =
        drawWatermark(*page, false, QRectF(), false, source, record, nullptr, 1, password.value_or(QByteArray()))
            .picture;
    if (format != QLatin1String("png"))
        result = result.convertToFormat(QImage::Format_RGB32);
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    if (!result.save(&encoded, format == QLatin1String("png") ? "PNG" : "JPG")) {
        printError(
            QCoreApplication::translate("brindle-cli", "cannot write %1: the picture cannot be encoded").arg(output));
        return ExitSomeFailed;
    }
    if (const Done written = AtomicFile::write(output, encoded.data()); !written) {
        printError(QCoreApplication::translate("brindle-cli", "cannot write %1: %2").arg(output, written.reason()));
        return ExitSomeFailed;
    }
    return ExitOk;
}
