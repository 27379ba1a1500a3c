/*
 * Passes requests to the desktop: a file is revealed over D-Bus, folders and addresses go through
 * QDesktopServices. Callers reach it through shared(), which prefers the replacement set by
 * setShared().
 */
#include "app/Workspace.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace {

Workspace *s_replacement = nullptr;

} // namespace

Workspace &Workspace::shared()
{
    static Workspace desktop;
    return s_replacement ? *s_replacement : desktop;
}

void Workspace::setShared(Workspace *workspace)
{
    // Only the pointer is kept, so the replacement must be withdrawn with nullptr before it is
    // destroyed.
    s_replacement = workspace;
}

void Workspace::selectFile(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFile(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Asynchronous: a file manager slow to start never blocks the window.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    // The lambda runs after this method has returned, so the folder is captured by value and this
    // object must outlive the reply. On an error the folder opens through the virtual openFile(),
    // so an override sees it too.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [this, watcher, folder] {
        if (watcher->isError())
            openFile(folder);
        watcher->deleteLater();
    });
}

void Workspace::openFile(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void Workspace::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
