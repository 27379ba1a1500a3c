/*
 * Prints one template record as JSON, found either by its file path or by its template name. Both
 * ways end in showRecordFile, which reads the file, insists on a dictionary at its root and hands
 * that to RecordJson. Failures are answered with ExitUsage.
 */
#include "cli/CommandLine.h"
#include "cli/OptionTable.h"
#include "cli/RecordJson.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QFile>

namespace {

int showRecordFile(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        printError(QCoreApplication::translate("brindle-cli", "no such record file: %1").arg(path));
        return ExitUsage;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QCoreApplication::translate("brindle-cli", "cannot read %1: %2").arg(path, file.errorString()));
        return ExitUsage;
    }
    const QVariant root = PropertyList::fromData(file.readAll());
    // Data that does not parse to a dictionary, such as a list at the root, ends here, before
    // value() could turn it into an empty record.
    if (root.metaType() != QMetaType::fromType<PlistDictionary>()) {
        printError(QCoreApplication::translate("brindle-cli", "%1 is not a property-list dictionary").arg(path));
        return ExitUsage;
    }
    printOut(RecordJson::toJson(root.value<PlistDictionary>()));
    return ExitOk;
}

} // namespace

int runShow(const QStringList &arguments)
{
    QString record;
    QStringList names;
    const OptionTable<QString> options{
        {{QStringLiteral("record")}, QStringLiteral("FILE"), [](QString &path, const QStringList &values) {
             path = values.last();
             return QString();
         }}};
    if (const QString refused = parseOptions(options, arguments, record, names); !refused.isEmpty())
        return usageError("show", refused);
    // Exactly one source is wanted: a name alone or a record alone adds up to 1, while a name with
    // a record makes 2 and neither makes 0.
    if (names.size() + (record.isEmpty() ? 0 : 1) != 1)
        return usageError("show",
                          QCoreApplication::translate("brindle-cli", "give one template name or one record file"));
    if (!record.isEmpty())
        return showRecordFile(record);
    const std::optional<QString> path = templateRecordPath(names.first());
    return path ? showRecordFile(*path) : ExitUsage;
}
