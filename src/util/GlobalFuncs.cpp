#include "util/GlobalFuncs.h"

#include "util/DateStyle.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

QString GlobalFuncs::documentsPath()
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

bool GlobalFuncs::fileExist(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool GlobalFuncs::folderExist(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void GlobalFuncs::writeLog(const QString &message)
{
    static QMutex logMutex;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss t"));
    const QString record = QStringLiteral("[%1] %2\n").arg(stamp, message);

    QMutexLocker locker(&logMutex);
    QFile log(logFilePathName());
    // Append creates the file when it is missing; a missing data folder makes
    // the open fail, and the record is dropped.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write(record.toUtf8());
}

QString GlobalFuncs::currentDate(unsigned dateStyle)
{
    return ::DateStyle::format(QDateTime::currentDateTime(), dateStyle);
}

QString GlobalFuncs::bundleName()
{
    return QStringLiteral("Brindle");
}

QString GlobalFuncs::dataFolderPath()
{
    return QStringLiteral("%1/Brindle").arg(documentsPath());
}

QString GlobalFuncs::logFilePathName()
{
    static const QString path = QStringLiteral("%1/%2.log").arg(dataFolderPath(), bundleName());
    return path;
}
