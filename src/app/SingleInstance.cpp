/*
 * Claims a name on the session bus so that one copy runs, and lets a later launch pass its paths
 * to the owner. claim() comes first; handOver() is for a copy whose claim returned false. In the
 * owner, the D-Bus call arrives at openFiles(), which passes the paths on as the filesOpened
 * signal.
 */
#include "app/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

const QString SingleInstance::serviceName = QStringLiteral(BRINDLE_APP_ID);

namespace {

const QString objectPath = QStringLiteral("/");
// A running copy that does not answer soon is treated as gone.
constexpr int handOverTimeoutMs = 5000;

} // namespace

SingleInstance::SingleInstance(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{}

SingleInstance::~SingleInstance()
{
    // A copy that lost the claim has nothing to take back.
    if (m_registered) {
        m_bus.unregisterObject(objectPath);
        m_bus.unregisterService(serviceName);
    }
}

bool SingleInstance::claim()
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return true;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus.interface()->registerService(
        serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // A bus that fails to answer counts like no bus: this copy runs.
    if (!reply.isValid())
        return true;
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return false;
    m_registered = m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
    return true;
}

bool SingleInstance::handOver(const QStringList &paths) const
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, QStringLiteral("openFiles"));
    call << paths;
    // An error or a timeout gives another message type, so the caller learns that nobody took the
    // files.
    return m_bus.call(call, QDBus::Block, handOverTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::openFiles(const QStringList &paths)
{
    Q_EMIT filesOpened(paths);
}
