#include "cli/CommandLine.h"
#include "cli/RecordJson.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

int showRecordFile(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        printError(QCoreApplication::translate("brindle-cli", "no such record file: %1").arg(path));
        return ExitUsage;
    }
    const Result<QVariant> loaded = PropertyList::load(path);
    if (!loaded) {
        printError(loaded.reason());
        return ExitUsage;
    }
    const QVariant &root = *loaded;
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
    if (arguments.size() == 2 && arguments.at(0) == QLatin1String("--record"))
        return showRecordFile(arguments.at(1));
    if (arguments.size() == 1 && !arguments.at(0).startsWith(QLatin1String("--"))) {
        const std::optional<QString> record = templateRecordPath(arguments.at(0));
        return record ? showRecordFile(*record) : ExitUsage;
    }
    printError(QStringLiteral("usage: brindle-cli show (NAME | --record FILE)"));
    return ExitUsage;
}
