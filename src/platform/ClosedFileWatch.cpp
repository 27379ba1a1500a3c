#include "platform/ClosedFileWatch.h"

#include "platform/FileNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

ClosedFileWatch::ClosedFileWatch(QObject *parent)
    : QObject(parent)
    , m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_inotify < 0) {
        // Kept because errno will have changed by the time watch() reports why nothing can be
        // watched.
        m_openError = errno;
        return;
    }
    m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ClosedFileWatch::readEvents);
}

ClosedFileWatch::~ClosedFileWatch()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
}

Done ClosedFileWatch::watch(const QString &folder)
{
    // IN_ONLYDIR makes the call fail for a path that is not a folder. Watching a folder again
    // yields the same descriptor, so its entry is replaced.
    const int descriptor = m_inotify < 0 ? -1
                                         : ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(),
                                                               IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR);
    if (descriptor < 0) {
        const int error = m_inotify < 0 ? m_openError : errno;
        return Failure{Failure::Kind::Unreadable,
                       QCoreApplication::translate("ClosedFileWatch", "%1 cannot be watched: %2")
                           .arg(folder, QString::fromLocal8Bit(std::strerror(error)))};
    }
    m_folders.insert(descriptor, folder);
    return {};
}

void ClosedFileWatch::readEvents()
{
    // Aligned as the kernel's records are.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                Q_EMIT eventsLost();
                continue;
            }
            const auto folder = m_folders.constFind(event->wd);
            if (folder == m_folders.cend() || event->len == 0 || (event->mask & IN_ISDIR))
                continue;
            tell(event->wd, *folder, FileNames::readable(event->name), event->mask);
        }
    }
}

void ClosedFileWatch::tell(int descriptor, const QString &folder, const QString &name, quint32 mask)
{
    const QString path = folder + QLatin1Char('/') + name;
    struct stat status
    {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    // A file written without a name and linked in whole (O_TMPFILE, as
    // QFile::copy does) is closed under the kernel's "#inode" name.
    bool closedUnnamed = false;
    const quint64 inode = name.startsWith(QLatin1Char('#')) ? name.mid(1).toULongLong(&closedUnnamed) : 0;
    struct stat link
    {};
    const bool symbolicLink = ::lstat(QFile::encodeName(path).constData(), &link) == 0 && S_ISLNK(link.st_mode);
    if (mask & IN_MOVED_TO) {
        Q_EMIT fileClosed(path);
    } else if ((mask & IN_CREATE) && symbolicLink) {
        // A symbolic link brings the file it names as that file is: its
        // writer's closing is told where the file is, if anywhere.
        Q_EMIT fileClosed(path);
    } else if (mask & IN_CREATE) {
        // A second link to a file made elsewhere brings it whole; any other
        // new file waits for its writer to close it.
        if (exists && status.st_nlink > 1)
            Q_EMIT fileClosed(path);
        else if (exists)
            m_created.insert({descriptor, status.st_ino}, path);
    } else if (closedUnnamed) {
        const QString linked = m_created.take({descriptor, inode});
        if (!linked.isEmpty())
            Q_EMIT fileClosed(linked);
    } else {
        if (exists)
            m_created.remove({descriptor, status.st_ino});
        Q_EMIT fileClosed(path);
    }
}
