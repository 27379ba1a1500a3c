/*
 * Builds one QAction for each command and puts the same objects into the toolbar and the menus, so
 * a change of text, shortcut, visibility or enabled state shows in both. The constructor fills
 * m_actions in the order of the Command values, and action() and enableFor() rely on that
 * position. addToolbar() and addMenus() only arrange what the constructor has made. Quit is the
 * one command connected to its effect here.
 */
#include "app/window/MainActions.h"

#include "app/window/IconTheme.h"

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

MainActions::MainActions(QMainWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    struct Definition
    {
        Command command;
        QString text;
        QString toolTip;
        QIcon icon;
        QKeySequence shortcut;
    };
    using IconTheme::icon;
    // The rows must stand in the order of the Command values, because an action is found by its
    // position; a new command needs its row at the matching place. A standard key such as
    // QKeySequence::Open becomes the platform's own binding, which may be none. Remove and
    // RemoveTemplate can share Delete only because their shortcuts are narrowed to the focused
    // widget below: with both valid in the whole window, Qt would find the key ambiguous and
    // trigger neither.
    const QList<Definition> definitions = {
        {Open, tr("Add Files..."), tr("Add PDF files to the list"), icon("list-add"), QKeySequence::Open},
        {Remove, tr("Remove"), tr("Remove the selected files from the list"), icon("list-remove"),
         QKeySequence::Delete},
        {Preview, tr("Output Preview"), tr("Show the selected file as its watermarked copy will look"),
         icon("document-preview", "view-preview"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        {Process, tr("Stamp"), tr("Stamp the watermark onto the listed files"), icon("media-playback-start"),
         QKeySequence(Qt::CTRL | Qt::Key_R)},
        {Stop, tr("Stop"), tr("Stop after the files in progress"), icon("process-stop"),
         QKeySequence(Qt::CTRL | Qt::Key_Period)},
        {Preference, tr("Preferences..."), tr("Choose where and how the copies are written"),
         icon("configure", "preferences-system"), QKeySequence::Preferences},
        {AddTemplate, tr("New Template..."), tr("Add a watermark template"), icon("list-add"), {}},
        {RenameTemplate, tr("Rename Template..."), tr("Rename the selected template"), icon("edit-rename"),
         QKeySequence(Qt::Key_F2)},
        {RemoveTemplate, tr("Remove Template"), tr("Remove the selected template"), icon("list-remove"),
         QKeySequence::Delete},
        {EditTemplate, tr("Edit Template..."), tr("Edit the selected template"), icon("document-edit"), {}},
        {OnlineHelp, tr("Brindle Help"), tr("Open the guide"), icon("help-contents"), QKeySequence::HelpContents},
        {Quickstart, tr("Quickstart"), tr("Open the quickstart"), icon("help-contents"), {}},
        {TutorialVideo, tr("Video Tutorial"), tr("Watch the video tutorial"), icon("video-x-generic"), {}},
        {BugReport, tr("Report a Problem..."), tr("Contact the makers of Brindle"), icon("tools-report-bug"), {}},
        {EndUserLicense, tr("Licence"), tr("The licence of Brindle"), icon("license", "text-x-generic"), {}},
        {CheckForUpdates,
         tr("Check for Updates..."),
         tr("Ask whether a newer version of Brindle is published"),
         icon("system-software-update", "view-refresh"),
         {}},
        {Tips, tr("Tips"), tr("Show the tips window"), icon("help-hint", "dialog-information"), {}},
        {ShowDataFolder,
         tr("Show Data Folder"),
         tr("Show the data folder in the file manager"),
         icon("folder-open", "document-open-folder"),
         {}},
        {About, tr("About Brindle"), tr("About Brindle"), icon("help-about"), {}},
        {Quit, tr("Quit"), tr("Quit Brindle"), icon("application-exit"), QKeySequence::Quit},
    };
    for (const Definition &definition : definitions) {
        auto *item = new QAction(definition.icon, definition.text, this);
        item->setToolTip(definition.toolTip);
        item->setShortcut(definition.shortcut);
        // Tested before the append, when the size is the position the new action will get: for the
        // third row, Preview, it is 2. Release builds usually leave the assertion out, so a
        // misplaced row would there silently give a command the action of another.
        Q_ASSERT(m_actions.size() == definition.command);
        m_actions.append(item);
    }
    // The toolbar's labels go without the ellipsis; Qt drops only "...",
    // not the " …" of translations.
    action(Open)->setIconText(tr("Add Files"));
    action(Preference)->setIconText(tr("Preferences"));
    // Linux desktops bind no standard key to Preferences; Ctrl+, is what
    // KDE and GNOME programs use.
    if (action(Preference)->shortcut().isEmpty())
        action(Preference)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // On macOS the role moves Quit to the application menu, whatever its translated text is.
    action(Quit)->setMenuRole(QAction::QuitRole);
    // Quitting closes the window instead of ending the program directly, so the window gets its
    // close event and can put the quit off.
    connect(action(Quit), &QAction::triggered, m_window, &QWidget::close);
    // Delete and F2 act on the list that has the focus.
    for (const Command command : {Remove, RenameTemplate, RemoveTemplate})
        action(command)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

QAction *MainActions::action(Command command) const
{
    // value() gives null for a position outside the list, where at() would assert.
    return m_actions.value(command);
}

void MainActions::addToolbar()
{
    m_toolbar = new QToolBar(tr("Watermark Toolbar"));
    // QMainWindow saves and restores toolbars by object name, so this one stays untranslated while
    // the title follows the language.
    m_toolbar->setObjectName(QStringLiteral("Watermark Toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // No context menu that could hide it.
    m_toolbar->toggleViewAction()->setEnabled(false);
    // The right click ends at the toolbar; NoContextMenu would pass it on to the parent widget.
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // QMainWindow offers a menu of its toolbars by itself, which could hide this one as well.
    m_window->setContextMenuPolicy(Qt::NoContextMenu);
    m_toolbar->addAction(action(Open));
    m_toolbar->addAction(action(Remove));
    m_toolbar->addSeparator();
    m_toolbar->addAction(action(Preview));
    m_toolbar->addAction(action(Process));
    m_toolbar->addAction(action(Stop));
    // An empty widget that takes the spare width and so pushes Preferences to the far end of the
    // toolbar.
    auto *flexibleSpace = new QWidget;
    flexibleSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(flexibleSpace);
    m_toolbar->addAction(action(Preference));
    // The toolbar was made without a parent; the window takes ownership here.
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
    // The button that opens what a narrow window cannot show is a nameless
    // check box to a screen reader otherwise.
    if (auto *extension = m_toolbar->findChild<QAbstractButton *>(QStringLiteral("qt_toolbar_ext_button")))
        extension->setAccessibleName(tr("More Toolbar Commands"));
}

// Every command has a place in the menus, while the toolbar holds only six. The order here is free
// and need not follow the Command values. Commands hidden later through their action disappear
// from the menu without a change here.
void MainActions::addMenus()
{
    QMenuBar *bar = m_window->menuBar();
    QMenu *file = bar->addMenu(tr("&File"));
    file->addAction(action(Open));
    file->addAction(action(Remove));
    file->addSeparator();
    file->addAction(action(Preview));
    file->addAction(action(Process));
    file->addAction(action(Stop));
    file->addSeparator();
    file->addAction(action(Quit));

    QMenu *edit = bar->addMenu(tr("&Edit"));
    edit->addAction(action(Preference));

    QMenu *templates = bar->addMenu(tr("&Template"));
    templates->addAction(action(AddTemplate));
    templates->addAction(action(RenameTemplate));
    templates->addAction(action(EditTemplate));
    templates->addSeparator();
    templates->addAction(action(RemoveTemplate));

    QMenu *help = bar->addMenu(tr("&Help"));
    help->addAction(action(OnlineHelp));
    help->addAction(action(Quickstart));
    help->addAction(action(TutorialVideo));
    help->addAction(action(Tips));
    help->addSeparator();
    help->addAction(action(ShowDataFolder));
    help->addAction(action(BugReport));
    help->addSeparator();
    help->addAction(action(EndUserLicense));
    help->addAction(action(CheckForUpdates));
    help->addSeparator();
    help->addAction(action(About));
}

bool MainActions::isEnabled(Command command, bool busy, bool listed)
{
    // Stop is enabled exactly when busy is set, and Process only when it is not, so the two are
    // never enabled together. With busy false and listed true, Open, Preference, Remove, Preview
    // and Process are enabled; once busy is true, Stop is the only one of these six left.
    switch (command) {
    case Open:
    case Preference: return !busy;
    case Remove:
    case Preview:
    case Process: return !busy && listed;
    case Stop: return busy;
    // The template and help commands and Quit do not depend on either flag.
    default: return true;
    }
}

void MainActions::enableFor(bool busy, bool listed)
{
    // Turns each position back into its Command, which holds only while the list keeps the
    // constructor's order. Each call sets all the actions, so both flags must be current, and a
    // command of the default case that was disabled elsewhere is enabled again.
    for (qsizetype command = 0; command < m_actions.size(); ++command)
        m_actions.at(command)->setEnabled(isEnabled(Command(command), busy, listed));
}
