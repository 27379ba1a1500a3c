#include "WidgetTestMain.h"
#include "app/Workspace.h"
#include "app/preferences/Preferences.h"
#include "app/preferences/UpdateChecker.h"
#include "app/window/MainWindow.h"
#include "platform/Settings.h"
#include "ui/MessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using Outcome = VersionCheck::Outcome;
// Outcome travels inside a QVariant here, both as a test data column and as the signal argument
// QSignalSpy stores. The macro specializes a Qt template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(VersionCheck::Outcome)

namespace {

// A web server on 127.0.0.1 that answers every request alike, or never.
class LocalServer : public QObject
{
public:
    // Silent still reads and records the request but sends nothing back, which leaves the client
    // waiting until it gives up or is destroyed.
    enum class Mode { Answer, Silent };

    // These settings are read when a request arrives, not when the server is built, so a test may
    // change them up to that moment.
    Mode mode = Mode::Answer;
    QByteArray status = "200 OK";
    QByteArray body;
    // When false, the reply carries no Content-Length and the closing connection marks the end of
    // the body, so the client learns the size only while receiving.
    bool announceLength = true;
    QList<QByteArray> requests; // each request's head
    // Counts connections that ended before an answer was started, so an answered request does not
    // add to it.
    int closedByClient = 0;

    // Without a port number, listen() takes a free one chosen by the system; url() reads it back.
    // A failed QVERIFY returns from the constructor before any connection is served.
    LocalServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/version_pdf.xml").arg(m_server.serverPort())); }

    // The version goes into the XML as it is, so a caller who wants angle brackets in it has to
    // pass them as entities.
    void setVersionDocument(const QByteArray &version)
    {
        body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data>\n  <availableVersion>" + version
               + "</availableVersion>\n</data>\n";
    }

private:
    // The head buffer belongs to one connection and is shared by both lambdas: readyRead fills it,
    // disconnected deletes it. The "seen" and "answered" properties keep the rest of the state on
    // the socket itself.
    void serve(QTcpSocket *socket)
    {
        auto *head = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, head] {
            if (socket->property("answered").toBool() == false)
                ++closedByClient;
            delete head;
            // The socket is still emitting its signal at this point, so it is deleted later, from
            // the event loop.
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            head->append(socket->readAll());
            // A head may arrive in several pieces, so nothing happens until the blank line that
            // ends it. "seen" keeps bytes that follow from being taken for a second request.
            if (!head->contains("\r\n\r\n") || socket->property("seen").toBool())
                return;
            socket->setProperty("seen", true);
            requests.append(head->left(head->indexOf("\r\n\r\n")));
            if (mode == Mode::Silent)
                return;
            // Set before the reply is written, so that the disconnect the server itself asks for
            // below is not counted in closedByClient.
            socket->setProperty("answered", true);
            QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: application/xml\r\nConnection: close\r\n";
            if (announceLength)
                reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
            socket->write(reply + "\r\n" + body);
            // Closes only after the pending bytes are written, so even the 2 MB bodies go out
            // whole.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
};

// Records the addresses the checker opens.
class FakeWorkspace : public Workspace
{
public:
    void selectFile(const QString &, const Opened &) override {}
    void openFile(const QString &, const Opened &) override {}
    // Reports success at once, as if a browser had opened the address.
    void openUrl(const QUrl &url, const Opened &opened) override
    {
        urls.append(url);
        opened(true);
    }
    QList<QUrl> urls;
};

// Comparing the resulting list checks the number of alerts and their wording in one step.
QStringList texts(const QList<Alert> &alerts)
{
    QStringList found;
    for (const Alert &alert : alerts)
        found.append(alert.text);
    return found;
}

// Ends with the product address that initTestCase() stores, so the two have to be changed
// together.
const QString sorry = QStringLiteral("Sorry, Brindle was unable to check for a newer version.\n\nPerhaps you are not "
                                     "connected to the internet?\nYou can check for a newer version at this address "
                                     "in your web browser: brindle.example.org");

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

    FakeWorkspace m_workspace;
    QList<Alert> m_alerts;
    // The answer to every recorded alert; init() sets it back to No.
    Alert::Button m_answer = Alert::Button::No;

    // The lambda captures the test object, not a copy of the answer, so m_answer may still be
    // changed after the checker has been built.
    AskUser recorder()
    {
        return [this](const Alert &alert) {
            m_alerts.append(alert);
            return m_answer;
        };
    }

