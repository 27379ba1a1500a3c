#include "platform/PrivateTempFolder.h"

#include <QDir>
#include <QTemporaryDir>

namespace PrivateTempFolder {
namespace {

QTemporaryDir &folder()
{
    // QTemporaryDir creates the folder with mode 0700 and removes it at exit.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/brindle-XXXXXX"));
    return folder;
}

} // namespace

QString path()
{
    return folder().isValid() ? folder().path() : QString();
}

QString errorString()
{
    return folder().errorString();
}

QString filePath(const QString &fileName)
{
    return QStringLiteral("%1/%2").arg(path(), fileName);
}

} // namespace PrivateTempFolder
