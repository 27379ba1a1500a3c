#include "util/Log.h"

#include "util/DataPaths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace Log {

namespace {

// Moves a log that would outgrow rotationSize with `incoming` more bytes
// aside, the way logrotate names its first generation.
void rotateBefore(qint64 incoming)
{
    const QFileInfo log(DataPaths::logFile());
    if (!log.exists() || log.size() == 0 || log.size() + incoming <= rotationSize)
        return;
    QFile::remove(DataPaths::olderLogFile());
    QFile::rename(log.filePath(), DataPaths::olderLogFile());
}

} // namespace

void write(const QString &message)
{
    static QMutex logMutex;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss t"));
    const QByteArray record = QStringLiteral("[%1] %2\n").arg(stamp, message).toUtf8();

    QMutexLocker locker(&logMutex);
    rotateBefore(record.size());
    QFile log(DataPaths::logFile());
    // Append creates the file when it is missing; a missing data folder makes
    // the open fail, and the record is dropped.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write(record);
}

} // namespace Log
