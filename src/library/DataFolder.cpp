#include "library/DataFolder.h"

#include "util/DataPaths.h"
#include "util/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>

namespace DataFolder {
namespace {

std::filesystem::path fileSystemPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// The copy is assembled beside the target and renamed into place only when
// complete, so a failed copy leaves no half data folder that a later start
// would take for the real one.
bool copyFolder(const QString &from, const QString &to)
{
    const QString parent = QFileInfo(to).absolutePath();
    if (!createFolder(parent).isEmpty())
        return false;
    QTemporaryDir staging(parent + QStringLiteral("/.Brindle-XXXXXX"));
    if (!staging.isValid())
        return false;
    std::error_code error;
    std::filesystem::copy(fileSystemPath(from), fileSystemPath(staging.path()),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          error);
    if (error)
        return false;
    QFile::setPermissions(staging.path(), QFile::permissions(from));
    if (!QDir().rename(staging.path(), to))
        return false;
    staging.setAutoRemove(false);
    return true;
}

} // namespace

QString earlierVersionPath()
{
    return QStringLiteral("%1/Brindle").arg(QDir::homePath());
}

QString createFolder(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(fileSystemPath(path), error);
    return error ? QString::fromLocal8Bit(error.message()) : QString();
}

void prepare()
{
    const QString dataFolder = DataPaths::dataFolder();
    const QString earlier = earlierVersionPath();
    // A copy: the earlier folder stays where it is.
    if (!DataPaths::isFolder(dataFolder) && DataPaths::isFolder(earlier))
        Log::write(QStringLiteral("move config %1").arg(copyFolder(earlier, dataFolder) ? 1 : 0));
    if (!DataPaths::isFolder(dataFolder)) {
        const QString error = createFolder(dataFolder);
        if (!error.isEmpty())
            Log::write(QStringLiteral("ERROR: create app folder failed: %1.").arg(error));
    }
}

} // namespace DataFolder
