// The Help menu's commands: the guide and the web addresses, the tips, the
// data folder, the update check and the About alert.
#pragma once

#include "app/DesktopOpener.h"

#include <QObject>

class MainActions;
class TipsWindow;
class UpdateChecker;
class QWidget;

class HelpCommands : public QObject
{
    Q_OBJECT

public:
    // The web addresses are settings, so a site can point them elsewhere;
    // their defaults are the build's (BuildAddresses).
    static const QString tutorialUrlKey;
    static const QString bugReportUrlKey;
    static void registerWebAddresses();

    // Alerts are shown over window.
    HelpCommands(TipsWindow *tips, UpdateChecker *updateChecker, QWidget *window, QObject *parent = nullptr);

    // Hides the commands of the Help menu that have no address to open.
    static void hideUnavailable(const MainActions &actions);

    void openHelp();
    void openQuickstart();
    void openTutorial();
    void reportProblem();
    void showLicence();
    void showTips();
    // The data folder selected in the file manager, or the Documents folder
    // without one.
    void showDataFolder();
    // The update check that also says when there is nothing newer.
    void checkForUpdates();
    void showAbout();

private:
    void openAddress(const QString &key) const;

    TipsWindow *m_tips;
    UpdateChecker *m_updateChecker;
    QWidget *m_window;
    DesktopOpener m_opener;
};
