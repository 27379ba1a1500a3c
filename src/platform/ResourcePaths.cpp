#include "platform/ResourcePaths.h"

#include <QCoreApplication>
#include <QDir>

namespace ResourcePaths {

QString resourceFolder()
{
    const QString override = qEnvironmentVariable("BRINDLE_RESOURCE_DIR");
    if (!override.isEmpty())
        return QDir::cleanPath(override);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/brindle"));
}

QString resource(const QString &fileName)
{
    return QStringLiteral("%1/%2").arg(resourceFolder(), fileName);
}

QString moduleFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/brindle"));
}

QString module(const QString &name)
{
    return QStringLiteral("%1/lib%2.so").arg(moduleFolder(), name);
}

QString internalProgram(const QString &name)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../%1/%2").arg(QLatin1String(BRINDLE_INTERNAL_PROGRAM_DIR), name));
}

} // namespace ResourcePaths
