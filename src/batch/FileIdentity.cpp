#include "batch/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// Only what exists has a canonical path: for a file still to be written the
// folder alone is resolved, saving a walk of the path that would fail.
QString resolvedPath(const QString &path, bool exists)
{
    const QFileInfo info(path);
    if (exists)
        if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
            return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

} // namespace

FileIdentity FileIdentity::of(const QString &path)
{
    FileIdentity identity;
    struct stat status
    {};
    identity.exists = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    if (identity.exists) {
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
    }
    identity.resolved = resolvedPath(path, identity.exists);
    return identity;
}
