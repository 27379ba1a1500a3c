#pragma once

#include <QHash>
#include <QString>
#include <sys/types.h>

// The folders of files still to be written, each resolved once: a job names
// many such files in few folders. A folder not there yet is looked for again.
class ResolvedFolders
{
public:
    QString of(const QString &absoluteFolder);

private:
    QHash<QString, QString> m_resolved;
};

// What a path names, so that two spellings of one file compare equal: an
// existing file by its device and inode (hard links and links anywhere on
// the way count), and every path by its resolved spelling (links and "." or
// ".." followed as far as the path exists), which also names a file that is
// still to be written.
struct FileIdentity
{
    static FileIdentity of(const QString &path);
    // The same; a file still to be written resolved in its folder as folders
    // resolved it. What exists is resolved afresh.
    static FileIdentity of(const QString &path, ResolvedFolders &folders);

    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    QString resolved;

    bool sameFileAs(const FileIdentity &other) const
    {
        return (exists && other.exists && device == other.device && inode == other.inode) || resolved == other.resolved;
    }
};
