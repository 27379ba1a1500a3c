// The Help menu's commands: the guide and the web addresses, the tips, the
// data folder, the update check and the About alert.
#pragma once

#include "app/DesktopOpener.h"

#include <QObject>

class TipsWindow;
class UpdateChecker;
class QWidget;

class HelpCommands : public QObject
{
    Q_OBJECT

public:
    // The web addresses are settings, so a site can point them elsewhere.
    static void registerWebAddresses();

    // Alerts are shown over window.
    HelpCommands(TipsWindow *tips, UpdateChecker *updateChecker, QWidget *window, QObject *parent = nullptr);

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
