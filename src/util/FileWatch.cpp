/*
 * Gathers bursts of file system notices into one changed() signal. Each notice re-arms the watches
 * and restarts a single-shot timer, whose end sends the signal. As folders are watched too,
 * another file appearing beside a watched one also counts.
 */
#include "util/FileWatch.h"

#include <QFileInfo>

namespace {

// Long enough for the few writes of one command of another program (record,
// thumbnail, list) to arrive as one change.
constexpr int settleMs = 60;

} // namespace

FileWatch::FileWatch(QObject *parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &FileWatch::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::noteChange);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noteChange);
}

void FileWatch::setFiles(const QStringList &paths)
{
    m_files = paths;
    // A change still settling belongs to the old list and is not told.
    m_settle.stop();
    arm();
}

void FileWatch::arm()
{
    if (const QStringList watched = m_watcher.files() + m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    QStringList paths;
    for (const QString &file : std::as_const(m_files)) {
        const QFileInfo info(file);
        if (info.exists())
            paths.append(info.absoluteFilePath());
        // Watched even while the file is missing, so that its creation is noticed.
        if (const QString folder = info.absolutePath(); QFileInfo(folder).isDir() && !paths.contains(folder))
            paths.append(folder);
    }
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}

void FileWatch::noteChange()
{
    arm();
    // Restarting begins the wait anew: notices at 0, 40 and 80 ms give one signal at about 140 ms.
    m_settle.start();
}

#include "moc_FileWatch.cpp"
