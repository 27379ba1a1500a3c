#include "platform/PrivateTempFolder.h"

#include <QDir>
#include <QTemporaryDir>

namespace PrivateTempFolder {

QString path()
{
    // QTemporaryDir creates the folder with mode 0700 and removes it at exit.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/brindle-XXXXXX"));
    return folder.path();
}

QString filePath(const QString &fileName)
{
    return QStringLiteral("%1/%2").arg(path(), fileName);
}

} // namespace PrivateTempFolder
