// A message in the desktop's notification area.
#pragma once

#include <QDBusConnection>
#include <QString>

// For news the user may miss while working in another window, sent to the
// freedesktop notification service (org.freedesktop.Notifications) as
// Brindle with its icon. Without a session bus or a notification service
// nothing shows and nothing is said: a desktop without notifications is no
// fault.
class DesktopNotification
{
public:
    explicit DesktopNotification(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // The body is plain text: a file name shows as it is, never as markup.
    void show(const QString &title, const QString &body) const;

private:
    QDBusConnection m_bus;
};
