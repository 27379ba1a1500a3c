#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Tells when files change on disk, also when one is replaced by an atomic
// write or removed and created again: each file's folder is watched too,
// and every change arms the files anew, since a watch follows the replaced
// file, not the path. Changes close together are told once.
class FileWatch : public QObject
{
    Q_OBJECT

public:
    explicit FileWatch(QObject *parent = nullptr);

    // The files to watch; none stops the watch.
    void setFiles(const QStringList &paths);
    const QStringList &files() const { return m_files; }

Q_SIGNALS:
    void changed();

private:
    void arm();
    void noteChange();

    QFileSystemWatcher m_watcher;
    QStringList m_files;
    QTimer m_settle;
};
