// One running copy per user session: a later launch hands its files to the
// copy that runs, which lists them and comes to the front.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

// The first copy owns a name on the session bus; a later launch hands its
// files to it and ends. Without a session bus every copy runs on its own.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.brindle.Brindle")

public:
    static const QString serviceName;

    explicit SingleInstance(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the copy to run: it took the name, or there is no
    // bus to ask. False when another copy holds the name.
    bool claim();
    // Gives paths to the copy that holds the name; false when none took them.
    bool handOver(const QStringList &paths) const;

public Q_SLOTS:
    Q_SCRIPTABLE void openFiles(const QStringList &paths);

Q_SIGNALS:
    void filesOpened(const QStringList &paths);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
};
