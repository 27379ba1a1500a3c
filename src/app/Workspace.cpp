#include "app/Workspace.h"

#include "platform/ChildSignals.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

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

void Workspace::selectFile(const QString &path, const Opened &opened)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFile(folder, opened);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Asynchronous: a file manager slow to start never blocks the window.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [this, watcher, folder, opened] {
        if (watcher->isError())
            openFile(folder, opened);
        else
            opened(true);
        watcher->deleteLater();
    });
}

void Workspace::openFile(const QString &path, const Opened &opened)
{
    // As an address, which xdg-open never takes for an option.
    openUrl(QUrl::fromLocalFile(path), opened);
}

void Workspace::openUrl(const QUrl &url, const Opened &opened)
{
    // Without a scheme, an address would reach xdg-open as a relative path
    // or an option.
    if (!url.isValid() || url.scheme().isEmpty()) {
        opened(false);
        return;
    }
    // xdg-open says by its exit status whether a program took the address;
    // QDesktopServices only whether xdg-open started. Not parented: where
    // xdg-open waits for the program it started, both outlive our quit.
    auto *launcher = new QProcess;
    launcher->setProcessChannelMode(QProcess::ForwardedChannels);
    launcher->setStandardInputFile(QProcess::nullDevice());
    // The program xdg-open starts for the user must end as any other would.
    ChildSignals::restoreFor(*launcher);
    QObject::connect(launcher, &QProcess::finished, launcher,
                     [launcher, opened](int code, QProcess::ExitStatus status) {
                         opened(status == QProcess::NormalExit && code == 0);
                         launcher->deleteLater();
                     });
    QObject::connect(launcher, &QProcess::errorOccurred, launcher,
                     [launcher, url, opened](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         // No xdg-open: the other ways Qt knows ($BROWSER, a
                         // desktop's own opener, the portal).
                         opened(QDesktopServices::openUrl(url));
                         launcher->deleteLater();
                     });
    launcher->start(QStringLiteral("xdg-open"), {url.toString()});
}
