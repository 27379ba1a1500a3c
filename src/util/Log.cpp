#include "util/Log.h"

#include "util/DataPaths.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>

namespace Log {

void write(const QString &message)
{
    static QMutex logMutex;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss t"));
    const QString record = QStringLiteral("[%1] %2\n").arg(stamp, message);

    QMutexLocker locker(&logMutex);
    QFile log(DataPaths::logFile());
    // Append creates the file when it is missing; a missing data folder makes
    // the open fail, and the record is dropped.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write(record.toUtf8());
}

} // namespace Log
