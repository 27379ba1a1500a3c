/*
 * Draws a page of one PDF file as it would look stamped and writes the picture as PNG or JPEG.
 * previewOptions ties the options to the fields of PreviewArguments, which parseOptions fills;
 * runPreview then checks them, finds the record, draws, encodes in memory and writes the output
 * last. Mistakes in the arguments are reported before the drawing starts, and later failures end
 * with ExitSomeFailed.
 */
#include "batch/OutputPreview.h"
#include "cli/CommandLine.h"
#include "cli/OptionTable.h"
#include "cli/PasswordFile.h"
#include "platform/Settings.h"
#include "util/AtomicFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>

namespace {

struct PreviewArguments
{
    QString record;
    QString templateName;
    QString output;
    // What a protected source opens with, from the password file.
    std::optional<QByteArray> password;
    // Shared by the rows of --record and --template: the first sets it and the second is refused,
    // so at most one of the two fields is filled.
    bool templateGiven = false;
};

OptionTable<PreviewArguments> previewOptions()
{
    const QString oneTemplate = QCoreApplication::translate("brindle-cli", "give one record file or one template name");
    // The inner lambda copies field, because the row it goes into outlives this function.
    const auto templateOption = [&](const QString &name, const QString &valueName, QString PreviewArguments::*field) {
        return exclusiveOption<PreviewArguments>({name}, valueName, &PreviewArguments::templateGiven, oneTemplate,
                                                 [=](PreviewArguments &arguments, const QString &value) {
                                                     arguments.*field = value;
                                                     return QString();
                                                 });
    };
    return {
        templateOption(QStringLiteral("record"), QStringLiteral("FILE"), &PreviewArguments::record),
        templateOption(QStringLiteral("template"), QStringLiteral("NAME"), &PreviewArguments::templateName),
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("OUT"),
         [](PreviewArguments &arguments, const QStringList &values) {
             // parseOptions applies a row only when its option was given, so there is a last
             // value; of -o a.png -o b.png it is b.png.
             arguments.output = values.last();
             return QString();
         }},
        {{QStringLiteral("password-file")},
         QStringLiteral("FILE"),
         [](PreviewArguments &arguments, const QStringList &values) {
             return PasswordFile::take(values, arguments.password);
         }},
    };
}

} // namespace

int runPreview(const QStringList &arguments)
{
    PreviewArguments given;
    QStringList sources;
    if (const QString refused = parseOptions(previewOptions(), arguments, given, sources); !refused.isEmpty())
        return usageError("preview", refused);
    // A copy, unlike its neighbours: a template name replaces it below with the path found.
    QString record = given.record;
    const QString &templateName = given.templateName;
    const QString &output = given.output;
    const std::optional<QByteArray> &password = given.password;
    // An empty value, as in --record=, passes its row and is caught here.
    if (record.isEmpty() && templateName.isEmpty())
        return usageError("preview", QCoreApplication::translate(
                                         "brindle-cli", "give a record file (--record) or a template (--template)"));
    if (sources.size() != 1)
        return usageError("preview", QCoreApplication::translate("brindle-cli", "give one PDF file"));
    const QString &source = sources.first();
    // The part after the last dot, in lower case: Page.One.PNG gives png. Without -o it is empty,
    // and the test below refuses it.
    const QString format = QFileInfo(output).suffix().toLower();
    if (format != QLatin1String("jpg") && format != QLatin1String("jpeg") && format != QLatin1String("png"))
        return usageError("preview",
                          QCoreApplication::translate("brindle-cli", "-o takes OUT.jpg, OUT.jpeg or OUT.png"));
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

    // The copy stamp would write with the preferences and the command line's defaults.
    const Result<PageSelection> range = PageSelection::fromSettings();
    OutputPreview::Request request;
    request.source = source;
    request.recordPath = record;
    request.password = password.value_or(QByteArray());
    request.keepSignatures = Settings::shared().intValue(Preference::keepSignatures) != 0;
    if (range)
        request.pageRange = *range;
    // A failed page selection skips the drawing and becomes the page's failure, so the one check
    // below reports both.
    const Result<OutputPreview::Page> page =
        range ? OutputPreview::draw(request) : Result<OutputPreview::Page>(range.failure());
    if (!page) {
        printError(QCoreApplication::translate("brindle-cli", "cannot show %1: %2").arg(source, page.reason()));
        return ExitSomeFailed;
    }
    // JPEG has no alpha channel, so the picture goes to an opaque format first.
    QImage result = page->picture;
    if (format != QLatin1String("png"))
        result = result.convertToFormat(QImage::Format_RGB32);
    // Encoding to memory first means that a failure here leaves the output path untouched.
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
