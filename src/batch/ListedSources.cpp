/*
 * Tells which listed path, if any, names a given file, through two indexes filled together: device
 * and inode for files that exist, case-folded resolved path for every file.
 */
#include "batch/ListedSources.h"

void ListedSources::add(const QString &path)
{
    const FileIdentity identity = FileIdentity::of(path);
    const std::pair<quint64, quint64> inode(identity.device, identity.inode);
    if (identity.exists && !m_byInode.contains(inode))
        m_byInode.insert(inode, path);
    const QString resolved = identity.resolved.toCaseFolded();
    if (!m_byResolvedPath.contains(resolved))
        m_byResolvedPath.insert(resolved, path);
    ++m_count;
}

void ListedSources::add(const QStringList &paths)
{
    for (const QString &path : paths)
        add(path);
}

QString ListedSources::find(const FileIdentity &identity) const
{
    // The inode is tried first, as it also matches a hard link, whose path differs from the listed
    // one.
    if (identity.exists) {
        const auto found = m_byInode.constFind(std::pair<quint64, quint64>(identity.device, identity.inode));
        if (found != m_byInode.cend())
            return *found;
    }
    return m_byResolvedPath.value(identity.resolved.toCaseFolded());
}