    // One check to its end: the outcome, the alerts it asked for.
    std::pair<Outcome, QList<Alert>> check(UpdateChecker &checker, bool verbose)
    {
        // The spy is in place before the check starts, so a signal sent straight away is counted
        // too.
        QSignalSpy checked(&checker, &UpdateChecker::checked);
        m_alerts.clear();
        checker.check(verbose);
        // On a timeout the QTRY macro executes a plain return, which a function returning a pair
        // cannot contain. The lambda gives it a void function to leave.
        [&] {
            QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, 20000);
        }();
        // Reached after a timeout, when the test is already marked as failed; the pair merely lets
        // the caller go on without reading an empty spy.
        if (checked.isEmpty())
            return {Outcome::CheckFailed, {}};
        // Taking the alerts out leaves the member empty, so they belong to this check alone.
        return {checked.first().first().value<Outcome>(), std::exchange(m_alerts, {})};
    }

    // The address stays stored after a test, so each test that needs a checker sets its own first.
    // A default QUrl means no address.
    static void pointAt(const QUrl &url)
    {
        Settings::shared().setValue(UpdateChecker::versionDocumentUrlKey, url.toString());
    }

private Q_SLOTS:
    void initTestCase()
    {
        Preference::registerDefaults();
        UpdateChecker::registerDefaults();
        // The "Sorry" alert names it; a build may have none.
        Settings::shared().setValue(UpdateChecker::productUrlKey, QStringLiteral("brindle.example.org"));
    }

    void init()
    {
        // Puts the recording workspace in place of the shared one, so a download page is noted in
        // urls and no browser starts.
        Workspace::setShared(&m_workspace);
        m_workspace.urls.clear();
        m_alerts.clear();
        m_answer = Alert::Button::No;
        // Drops alerts left from an earlier test, so a later call returns just those of the
        // current one.
        MessageBox::takeShownAlerts();
    }

    // Qt Test calls this after a failed test as well, so a shortened time limit or an enabled
    // launch check does not carry over to the next row.
    void cleanup()
    {
        Workspace::setShared(nullptr);
        Settings::shared().remove(UpdateChecker::timeLimitKey);
        Settings::shared().setValue(Preference::checkUpdateOnStartup, 0);
    }

    // An empty quietText or verboseText means that no alert may appear in that mode.
    void versionCases_data()
    {
        QTest::addColumn<QByteArray>("published");
        QTest::addColumn<QString>("running");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("quietText");
        QTest::addColumn<QString>("verboseText");

        // A single arg() call does not scan the text it inserts, so a version such as 3.%1%2 keeps
        // its markers in the expected text.
        const auto offer = [](const QString &version) {
            return QStringLiteral("A new version of Brindle is available!\n\nBrindle %1 is now available, would you "
                                  "like to download it now?")
                .arg(version);
        };
        QTest::newRow("newer") << QByteArray("1.7.0") << "1.6.2" << Outcome::NewerAvailable << offer("1.7.0")
                               << offer("1.7.0");
        QTest::newRow("equal") << QByteArray("1.6.2") << "1.6.2" << Outcome::VersionsEqual << QString()
                               << "You are using the latest version of Brindle (1.6.2).";
        // A running version ahead of the published one brings no alert, not even when asked from
        // the menu.
        QTest::newRow("older") << QByteArray("1.6.1") << "1.6.2" << Outcome::RunningNewer << QString() << QString();
        // Parts missing from the published version do not count against it: 1.6 equals 1.6.2. The
        // alert names the running version, not the published one.
        QTest::newRow("fewer parts") << QByteArray("1.6") << "1.6.2" << Outcome::VersionsEqual << QString()
                                     << "You are using the latest version of Brindle (1.6.2).";
        QTest::newRow("letter after digits")
            << QByteArray("2.0b") << "1.9" << Outcome::NewerAvailable << offer("2.0b") << offer("2.0b");
        // Shown without the blanks around it.
        QTest::newRow("between line breaks")
            << QByteArray("\n     1.6.3\n  ") << "1.6.2" << Outcome::NewerAvailable << offer("1.6.3") << offer("1.6.3");
        QTest::newRow("more parts") << QByteArray("1.6.2.1") << "1.6.2" << Outcome::NewerAvailable << offer("1.6.2.1")
                                    << offer("1.6.2.1");
        // Network text is plain text: markup and format markers as typed.
        QTest::newRow("markup in the version") << QByteArray("2&lt;b&gt;9&lt;/b&gt;") << "1.6.2"
                                               << Outcome::NewerAvailable << offer("2<b>9</b>") << offer("2<b>9</b>");
        QTest::newRow("format markers in the version")
            << QByteArray("3.%1%2") << "1.6.2" << Outcome::NewerAvailable << offer("3.%1%2") << offer("3.%1%2");
    }

