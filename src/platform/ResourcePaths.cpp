#include "platform/ResourcePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ResourcePaths {

namespace {

QString installFolder(const QString &relativeToPrefix)
{
    // The running program's folder, as QCoreApplication::applicationDirPath()
    // tells it on Linux, but also before the application exists: a stamping
    // process loads the drawing to make its GUI application.
    const QString programs = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
    const QString up = programs.endsWith(QStringLiteral("/" BRINDLE_LIBEXECDIR))
                           ? QStringLiteral(BRINDLE_LIBEXEC_TO_PREFIX)
                           : QStringLiteral(BRINDLE_BIN_TO_PREFIX);
    return QDir::cleanPath(QStringLiteral("%1/%2/%3").arg(programs, up, relativeToPrefix));
}

} // namespace

QString resourceFolder()
{
    const QString override = qEnvironmentVariable("BRINDLE_RESOURCE_DIR");
    // Unset and empty count alike: both fall back to the installed folder.
    if (!override.isEmpty())
        return QDir::cleanPath(override);
    return installFolder(QStringLiteral(BRINDLE_DATADIR));
}

QString resource(const QString &fileName)
{
    return QStringLiteral("%1/%2").arg(resourceFolder(), fileName);
}

QString moduleFolder()
{
    return installFolder(QStringLiteral(BRINDLE_MODULEDIR));
}

QString module(const QString &name)
{
    return QStringLiteral("%1/lib%2.so").arg(moduleFolder(), name);
}

QString internalProgram(const QString &name)
{
    return QStringLiteral("%1/%2").arg(installFolder(QStringLiteral(BRINDLE_LIBEXECDIR)), name);
}

} // namespace ResourcePaths
