#include "util/DataPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataPaths {
namespace {

// "%1/Brindle" in the XDG folder named by variable, or in home's fallback
// when it is unset or relative, as the XDG rule says.
QString brindleFolderIn(const char *variable, const char *fallback)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    const QString base = QDir::isAbsolutePath(fromEnvironment) ? QDir::cleanPath(fromEnvironment)
                                                               : QDir::homePath() + QLatin1String(fallback);
    return QStringLiteral("%1/Brindle").arg(base);
}

} // namespace

QString documentsFolder()
{
    // An explicit XDG_DOCUMENTS_DIR wins over user-dirs.dirs, which is what
    // xdg-user-dir does too and what lets tests use a folder of their own.
    const QString fromEnvironment = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/Documents");
    return path;
}

QString dataFolder()
{
    return QStringLiteral("%1/Brindle").arg(documentsFolder());
}

QString applicationName()
{
    return QStringLiteral("Brindle");
}

QString logFile()
{
    static const QString path = QStringLiteral("%1/%2.log").arg(dataFolder(), applicationName());
    return path;
}

QString olderLogFile()
{
    return logFile() + QStringLiteral(".1");
}

QString stateFolder()
{
    // Qt names no state location before 6.7; the XDG rule is short.
    return brindleFolderIn("XDG_STATE_HOME", "/.local/state");
}

QString cacheFolder()
{
    return brindleFolderIn("XDG_CACHE_HOME", "/.cache");
}

bool exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace DataPaths