    // Each case quiet, as at launch, and verbose, as from the menu.
    void versionCases()
    {
        QFETCH(QByteArray, published);
        QFETCH(QString, running);
        QFETCH(Outcome, outcome);
        QFETCH(QString, quietText);
        QFETCH(QString, verboseText);
        LocalServer server;
        server.setVersionDocument(published);
        pointAt(server.url());
        UpdateChecker checker(recorder());
        checker.setRunningVersion(running);

        // Both passes use the same checker, which also shows that a finished check leaves it ready
        // for another.
        for (const bool verbose : {false, true}) {
            const auto [found, alerts] = check(checker, verbose);
            QCOMPARE(found, outcome);
            const QString expected = verbose ? verboseText : quietText;
            QCOMPARE(texts(alerts), expected.isEmpty() ? QStringList() : QStringList{expected});
        }
        // "No" opens nothing.
        QVERIFY(m_workspace.urls.isEmpty());
        // Every request asked the server itself, never a cache.
        QCOMPARE(server.requests.size(), 2);
        for (const QByteArray &request : server.requests) {
            QVERIFY2(request.startsWith("GET /version_pdf.xml HTTP/1.1\r\n"), request.constData());
            // Header names may come in any case, so the head is lowered first. The leading line
            // break ties the match to the start of a header line.
            QVERIFY2(request.toLower().contains("\r\ncache-control: no-cache"), request.constData());
        }
    }

    // "Yes" opens the download page; the offer's default button is "Yes".
    void offerOpensDownloadPage()
    {
        LocalServer server;
        server.setVersionDocument("9.0");
        pointAt(server.url());
        Settings::shared().setValue(UpdateChecker::downloadUrlKey, QStringLiteral("https://brindle.example.org/get"));
        UpdateChecker checker(recorder());
        m_answer = Alert::Button::Yes;
        const auto [outcome, alerts] = check(checker, false);
        // Removed before the comparisons, since a failing one returns from the test and cleanup()
        // does not reset this key.
        Settings::shared().remove(UpdateChecker::downloadUrlKey);
        QCOMPARE(outcome, Outcome::NewerAvailable);
        QCOMPARE(alerts.size(), 1);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(alerts.first().buttons, (QList<Alert::Button>{Alert::Button::Yes, Alert::Button::No}));
        QCOMPARE(alerts.first().defaultButton, Alert::Button::Yes);
        QCOMPARE(m_workspace.urls, QList<QUrl>{QUrl(QStringLiteral("https://brindle.example.org/get"))});
    }

