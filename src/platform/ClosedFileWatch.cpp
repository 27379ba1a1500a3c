#include "platform/ClosedFileWatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

ClosedFileWatch::ClosedFileWatch(QObject *parent)
    : QObject(parent)
    , m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_inotify < 0) {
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
    const int descriptor = m_inotify < 0 ? -1
                                         : ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(),
                                                               IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR);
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
            Q_EMIT fileClosed(*folder + QLatin1Char('/') + QFile::decodeName(event->name));
        }
    }
}
