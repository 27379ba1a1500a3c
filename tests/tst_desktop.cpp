// What Brindle asks of the desktop: opening files, folders and addresses,
// with an alert when no program can, and the notification at a job's end.
//
// Run on a session bus of its own (see CMakeLists.txt): no file manager
// answers there, and the test's own notification service does.
#include "PdfInspection.h"
#include "StampingProcesses.h"
#include "WidgetTestMain.h"
#include "app/DesktopNotification.h"
#include "app/DesktopOpener.h"
#include "app/Workspace.h"
#include "app/window/JobSummaryLine.h"
#include "app/window/MainActions.h"
#include "app/window/MainWindow.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// How long a started program may take to answer on a machine busy with
// other tests: it only bounds a wait for what must come.
constexpr int busyMachineMs = 30000;

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

struct Notification
{
    QString appName;
    QString icon;
    QString title;
    QString body;
    QVariantMap hints;
};

// Stands in for the desktop's notification service.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<Notification> received;

public Q_SLOTS:
    uint Notify(const QString &appName, uint, const QString &icon, const QString &title, const QString &body,
                const QStringList &, const QVariantMap &hints, int)
    {
        received.append({appName, icon, title, body, hints});
        return uint(received.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

// Keeps the answers for the test to give.
class HeldWorkspace : public Workspace
{
public:
    void selectFile(const QString &, const Opened &opened) override { answers.append(opened); }
    void openFile(const QString &, const Opened &opened) override { answers.append(opened); }
    void openUrl(const QUrl &, const Opened &opened) override { answers.append(opened); }

    QList<Opened> answers;
};

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_path;
    FakeNotifications m_notifications;
    std::optional<QDBusConnection> m_service;

    // A program of that name first in the PATH, which notes its arguments
    // and exits with code; without one when code is negative.
    QString installProgram(const QString &name, int code)
    {
        const QString bin = m_folder.filePath(QStringLiteral("bin"));
        QDir(bin).removeRecursively();
        QDir().mkpath(bin);
        qputenv("PATH", bin.toLocal8Bit());
        if (code < 0)
            return bin + QStringLiteral("/asked");
        QFile program(bin + QLatin1Char('/') + name);
        if (!program.open(QIODevice::WriteOnly))
            return {};
        program.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"%1/asked\"\nexit %2\n").arg(bin).arg(code).toUtf8());
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return bin + QStringLiteral("/asked");
    }

    static QStringList linesOf(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A round trip to the fake service: what the window sent before it has
    // arrived by the time it returns.
    void awaitDelivered()
    {
        QDBusMessage probe = QDBusMessage::createMethodCall(notificationsService, notificationsPath,
                                                            notificationsService, QStringLiteral("GetCapabilities"));
        QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(probe);
        QTRY_VERIFY_WITH_TIMEOUT(call.isFinished(), busyMachineMs);
        QVERIFY(!call.isError());
    }

    // A call to the bus itself, sent as a notification is: once it is
    // answered, the bus has read every message sent before it.
    void awaitBusHasRead()
    {
        QDBusMessage probe = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(probe);
        QTRY_VERIFY_WITH_TIMEOUT(call.isFinished(), busyMachineMs);
        QVERIFY(!call.isError());
    }

    // One that runs or that the bus would start.
    static bool hasFileManager()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        const QString fileManager = QStringLiteral("org.freedesktop.FileManager1");
        const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
        return bus.interface()->isServiceRegistered(fileManager) || activatable.value().contains(fileManager);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_path = qEnvironmentVariable("PATH");
        if (!QDBusConnection::sessionBus().isConnected())
            return;
        // A connection of its own, so that the window's calls go through the bus.
        m_service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notifications"));
        QVERIFY(m_service->registerObject(notificationsPath, &m_notifications, QDBusConnection::ExportAllSlots));
        // The desktop's own service holds the name on a desktop's bus.
        if (!m_service->registerService(notificationsService))
            m_service.reset();
    }

    void cleanup()
    {
        qputenv("PATH", m_path.toLocal8Bit());
        m_notifications.received.clear();
    }

    // Each request reaches xdg-open as an address, never as an option; when
    // xdg-open is missing or no program takes the request, an alert names
    // the path or address for the user to copy.
    void openingSaysWhenNoProgramCould_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("exitCode"); // of xdg-open; -1: none installed
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("alert");
        const QString file = m_folder.filePath(QStringLiteral("a b's.pdf"));
        const QString fileUrl = QUrl::fromLocalFile(file).toString();
        const QString folderUrl = QUrl::fromLocalFile(m_folder.path()).toString();
        const QString address = QStringLiteral("https://brindle.example.org/help?page=1");
        QTest::newRow("file opened") << "file" << file << 0 << fileUrl << QString();
        QTest::newRow("file, no program")
            << "file" << file << 3 << fileUrl << "No program could open this file:\n\n" + file;
        QTest::newRow("file, no xdg-open")
            << "file" << file << -1 << QString() << "No program could open this file:\n\n" + file;
        QTest::newRow("folder, no file manager") << "file" << m_folder.path() << 4 << folderUrl
                                                 << "No file manager could open this folder:\n\n" + m_folder.path();
        // No file manager answers on the bus: the folder is opened instead.
        QTest::newRow("shown in its folder") << "show" << file << 0 << folderUrl << QString();
        QTest::newRow("not shown") << "show" << file << 4 << folderUrl
                                   << "No file manager could show this file in its folder:\n\n" + file;
        QTest::newRow("address opened") << "address" << address << 0 << address << QString();
        QTest::newRow("address, no browser")
            << "address" << address << 3 << address << "No web browser could open this address:\n\n" + address;
        QTest::newRow("address, no xdg-open")
            << "address" << address << -1 << QString() << "No web browser could open this address:\n\n" + address;
        // Not handed to xdg-open at all.
        QTest::newRow("no address") << "address"
                                    << "--manual" << 0 << QString()
                                    << "No web browser could open this address:\n\n--manual";
    }

    void openingSaysWhenNoProgramCould()
    {
        QFETCH(QString, request);
        QFETCH(QString, target);
        QFETCH(int, exitCode);
        QFETCH(QString, asked);
        QFETCH(QString, alert);
        if (request == QLatin1String("show") && hasFileManager())
            QSKIP("a file manager of this desktop would show the file");
        const QString notes = installProgram(QStringLiteral("xdg-open"), exitCode);
        bool answered = false;
        bool opened = false;
        const auto answer = [&](bool took) {
            answered = true;
            opened = took;
        };
        if (request == QLatin1String("file"))
            Workspace::shared().openFile(target, answer);
        else if (request == QLatin1String("show"))
            Workspace::shared().selectFile(target, answer);
        else
            Workspace::shared().openUrl(QUrl(target), answer);
        QTRY_VERIFY_WITH_TIMEOUT(answered, busyMachineMs);
        QCOMPARE(opened, alert.isEmpty());
        QCOMPARE(linesOf(notes), asked.isEmpty() ? QStringList() : QStringList{asked});
        if (opened)
            return;

        QStringList alerts;
        QObject context;
        const DesktopOpener opener(
            [&alerts](const Alert &shown) {
                alerts.append(shown.text);
                return Alert::Button::Ok;
            },
            &context);
        if (request == QLatin1String("file"))
            opener.openFile(target);
        else if (request == QLatin1String("show"))
            opener.showInFolder(target);
        else
            opener.openUrl(QUrl(target));
        QTRY_COMPARE_WITH_TIMEOUT(alerts, QStringList{alert}, busyMachineMs);
    }

    // What xdg-open starts for the user can be ended by SIGINT, SIGTERM and
    // SIGHUP, although the window blocks them in its own threads: xdg-open
    // starts with no signal blocked, and its programs inherit that.
    void xdgOpenStartsWithNoSignalBlocked()
    {
        const QString bin = m_folder.filePath(QStringLiteral("bin"));
        installProgram(QStringLiteral("xdg-open"), 0);
        const QString mask = bin + QStringLiteral("/mask");
        QFile program(bin + QStringLiteral("/xdg-open"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        // Builtins only: PATH holds nothing else.
        program.write(QStringLiteral("#!/bin/sh\nwhile read -r line; do case $line in SigBlk:*) echo \"$line\" > "
                                     "'%1';; esac; done < /proc/$$/status\n")
                          .arg(mask)
                          .toUtf8());
        program.close();
        bool answered = false;
        {
            const TerminationSignalsBlocked blocked;
            Workspace::shared().openUrl(QUrl(QStringLiteral("https://example.org/")),
                                        [&answered](bool) { answered = true; });
        }
        QTRY_VERIFY_WITH_TIMEOUT(answered, busyMachineMs);
        QCOMPARE(linesOf(mask), QStringList{QStringLiteral("SigBlk:\t0000000000000000")});
    }

    // An answer that comes after its window has gone shows nothing.
    void noAlertAfterTheWindowHasGone()
    {
        HeldWorkspace held;
        Workspace::setShared(&held);
        QList<Alert> alerts;
        const auto tell = [&alerts](const Alert &shown) {
            alerts.append(shown);
            return Alert::Button::Ok;
        };
        auto gone = std::make_unique<QObject>();
        QObject staying;
        const QString file = m_folder.filePath(QStringLiteral("x.pdf"));
        DesktopOpener(tell, gone.get()).openFile(file);
        DesktopOpener(tell, &staying).openFile(file);
        gone.reset();
        Workspace::setShared(nullptr);
        QCOMPARE(held.answers.size(), 2);
        for (const Workspace::Opened &answer : held.answers)
            answer(false);
        QCOMPARE(alerts.size(), 1);
    }

    // The notification names Brindle and its icon, and its body is text,
    // never markup.
    void notificationReachesTheService()
    {
        if (!m_service)
            QSKIP("needs a session bus of its own");
        DesktopNotification(QDBusConnection::sessionBus())
            .show(QStringLiteral("Watermarking finished"), QStringLiteral("2 copies written to /x/<b>A & B</b>"));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.received.size(), 1, busyMachineMs);
        const Notification shown = m_notifications.received.first();
        QCOMPARE(shown.appName, QStringLiteral("Brindle"));
        QCOMPARE(shown.icon, QStringLiteral("org.brindle.Brindle"));
        QCOMPARE(shown.title, QStringLiteral("Watermarking finished"));
        QCOMPARE(shown.body, QStringLiteral("2 copies written to /x/&lt;b&gt;A &amp; B&lt;/b&gt;"));
        QCOMPARE(shown.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.brindle.Brindle"));
    }

    // No bus, or a bus without a notification service: nothing, and no fault.
    void noServiceIsNoFault()
    {
        DesktopNotification(QDBusConnection(QStringLiteral("no such connection")))
            .show(QStringLiteral("Watermarking finished"), QStringLiteral("nothing"));
        if (!m_service)
            return;
        QVERIFY(m_service->unregisterService(notificationsService));
        DesktopNotification(QDBusConnection::sessionBus())
            .show(QStringLiteral("Watermarking finished"), QStringLiteral("nobody listens"));
        // Sent messages and blocking calls take different ways out of Qt:
        // the service is taken back only once the bus has read the
        // notification, so that it reaches nobody.
        awaitBusHasRead();
        QVERIFY(m_service->registerService(notificationsService));
        awaitDelivered();
        QVERIFY(m_notifications.received.isEmpty());
    }

    // A job that ends while the user is in another program is told with the
    // line under the list; one the user watched is not.
    void aJobEndingInTheBackgroundIsNotified_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("another program active") << false;
        QTest::newRow("window active") << true;
    }

    void aJobEndingInTheBackgroundIsNotified()
    {
        QFETCH(bool, active);
        if (!m_service)
            QSKIP("needs a session bus of its own");
        const QString folder = m_folder.filePath(QStringLiteral("job"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QStringList files;
        for (int i = 1; i <= 2; ++i) {
            files.append(folder + QStringLiteral("/file %1.pdf").arg(i));
            QVERIFY(PdfInspection::makePdf(files.last(), {PdfInspection::PageSpec()}));
        }
        Settings::shared().setValue(Preference::revealAfterJob, 0);
        // The tips of a first launch would be the active window.
        Settings::shared().setValue(Preference::showTipsWhenStartup, 0);
        MainWindow controller;
        if (active) {
            controller.window()->show();
            QVERIFY(QTest::qWaitForWindowActive(controller.window()));
        }
        controller.openFiles(files);
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        controller.action(MainActions::Process)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
        Settings::shared().remove(Preference::revealAfterJob);
        awaitDelivered();
        if (active) {
            QVERIFY(m_notifications.received.isEmpty());
            return;
        }
        QCOMPARE(m_notifications.received.size(), 1);
        QCOMPARE(m_notifications.received.first().title, QStringLiteral("Watermarking finished"));
        QCOMPARE(m_notifications.received.first().body, QStringLiteral("2 copies written to %1").arg(folder));
        QCOMPARE(controller.window()->findChild<JobSummaryLine *>()->text(), m_notifications.received.first().body);
    }
};

BRINDLE_WIDGET_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
