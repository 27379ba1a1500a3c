#include "app/DesktopNotification.h"

#include <QDBusMessage>
#include <QVariantMap>

DesktopNotification::DesktopNotification(const QDBusConnection &bus)
    : m_bus(bus)
{}

void DesktopNotification::show(const QString &title, const QString &body) const
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QString appId = QStringLiteral(BRINDLE_APP_ID);
    // Servers may read the body as markup.
    notify << QStringLiteral("Brindle") << 0u << appId << title << body.toHtmlEscaped() << QStringList()
           << QVariantMap{{QStringLiteral("desktop-entry"), appId}} << -1;
    // Sent without waiting for an answer: a slow or missing service never
    // holds the window up.
    m_bus.send(notify);
}