    void failures_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("unreachable") << "closed port";
        QTest::newRow("malformed XML") << "malformed";
        QTest::newRow("HTML page") << "html";
        QTest::newRow("server error with a version document") << "error";
        // With the length announced, the size is known before the body; in the next row it shows
        // only as the data comes in.
        QTest::newRow("2 MB body, length announced") << "large";
        QTest::newRow("2 MB body, length not announced") << "large unannounced";
        QTest::newRow("version too long") << "long version";
        QTest::newRow("never answers") << "silent";
    }

    // Silent at launch; from the menu, the "Sorry" alert naming the site.
    void failures()
    {
        QFETCH(QString, server);
        LocalServer local;
        QUrl url = local.url();
        // The second server exists just to obtain a free port. It is destroyed at the end of this
        // branch, so nothing listens there when the check runs.
        if (server == "closed port") {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url.setPort(closed.serverPort());
        } else if (server == "malformed") {
            // The 9.0 in this body would count as newer if a lenient reader accepted it, so an
            // offer here would reveal that.
            local.body = "<data><availableVersion>9.0</data>";
        } else if (server == "html") {
            local.body = "<!DOCTYPE html><html><body><p>9.0</p></body></html>";
        } else if (server == "error") {
            local.status = "500 Internal Server Error";
            local.setVersionDocument("9.0");
        } else if (server.startsWith("large")) {
            // The document is well formed and blanks around a version are dropped, so without a
            // size limit this would be read as 9.0 and offered.
            local.setVersionDocument("9.0" + QByteArray(2 * 1024 * 1024, ' '));
            local.announceLength = server == "large";
        } else if (server == "long version") {
            local.setVersionDocument("9." + QByteArray(200, '1'));
        } else if (server == "silent") {
            local.mode = LocalServer::Mode::Silent;
            // The limit the check reads, shortened for the test.
            Settings::shared().setValue(UpdateChecker::timeLimitKey, 300);
        }
        pointAt(url);
        UpdateChecker checker(recorder());

        for (const bool verbose : {false, true}) {
            const auto [outcome, alerts] = check(checker, verbose);
            QCOMPARE(outcome, Outcome::CheckFailed);
            QCOMPARE(texts(alerts), verbose ? QStringList{sorry} : QStringList());
            // The next pass depends on this: a check still running would be joined instead of a
            // new one being started.
            QVERIFY(!checker.isChecking());
        }
        QVERIFY(m_workspace.urls.isEmpty());
    }

    // Asked from the menu while the launch check runs: that check answers,
    // and says what it found.
    void verboseJoinsRunningCheck()
    {
        LocalServer server;
        server.mode = LocalServer::Mode::Silent;
        Settings::shared().setValue(UpdateChecker::timeLimitKey, 300);
        pointAt(server.url());
        UpdateChecker checker(recorder());
        // The silent server keeps this check open, so the verbose call that follows is sure to
        // meet it before it ends.
        checker.check(false);
        const auto [outcome, alerts] = check(checker, true);
        QCOMPARE(outcome, Outcome::CheckFailed);
        QCOMPARE(texts(alerts), QStringList{sorry});
        // A single request shows that the second call started no check of its own, while the alert
        // above shows that it made the running one verbose.
        QCOMPARE(server.requests.size(), 1);
    }

    // Quitting during a check ends the request at once, without a word.
    void quitDuringCheck()
    {
        LocalServer server;
        server.mode = LocalServer::Mode::Silent;
        pointAt(server.url());
        auto *checker = new UpdateChecker(recorder());
        QSignalSpy checked(checker, &UpdateChecker::checked);
        // Verbose, because a failed verbose check brings an alert; a quiet one would prove nothing
        // by staying silent.
        checker->check(true);
        // Deleting the checker before the request has arrived would not test the interruption of a
        // running one.
        QTRY_COMPARE(server.requests.size(), 1);
        delete checker;
        QTRY_COMPARE(server.closedByClient, 1);
        // Gives queued events a chance to deliver a late signal or alert before both are ruled
        // out.
        QCoreApplication::processEvents();
        QCOMPARE(checked.count(), 0);
        QVERIFY(m_alerts.isEmpty());
    }

    // The real alert shows the version as typed, never as markup.
    void alertIsPlainText()
    {
        LocalServer server;
        server.setVersionDocument("2&lt;b&gt;9&lt;/b&gt;");
        pointAt(server.url());
        UpdateChecker checker(MessageBox::asker(nullptr));
        // Turns off the automatic answers so that a real box appears for the timer below to read.
        MessageBox::setAnswerUnscriptedWithDefault(false);
        QString shown;
        // Starts with a value other than the expected PlainText, so the comparison cannot pass
        // unless a box was read.
        Qt::TextFormat format = Qt::AutoText;
        QTimer poll;
        // Timers keep firing inside the event loop of a modal box, so this can find the box and
        // answer it while the alert waits.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(window);
                if (!box || !box->isVisible())
                    continue;
                shown = box->text();
                format = box->textFormat();
                box->button(QMessageBox::No)->click();
            }
        });
        poll.start(10);
        QSignalSpy checked(&checker, &UpdateChecker::checked);
        checker.check(false);
        QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, 20000);
        QTRY_VERIFY(!shown.isEmpty());
        MessageBox::setAnswerUnscriptedWithDefault(true);
        QVERIFY2(shown.contains(QStringLiteral("Brindle 2<b>9</b> is now available")), qPrintable(shown));
        QCOMPARE(format, Qt::PlainText);
        QVERIFY(m_workspace.urls.isEmpty());
    }

    // A build (or a site) without an update address asks no one: no request
    // quiet or verbose, no alert.
    void withoutAddressNoRequest()
    {
        pointAt(QUrl());
        QVERIFY(!UpdateChecker::isAvailable());
        UpdateChecker checker(recorder());
        QSignalSpy started(&checker, &UpdateChecker::checkStarted);
        QSignalSpy checked(&checker, &UpdateChecker::checked);
        for (const bool verbose : {false, true}) {
            checker.check(verbose);
            QVERIFY(!checker.isChecking());
        }
        QCoreApplication::processEvents();
        QCOMPARE(started.count(), 0);
        QCOMPARE(checked.count(), 0);
        QVERIFY(m_alerts.isEmpty());
    }

    void windowWithoutAddress_data()
    {
        QTest::addColumn<bool>("hasAddress");
        QTest::newRow("address") << true;
        QTest::newRow("no address") << false;
    }

    // Without an address the window has no update check to offer: no menu
    // command, no launch check even where the stored preference asks for
    // one, and no update settings in Preferences.
    void windowWithoutAddress()
    {
        QFETCH(bool, hasAddress);
        LocalServer server;
        server.mode = LocalServer::Mode::Silent;
        pointAt(hasAddress ? server.url() : QUrl());
        // Stored before the window is built, because the launch check is expected to be running as
        // soon as the constructor returns.
        Settings::shared().setValue(Preference::checkUpdateOnStartup, 1);
        MainWindow controller;
        QCOMPARE(controller.updateChecker()->isChecking(), hasAddress);
        QCOMPARE(controller.action(MainActions::CheckForUpdates)->isVisible(), hasAddress);
        Preferences *preferences = controller.preferences();
        // A child widget counts as visible only while its window is shown, so the window has to
        // open before the two comparisons.
        preferences->showAndFill();
        QCOMPARE(preferences->checkAtStartBox()->isVisible(), hasAddress);
        QCOMPARE(preferences->checkNowButton()->isVisible(), hasAddress);
        preferences->close();
        // The silent server would otherwise keep the check going until its time limit.
        controller.updateChecker()->abort();
        if (!hasAddress) {
            QCoreApplication::processEvents();
            QVERIFY(server.requests.isEmpty());
        }
    }

    void launchCheckFollowsSetting_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    // The box in the Preferences window decides whether the launch check
    // runs; what it finds is shown there.
    void launchCheckFollowsSetting()
    {
        QFETCH(bool, enabled);
        LocalServer server;
        server.setVersionDocument("1.6.2");
        pointAt(server.url());
        Settings::shared().setValue(Preference::checkUpdateOnStartup, enabled ? 1 : 0);
        MainWindow controller;
        // The launch check has already begun, but its reply is handled only once events are
        // processed, so this version is still set in time for the comparison.
        controller.updateChecker()->setRunningVersion(QStringLiteral("1.6.2"));
        QCOMPARE(controller.updateChecker()->isChecking(), enabled);
        Preferences *preferences = controller.preferences();
        QCOMPARE(preferences->checkAtStartBox()->isChecked(), enabled);
        if (enabled) {
            QTRY_VERIFY_WITH_TIMEOUT(!controller.updateChecker()->isChecking(), 20000);
            QCOMPARE(server.requests.size(), 1);
            QCOMPARE(preferences->publishedVersionLabel()->text(), QStringLiteral("1.6.2"));
            // Quiet: equal versions are not told.
            QVERIFY(MessageBox::takeShownAlerts().isEmpty());
        } else {
            QCOMPARE(preferences->publishedVersionLabel()->text(), QStringLiteral("Unknown"));
        }

        // Unticking stores at once; "Check Now" and the Help menu ask verbosely.
        preferences->showAndFill();
        preferences->checkAtStartBox()->click();
        // The click flips the box, so the row that began with 1 now stores 0 and the other stores
        // 1.
        QCOMPARE(Settings::shared().intValue(Preference::checkUpdateOnStartup), enabled ? 0 : 1);
        const QList<std::function<void()>> asks{
            [&] { preferences->checkNowButton()->click(); },
            [&] { controller.action(MainActions::CheckForUpdates)->trigger(); },
        };
        for (const auto &ask : asks) {
            ask();
            // Without this, the wait below would pass at once if the click or the menu command had
            // started nothing.
            QVERIFY(controller.updateChecker()->isChecking());
            QTRY_VERIFY_WITH_TIMEOUT(!controller.updateChecker()->isChecking(), 20000);
            // Taking the alerts also clears them, so the second way of asking is judged by its own
            // alert.
            QCOMPARE(texts(MessageBox::takeShownAlerts()),
                     QStringList{QStringLiteral("You are using the latest version of Brindle (1.6.2).")});
        }
        preferences->close();
    }
};

BRINDLE_WIDGET_TEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
