/*
 * Describes a path by its device and inode, when something exists there, and by a path with links
 * resolved, which also works for a file not yet written. Both forms of of() run identify(); the
 * one given a ResolvedFolders looks each folder up there first.
 */
#include "batch/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

QString canonicalFolder(const QString &absoluteFolder)
{
    return QFileInfo(absoluteFolder).canonicalFilePath();
}

// Only what exists has a canonical path: for a file still to be written the
// folder alone is resolved, saving a walk of the path that would fail.
QString resolvedPath(const QString &path, bool exists, ResolvedFolders *folders)
{
    const QFileInfo info(path);
    // The canonical path is empty if the file vanished since the check; the folder is then
    // resolved instead.
    if (exists)
        if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
            return canonical;
    const QString absolute = info.absolutePath();
    const QString folder = folders ? folders->of(absolute) : canonicalFolder(absolute);
    // If /a is a link to /b, a new file /a/x.pdf resolves to /b/x.pdf. A folder that does not
    // exist stays as given.
    return QDir::cleanPath((folder.isEmpty() ? absolute : folder) + QLatin1Char('/') + info.fileName());
}

FileIdentity identify(const QString &path, ResolvedFolders *folders)
{
    FileIdentity identity;
    struct stat status
    {};
    // stat() follows links, so a link has its target's device and inode, and a dangling one counts
    // as not existing.
    identity.exists = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    if (identity.exists) {
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
    }
    identity.resolved = resolvedPath(path, identity.exists, folders);
    return identity;
}

} // namespace

QString ResolvedFolders::of(const QString &absoluteFolder)
{
    if (const auto found = m_resolved.constFind(absoluteFolder); found != m_resolved.cend())
        return *found;
    const QString canonical = canonicalFolder(absoluteFolder);
    // A missing folder is not remembered, so it is resolved anew once it has been made.
    if (!canonical.isEmpty())
        m_resolved.insert(absoluteFolder, canonical);
    return canonical;
}

FileIdentity FileIdentity::of(const QString &path)
{
    return identify(path, nullptr);
}

FileIdentity FileIdentity::of(const QString &path, ResolvedFolders &folders)
{
    return identify(path, &folders);
}
