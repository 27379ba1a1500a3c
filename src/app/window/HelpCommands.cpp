/*
 * Carries out the Help menu's commands. Most of them read an address from the settings by its key
 * and pass it to m_opener; the others show a window, a folder or an alert. registerWebAddresses()
 * supplies the default addresses, so it has to run before hideUnavailable() and before the first
 * command that opens one. The tips window, the update checker and the window are passed in and not
 * deleted here, so they must live as long as the commands can be used.
 */
#include "app/window/HelpCommands.h"

#include "app/BuildAddresses.h"
#include "app/preferences/UpdateChecker.h"
#include "app/window/MainActions.h"
#include "app/window/TipsWindow.h"
#include "platform/ResourcePaths.h"
#include "platform/Settings.h"
#include "ui/MessageBox.h"
#include "util/DataPaths.h"
#include "util/Log.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QUrl>

namespace {

// The guide is our own, installed, and works offline.
const QString supportUrlKey = QStringLiteral("support url");
const QString quickstartUrlKey = QStringLiteral("quickstart url");
const QString endUserLicenseUrlKey = QStringLiteral("end user license url");

} // namespace

const QString HelpCommands::tutorialUrlKey = QStringLiteral("tutorial video url");
const QString HelpCommands::bugReportUrlKey = QStringLiteral("bug report url");

void HelpCommands::registerWebAddresses()
{
    const QUrl guide = QUrl::fromLocalFile(ResourcePaths::resource(QStringLiteral("help/index.html")));
    // The quickstart is a part of the guide's page: the copy differs only in its fragment and ends
    // in help/index.html#quickstart.
    QUrl quickstart = guide;
    quickstart.setFragment(QStringLiteral("quickstart"));
    Settings::shared().registerDefaults({
        {supportUrlKey, guide.toString()},
        {quickstartUrlKey, quickstart.toString()},
        {tutorialUrlKey, BuildAddresses::tutorial()},
        {bugReportUrlKey, BuildAddresses::issues()},
        {endUserLicenseUrlKey, QUrl::fromLocalFile(ResourcePaths::resource(QStringLiteral("LICENSE"))).toString()},
    });
}

HelpCommands::HelpCommands(TipsWindow *tips, UpdateChecker *updateChecker, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_tips(tips)
    , m_updateChecker(updateChecker)
    , m_window(window)
    , m_opener(MessageBox::asker(window), window)
{}

// A command whose address is empty would open nothing: it is not offered.
void HelpCommands::hideUnavailable(const MainActions &actions)
{
    // Trimmed, so a setting that holds only blanks counts as no address, just like an empty one.
    const auto hasAddress = [](const QString &key) {
        return !Settings::shared().stringValue(key).trimmed().isEmpty();
    };
    actions.action(MainActions::TutorialVideo)->setVisible(hasAddress(tutorialUrlKey));
    actions.action(MainActions::BugReport)->setVisible(hasAddress(bugReportUrlKey));
    actions.action(MainActions::CheckForUpdates)->setVisible(UpdateChecker::isAvailable());
}

void HelpCommands::openAddress(const QString &key) const
{
    // The address is read at each call and not kept. Local files are stored as file URLs, so they
    // take the same path as web addresses.
    m_opener.openUrl(QUrl(Settings::shared().stringValue(key)));
}

void HelpCommands::openHelp()
{
    openAddress(supportUrlKey);
}

void HelpCommands::openQuickstart()
{
    openAddress(quickstartUrlKey);
}

void HelpCommands::openTutorial()
{
    openAddress(tutorialUrlKey);
}

void HelpCommands::reportProblem()
{
    openAddress(bugReportUrlKey);
}

void HelpCommands::showLicence()
{
    openAddress(endUserLicenseUrlKey);
}

void HelpCommands::showTips()
{
    // show() alone would leave a tips window that is already open behind the others; raising and
    // activating bring it to the user.
    m_tips->show();
    m_tips->raise();
    m_tips->activateWindow();
}

void HelpCommands::showDataFolder()
{
    if (DataPaths::isFolder(DataPaths::dataFolder())) {
        m_opener.showInFolder(DataPaths::dataFolder());
        return;
    }
    m_opener.openFile(DataPaths::documentsFolder());
    Log::write(QStringLiteral("program folder don't exist onGotoHomeDirectory"));
}

// A slow answer shows: the pointer is busy and the status bar says so until
// the check has ended.
void HelpCommands::checkForUpdates()
{
    // Null when the window is not a QMainWindow; then only the pointer tells of the wait.
    auto *mainWindow = qobject_cast<QMainWindow *>(m_window);
    if (mainWindow)
        mainWindow->statusBar()->showMessage(tr("Checking for updates..."));
    m_window->setCursor(Qt::BusyCursor);
    // Connected before check(), so an answer that came at once would still find the handler. Each
    // command adds a connection, and single shot removes it after use; otherwise the third check
    // would run the handler three times. As checked comes before any alert, the pointer and the
    // status bar are back to normal when the alert opens.
    connect(
        m_updateChecker, &UpdateChecker::checked, this,
        [this, mainWindow] {
            m_window->unsetCursor();
            if (mainWindow)
                mainWindow->statusBar()->clearMessage();
        },
        Qt::SingleShotConnection);
    // A quiet check that is already running goes on and turns verbose; its checked signal then
    // also ends the wait shown here.
    m_updateChecker->check(true);
}

void HelpCommands::showAbout()
{
    MessageBox::show(m_window,
                     Alert::notice(tr("About Brindle"),
                                   tr("Brindle %1\n\nStamps watermarks onto PDF files in batches.\n\n"
                                      "Brindle is free software under the GNU General Public License, version 3 or "
                                      "later.")
                                       .arg(QCoreApplication::applicationVersion()),
                                   Alert::Icon::Application));
}
