// The main window's commands as actions, shared by the toolbar, the menus,
// the context menus and the shortcuts.
#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMainWindow;
class QToolBar;

// Defines the actions (text, tool tip, icon, shortcut) and lays them out in
// the toolbar and the menu bar; what they run is connected by MainWindow.
class MainActions : public QObject
{
    Q_OBJECT

public:
    // The commands of the toolbar, in its order, and of the menus.
    enum Command {
        Open,
        Remove,
        Preview,
        Process,
        Stop,
        Preference,
        AddTemplate,
        RenameTemplate,
        RemoveTemplate,
        EditTemplate,
        OnlineHelp,
        Quickstart,
        TutorialVideo,
        BugReport,
        EndUserLicense,
        CheckForUpdates,
        Tips,
        ShowDataFolder,
        About,
        Quit,
    };
    Q_ENUM(Command)

    // Quit closes window.
    explicit MainActions(QMainWindow *window, QObject *parent = nullptr);

    QAction *action(Command command) const;
    QToolBar *toolbar() const { return m_toolbar; }

    void addToolbar();
    void addMenus();

    // Whether command can run while a job runs (busy) and with files
    // listed or none; the commands not named here always can.
    static bool isEnabled(Command command, bool busy, bool listed);
    // Enables every action as isEnabled() says.
    void enableFor(bool busy, bool listed);

private:
    QMainWindow *m_window;
    QToolBar *m_toolbar = nullptr;
    QList<QAction *> m_actions;
};
