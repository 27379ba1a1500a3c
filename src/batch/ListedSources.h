#pragma once

#include "batch/FileIdentity.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>

// The files of a source list, each identified once when added, so that
// deciding an output against the whole list costs the same for a long list
// as for a short one.
class ListedSources
{
public:
    ListedSources() = default;
    explicit ListedSources(const QStringList &paths) { add(paths); }

    void add(const QString &path);
    void add(const QStringList &paths);
    // How many paths were added: a job adds the rows from there on.
    int count() const { return m_count; }

    // The listed path that names the same file as identity, or one that a
    // folder which ignores case takes for it; empty for none.
    QString find(const FileIdentity &identity) const;

private:
    // The first listed spelling of each file.
    QHash<std::pair<quint64, quint64>, QString> m_byInode;
    QHash<QString, QString> m_byResolvedPath; // case-folded
    int m_count = 0;
};
