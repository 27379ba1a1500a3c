#include "util/DataPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataPaths {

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
    const QString fromEnvironment = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = QDir::isAbsolutePath(fromEnvironment) ? QDir::cleanPath(fromEnvironment)
                                                               : QDir::homePath() + QStringLiteral("/.local/state");
    return QStringLiteral("%1/Brindle").arg(base);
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
