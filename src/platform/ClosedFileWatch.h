#pragma once

#include "util/Result.h"

#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Tells of the files in watched folders that are complete as far as the
// kernel can say: closed by a writer that had them open for writing, or moved
// or linked in whole (a symbolic link when it is made). A file that is still being written is never told, however long
// its writer pauses. The kernel's inotify, read on the event loop: Qt's file
// system watcher tells of every change, never of the closing.
class ClosedFileWatch : public QObject
{
    Q_OBJECT

public:
    explicit ClosedFileWatch(QObject *parent = nullptr);
    ~ClosedFileWatch() override;

    // Watches the files directly in folder (not in its subfolders).
    Done watch(const QString &folder);

Q_SIGNALS:
    void fileClosed(const QString &path);
    // The kernel's queue ran over: files may have been closed untold, so
    // the folders need looking at again.
    void eventsLost();

private:
    void readEvents();
    void tell(int descriptor, const QString &folder, const QString &name, quint32 mask);

    int m_inotify = -1;
    int m_openError = 0;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, QString> m_folders; // by watch descriptor
    // Files created and not yet closed, by watch descriptor and inode.
    QHash<std::pair<int, quint64>, QString> m_created;
};
