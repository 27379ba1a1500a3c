/*
 * Builds the main window of a batch watermarking tool and connects its commands to the template
 * store, the source list and the batch job. The constructor registers the settings defaults and
 * icon theme, then builds the window and finally restores the selection and starts the optional
 * launch steps. User commands arrive through a list of actions indexed by the Command enum, and
 * most report back as an optional alert. A job's signals return through the event loop to update
 * the progress bar. The m_processing flag runs from a started job to its handled end, and together
 * with the list's lock it decides which commands are enabled. Closing the window during a job is
 * postponed until that job has ended.
 */
#include "app/MainWindow.h"

#include "app/NameWindow.h"
#include "app/Preferences.h"
#include "app/TipsWindow.h"
#include "app/UpdateChecker.h"
#include "app/Workspace.h"
#include "batch/ResultPreviewWindow.h"
#include "editor/TemplateEditor.h"
#include "library/TemplateListDelegate.h"
#include "library/TemplateListModel.h"
#include "library/TemplateThumbnail.h"
#include "platform/ResourcePaths.h"
#include "platform/Settings.h"
#include "sources/SourceListView.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "util/DataPaths.h"
#include "util/Log.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both keys are written when the window closes and read back in buildWindow.
const QString splitterSizesKey = QStringLiteral("main window splitter sizes");
const QString windowGeometryKey = QStringLiteral("main window geometry");

// The web addresses of the Help menu are settings, so a site can point them
// elsewhere; the guide is our own, installed, and works offline.
const QString supportUrlKey = QStringLiteral("support url");
const QString quickstartUrlKey = QStringLiteral("quickstart url");
const QString tutorialUrlKey = QStringLiteral("tutorial video url");
const QString bugReportUrlKey = QStringLiteral("bug report url");
const QString endUserLicenseUrlKey = QStringLiteral("end user license url");

// Must run before any Help command reads its address, so the constructor calls it ahead of
// buildWindow. The guide and the licence are local file URLs, while the tutorial and the problem
// report are web addresses.
void registerWebAddresses()
{
    const QUrl guide = QUrl::fromLocalFile(ResourcePaths::resource(QStringLiteral("help/index.html")));
    // The quickstart is a section of the same page: the copy differs from the guide only by the
    // fragment, so its address ends in help/index.html#quickstart.
    QUrl quickstart = guide;
    quickstart.setFragment(QStringLiteral("quickstart"));
    Settings::shared().registerDefaults({
        {supportUrlKey, guide.toString()},
        {quickstartUrlKey, quickstart.toString()},
        {tutorialUrlKey, QStringLiteral("https://brindle.example.org/tutorial-video")},
        {bugReportUrlKey, QStringLiteral("https://brindle.example.org/contact")},
        {endUserLicenseUrlKey, QUrl::fromLocalFile(ResourcePaths::resource(QStringLiteral("LICENSE"))).toString()},
    });
}

// A failure to open an address is not reported: the desktop shows its own.
void openAddress(const QString &key)
{
    Workspace::shared().openUrl(QUrl(Settings::shared().stringValue(key)));
}

// A freedesktop icon name, with a second name for themes that lack the first.
QIcon themeIcon(const char *name, const char *alternative = nullptr)
{
    // fromTheme gives a null icon when neither the theme nor its fallback has the name. The second
    // name is tried only then, and the result can still be null, so a caller that shows nothing
    // but the icon needs a text to fall back on.
    const QIcon icon = QIcon::fromTheme(QLatin1String(name));
    if (!icon.isNull() || !alternative)
        return icon;
    return QIcon::fromTheme(QLatin1String(alternative));
}

// Crisp icons on any desktop: its own theme first, then Breeze. Platforms
// without a desktop theme (offscreen, bare X servers) search no system
// folder, so the freedesktop icon folders are added.
void setUpIconTheme()
{
    // The added folders go to the end, so the paths Qt already knows keep their precedence. A data
    // folder /usr/share, for example, contributes /usr/share/icons unless that is listed already.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = folder + QStringLiteral("/icons");
        if (!paths.contains(icons))
            paths.append(icons);
    }
    // Has to happen before the actions are created, because themeIcon looks the names up at that
    // moment. The fallback theme serves single icons the desktop's theme lacks; the theme name
    // itself is replaced only when the platform gave none.
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("breeze"));
}

} // namespace

// m_job is constructed on m_sources, which works because the header declares m_sources first:
// members are built in declaration order and destroyed in reverse, so the list outlives the job.
// Keep that order when adding members.
MainWindow::MainWindow()
    : m_job(m_sources)
{
    // The job's finished signal is connected as queued, so its summary is copied into an event and
    // the meta-object system has to know the type.
    qRegisterMetaType<BatchJobSummary>();
    // init
    Preference::registerDefaults();
    registerWebAddresses();
    UpdateChecker::registerDefaults();
    setUpIconTheme();

    // finishLaunch relies on the views and models that buildWindow makes, so the two cannot be
    // swapped.
    buildWindow();
    finishLaunch();
}

// The window has no parent and is deleted here by hand. This happens in the destructor's body,
// while the members are still alive, so the views go before the source list and the store they
// show.
MainWindow::~MainWindow()
{
    // The job's end must not reach a window that is gone.
    disconnect(&m_job, nullptr, this, nullptr);
    delete m_nameWindow;
    delete m_window;
}

// The order matters: the store is prepared before the list model reads it, the actions exist
// before the panes, toolbar and menus that add them, and the signals are connected once their
// targets have been made.
void MainWindow::buildWindow()
{
    // The data folder, the version line, the templates and their upgrade.
    const TemplateStore::Prepared prepared = m_store.prepare();
    m_currentTemplate.assign(prepared.currentValues);
    m_templateList = new TemplateListModel(m_store, this);

    m_window = new QMainWindow;
    m_window->setWindowTitle(tr("Brindle"));
    m_window->setWindowIcon(
        QIcon::fromTheme(QStringLiteral("brindle"), QIcon(ResourcePaths::resource(QStringLiteral("brindle.svg")))));
    // This class is a QObject and not the window itself, so it sees the window's close only
    // through this filter, in eventFilter.
    m_window->installEventFilter(this);

    createActions();

    m_sourceView = new SourceListView;
    m_sourceView->setSources(&m_sources);
    m_sourceView->setContextMenuPolicy(Qt::ActionsContextMenu);
    // With ActionsContextMenu the widget's own actions form its context menu. Adding Remove here
    // also gives it its Delete key, since its shortcut context is limited to the widget it was
    // added to and that widget's children.
    m_sourceView->addAction(action(Remove));
    m_sourceView->addAction(action(Preview));

    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(createTemplatePane());
    m_splitter->addWidget(m_sourceView);
    // Factors 0 and 1 give the extra width of a growing window to the source list, while the
    // template pane keeps its size.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_window->setCentralWidget(m_splitter);

    setupToolbar();
    createMenus();

    m_progressLabel = new QLabel;
    m_progressBar = new QProgressBar;
    m_progressBar->setMinimumWidth(200);
    m_progressBar->setMaximumWidth(240);
    m_progressBar->setAlignment(Qt::AlignCenter);
    // Qt fills in the value and the maximum: after 2 of 5 files the bar reads "2 of 5".
    m_progressBar->setFormat(tr("%v of %m"));
    m_window->statusBar()->addWidget(m_progressLabel, 1);
    m_window->statusBar()->addPermanentWidget(m_progressBar);
    m_progressLabel->hide();
    m_progressBar->hide();

    m_nameWindow = new NameWindow(m_window);
    m_tipsWindow = new TipsWindow(m_window);
    m_resultPreview = new ResultPreviewWindow(
        m_sources, m_sourceView,
        [this]() -> Result<QString> {
            // Runs when the preview window asks, not when it is built, so it answers for the
            // template selected at that moment.
            const int row = selectedTemplateRow();
            const QString name = m_templateList->nameAt(row);
            if (row < 0 || name.isEmpty())
                return failure(Failure::Kind::Invalid, tr("Please select a watermark template to preview!"));
            // The list model can still show a row whose template has left the store, so the name
            // is checked against the store before a path is made from it.
            if (!m_store.templateNames().contains(name))
                return failure(Failure::Kind::Stale,
                               tr("The template \"%1\" is no longer in the template list.").arg(name));
            return m_store.recordPath(name);
        },
        m_window);
    connect(m_nameWindow, &NameWindow::okClicked, this, &MainWindow::nameChosen);

    // Qt does not re-ask whether a command is enabled: follow every change.
    connect(&m_sources, &QAbstractItemModel::rowsInserted, this, &MainWindow::updateActions);
    connect(&m_sources, &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateActions);
    connect(&m_sources, &QAbstractItemModel::modelReset, this, &MainWindow::updateActions);
    // Queued, so the update runs after the code that changed the lock has returned to the event
    // loop, and reads the lock and m_processing as they stand by then.
    connect(&m_sources, &SourceList::lockedForJobChanged, this, &MainWindow::updateActions, Qt::QueuedConnection);
    // A double click in the source list opens its result preview.
    connect(&m_sources, &SourceList::previewRequested, this, &MainWindow::previewResult);
    // The editor follows its template through a rename and closes on removal.
    connect(&m_store, &TemplateStore::templateRenamed, this, [this](const QString &oldName, const QString &newName) {
        // Until the first edit there is no editor and nothing to tell. The editor is addressed by
        // record path, so both names are turned into paths.
        if (m_editor)
            m_editor->recordRenamed(m_store.recordPath(oldName), m_store.recordPath(newName));
    });
    connect(&m_store, &TemplateStore::templateRemoved, this, [this](const QString &name) {
        if (m_editor)
            m_editor->recordRemoved(m_store.recordPath(name));
    });
    // Queued, so none of these slots runs inside BatchJob::start. process() can therefore set
    // m_processing and reset the bar before the first of them arrives; a direct finished signal
    // during start would clear the flag only for process() to set it again.
    connect(&m_job, &BatchJob::fileStarted, this, &MainWindow::jobFileStarted, Qt::QueuedConnection);
    connect(&m_job, &BatchJob::fileFinished, this, &MainWindow::jobFileFinished, Qt::QueuedConnection);
    connect(&m_job, &BatchJob::finished, this, &MainWindow::jobFinished, Qt::QueuedConnection);

    // restoreGeometry returns false for data it does not recognise, which leads to the same
    // default size as a first launch with nothing stored.
    const QByteArray geometry = Settings::shared().value(windowGeometryKey).toByteArray();
    if (geometry.isEmpty() || !m_window->restoreGeometry(geometry))
        m_window->resize(900, 560);
    // Only a list of exactly two widths is accepted, which is what eventFilter writes. The default
    // template width adds 40 to the picture where the pane's minimum adds 24, so it starts 16
    // pixels above that minimum.
    const QList<QVariant> sizes = Settings::shared().value(splitterSizesKey).toList();
    if (sizes.size() == 2)
        m_splitter->setSizes({sizes.at(0).toInt(), sizes.at(1).toInt()});
    else
        m_splitter->setSizes({TemplateListDelegate::pictureInset + TemplateThumbnail::width + 40, 660});
    // Sets the starting state: with an empty list and no job, of the six toolbar commands just
    // Open and Preference are enabled.
    updateActions();
}

// Second half of the launch. The selection is restored before its signal is connected, so a
// clamped row does not overwrite the remembered one: a stored 7 with three templates selects row
// 2, yet m_rememberedRow stays 7 until the selection next changes.
void MainWindow::finishLaunch()
{
    // The remembered row, clamped into the list.
    m_rememberedRow = Settings::shared().intValue(Preference::templateSelectedRow);
    restoreTemplateSelection();
    connect(m_templateView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::templateSelectionChanged);
    // A selection model drops its selection on a model reset without emitting selectionChanged, so
    // the reset needs a connection of its own. It is made after the view's, and direct connections
    // run in that order, so the selection is already empty when the slot looks.
    connect(m_templateList, &QAbstractItemModel::modelReset, this, &MainWindow::restoreTemplateSelection);
    // The tips open by themselves at the first launch only.
    if (Settings::shared().intValue(Preference::showTipsWhenStartup) == 1) {
        // Over the main window, once that is shown.
        QMetaObject::invokeMethod(this, &MainWindow::showTips, Qt::QueuedConnection);
        Settings::shared().setValue(Preference::showTipsWhenStartup, 0);
    }
    // aboutToQuit comes while the views still exist, which saveState needs to read the selected
    // row. The destructor would have to do it before deleting the window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::saveState);

    // The checker comes first because the preferences take it as an argument.
    m_updateChecker = new UpdateChecker(MessageBox::asker(m_window), this);
    m_preferences = new Preferences(m_updateChecker, m_window);
    // Called again because the call in buildWindow found no preferences yet; this one passes them
    // their editable state.
    updateActions();
    // The quiet check: says something only when a newer version is out.
    if (Settings::shared().intValue(Preference::checkUpdateOnStartup) != 0)
        m_updateChecker->checkNewVersion(false);
}

// Without a selection the row is -1, and qMax stores 0 instead. The next launch clamps the value
// anyway, so it need not fit the list of that time.
void MainWindow::saveState()
{
    Settings::shared().setValue(Preference::templateSelectedRow, qMax(selectedTemplateRow(), 0));
    if (m_preferences)
        m_preferences->saveState();
    if (m_updateChecker)
        m_updateChecker->abort();
}

// The enum value is the index into m_actions. QList::value returns a null pointer for an index
// outside the list, so a command asked for before createActions has run gives null.
QAction *MainWindow::action(Command command) const
{
    return m_actions.value(command);
}

// The table has to follow the order of the Command enum, since action() finds an action by
// position. A new command needs its enum entry and its row at the same place.
void MainWindow::createActions()
{
    struct Definition
    {
        Command command;
        QString text;
        QString toolTip;
        QIcon icon;
        QKeySequence shortcut;
        // Null for a command that is connected by hand after the loop, as Quit is.
        void (MainWindow::*slot)();
    };
    const QList<Definition> definitions = {
        {Open, tr("Add File"), tr("Add PDF files for watermark"), themeIcon("list-add"), QKeySequence::Open,
         &MainWindow::addFiles},
        {Remove, tr("Remove Item"), tr("Remove item from list"), themeIcon("list-remove"), QKeySequence::Delete,
         &MainWindow::removeFiles},
        {Preview, tr("Output Preview"), tr("Output Preview"), themeIcon("document-preview", "view-preview"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), &MainWindow::previewResult},
        {Process, tr("Processing"), tr("Process PDF Files"), themeIcon("media-playback-start"),
         QKeySequence(Qt::CTRL | Qt::Key_R), &MainWindow::process},
        {Stop, tr("Stop"), tr("Stop processing"), themeIcon("process-stop"), QKeySequence(Qt::CTRL | Qt::Key_Period),
         &MainWindow::stop},
        {Preference, tr("Preference"), tr("Preference Setting"), themeIcon("configure", "preferences-system"),
         QKeySequence::Preferences, &MainWindow::showPreferences},
        {AddTemplate,
         tr("New Template..."),
         tr("Add a watermark template"),
         themeIcon("list-add"),
         {},
         &MainWindow::addTemplate},
        {RenameTemplate, tr("Rename Template..."), tr("Rename the selected template"), themeIcon("edit-rename"),
         QKeySequence(Qt::Key_F2), &MainWindow::renameTemplate},
        {RemoveTemplate, tr("Remove Template"), tr("Remove the selected template"), themeIcon("list-remove"),
         QKeySequence::Delete, &MainWindow::removeTemplate},
        {EditTemplate,
         tr("Edit Template..."),
         tr("Edit the selected template"),
         themeIcon("document-edit"),
         {},
         &MainWindow::editTemplate},
        {OnlineHelp, tr("Brindle Help"), tr("Open the guide"), themeIcon("help-contents"), QKeySequence::HelpContents,
         &MainWindow::openHelp},
        {Quickstart,
         tr("Quickstart"),
         tr("Open the quickstart"),
         themeIcon("help-contents"),
         {},
         &MainWindow::openQuickstart},
        {TutorialVideo,
         tr("Video Tutorial"),
         tr("Watch the video tutorial"),
         themeIcon("video-x-generic"),
         {},
         &MainWindow::openTutorial},
        {BugReport,
         tr("Report a Problem..."),
         tr("Contact the makers of Brindle"),
         themeIcon("tools-report-bug"),
         {},
         &MainWindow::reportProblem},
        {EndUserLicense,
         tr("Licence"),
         tr("The licence of Brindle"),
         themeIcon("license", "text-x-generic"),
         {},
         &MainWindow::showLicence},
        {CheckForUpdates,
         tr("Check for Updates..."),
         tr("Ask whether a newer version of Brindle is published"),
         themeIcon("system-software-update", "view-refresh"),
         {},
         &MainWindow::checkForUpdates},
        {Tips,
         tr("Tips"),
         tr("Show the tips window"),
         themeIcon("help-hint", "dialog-information"),
         {},
         &MainWindow::showTips},
        {ShowDataFolder,
         tr("Show Data Folder"),
         tr("Show the data folder in the file manager"),
         themeIcon("folder-open", "document-open-folder"),
         {},
         &MainWindow::showDataFolder},
        {About, tr("About Brindle"), tr("About Brindle"), themeIcon("help-about"), {}, &MainWindow::showAbout},
        {Quit, tr("Quit"), tr("Quit Brindle"), themeIcon("application-exit"), QKeySequence::Quit, nullptr},
    };
    for (const Definition &definition : definitions) {
        auto *item = new QAction(definition.icon, definition.text, this);
        item->setToolTip(definition.toolTip);
        item->setShortcut(definition.shortcut);
        // Catches a row out of order in debug builds: Stop has the value 4, so four actions must
        // be in the list when its row is reached. In release builds the check is gone, and a
        // misplaced row would make commands trigger each other's slots.
        Q_ASSERT(m_actions.size() == definition.command);
        m_actions.append(item);
        if (definition.slot)
            connect(item, &QAction::triggered, this, definition.slot);
    }
    action(Quit)->setMenuRole(QAction::QuitRole);
    // Quit closes the window instead of ending the application directly, so it passes through
    // eventFilter, which waits for a running job and stores the layout.
    connect(action(Quit), &QAction::triggered, m_window, &QWidget::close);
    // Delete and F2 act on the list that has the focus.
    for (const Command command : {Remove, RenameTemplate, RemoveTemplate})
        action(command)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

void MainWindow::setupToolbar()
{
    m_toolbar = new QToolBar(tr("Watermark Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Watermark Toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // No context menu that could hide it.
    m_toolbar->toggleViewAction()->setEnabled(false);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // QMainWindow would otherwise answer a right click with its own menu of toolbars.
    m_window->setContextMenuPolicy(Qt::NoContextMenu);
    m_toolbar->addAction(action(Open));
    m_toolbar->addAction(action(Remove));
    m_toolbar->addSeparator();
    m_toolbar->addAction(action(Preview));
    m_toolbar->addAction(action(Process));
    m_toolbar->addAction(action(Stop));
    // An empty widget that takes up the free width and so pushes Preference to the far end of the
    // toolbar.
    auto *flexibleSpace = new QWidget;
    flexibleSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(flexibleSpace);
    m_toolbar->addAction(action(Preference));
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
}

void MainWindow::createMenus()
{
    QMenuBar *bar = m_window->menuBar();
    QMenu *file = bar->addMenu(tr("&File"));
    // Menu and toolbar share one action: the text goes to the menu, the icon text to the toolbar
    // button. Without an explicit icon text Qt would derive one from the text by dropping the
    // dots, and the button would read "Add Files".
    action(Open)->setText(tr("Add Files..."));
    action(Open)->setIconText(tr("Add File"));
    file->addAction(action(Open));
    file->addAction(action(Remove));
    file->addSeparator();
    file->addAction(action(Preview));
    file->addAction(action(Process));
    file->addAction(action(Stop));
    file->addSeparator();
    file->addAction(action(Quit));

    QMenu *edit = bar->addMenu(tr("&Edit"));
    action(Preference)->setText(tr("Preferences..."));
    action(Preference)->setIconText(tr("Preference"));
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

// The pane is made without a parent; the splitter takes ownership when buildWindow adds it. The
// actions must exist before this is called.
QWidget *MainWindow::createTemplatePane()
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_templateView = new QListView;
    m_templateView->setModel(m_templateList);
    m_templateView->setItemDelegate(new TemplateListDelegate(m_templateView));
    // The view measures one row and uses that size for the others, so the delegate has to give all
    // rows the same size.
    m_templateView->setUniformItemSizes(true);
    // selectedTemplateRow takes the first selected row as the answer, which depends on there being
    // at most one.
    m_templateView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_templateView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A click on the selected row edits the caption; the double click, which
    // opens the editor, never starts that edit.
    m_templateView->setEditTriggers(QAbstractItemView::SelectedClicked);
    m_templateView->setMinimumWidth(TemplateListDelegate::pictureInset + TemplateThumbnail::width + 24);
    // Delete belongs to both RemoveTemplate and Remove. Each is added to its own list and limited
    // to it, so the focus decides which one the key triggers; F2 is likewise heard only here.
    m_templateView->addAction(action(RenameTemplate));
    m_templateView->addAction(action(RemoveTemplate));
    // The clicked index is not passed on: editTemplate reads the selection, which the first press
    // of the double click has already moved to that row.
    connect(m_templateView, &QAbstractItemView::doubleClicked, this, &MainWindow::editTemplate);
    layout->addWidget(m_templateView, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    // A default action lends the button its icon, tooltip and enabled state and is triggered by a
    // click, so the button needs no connection of its own.
    const auto button = [pane](QAction *item) {
        auto *tool = new QToolButton(pane);
        tool->setDefaultAction(item);
        tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        tool->setAutoRaise(true);
        return tool;
    };
    buttons->addWidget(button(action(AddTemplate)));
    buttons->addWidget(button(action(RemoveTemplate)));
    auto *more = new QToolButton(pane);
    more->setIcon(themeIcon("application-menu", "open-menu-symbolic"));
    if (more->icon().isNull())
        more->setText(tr("More"));
    more->setToolTip(tr("Rename or edit the selected template"));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(more);
    menu->addAction(action(RenameTemplate));
    menu->addAction(action(EditTemplate));
    more->setMenu(menu);
    buttons->addWidget(more);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return pane;
}

// Derives the whole state afresh from the flag, the lock and the file count, so it may be called
// at any time and as often as needed. With three files and a job running, Stop alone of the six
// toolbar commands is enabled. Template and help commands are left as they are.
void MainWindow::updateActions()
{
    // A job holding the list counts as running.
    const bool busy = m_processing || m_sources.isLockedForJob();
    const bool listed = m_sources.fileCount() > 0;
    action(Open)->setEnabled(!busy);
    action(Remove)->setEnabled(!busy && listed);
    action(Preview)->setEnabled(!busy && listed);
    action(Process)->setEnabled(!busy && listed);
    action(Stop)->setEnabled(busy);
    // A bare Preference is the enumerator here. Before a double colon C++ looks only for
    // namespaces and types, so Preference::templateSelectedRow and its like name the settings keys
    // and not this command.
    action(Preference)->setEnabled(!busy);
    // Each file of a job reads the output settings: they hold still meanwhile.
    if (m_preferences)
        m_preferences->setEditable(!busy);
}

int MainWindow::selectedTemplateRow() const
{
    const QModelIndexList selected = m_templateView->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void MainWindow::selectTemplateRow(int n)
{
    // The early return for an empty list is needed: with count 0 the upper bound would be -1,
    // below the lower one, and std::clamp is undefined for that. With four rows, -2 becomes 0 and
    // 9 becomes 3.
    const int count = m_templateList->rowCount();
    if (count == 0)
        return;
    const QModelIndex index = m_templateList->index(std::clamp(n, 0, count - 1), 0);
    m_templateView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_templateView->scrollTo(index);
}

// Restoring selects a row, which enters this slot again, now with a valid row that is remembered.
// It ends there; with an empty list nothing gets selected and there is no second call.
void MainWindow::templateSelectionChanged()
{
    const int row = selectedTemplateRow();
    if (row >= 0)
        m_rememberedRow = row;
    else
        restoreTemplateSelection();
}

// Leaves an existing selection alone. If row 3 was the last of four and is gone, the remembered 3
// is clamped to row 2.
void MainWindow::restoreTemplateSelection()
{
    // Once a row is selected, one always is: a click into empty space or a
    // removed row selects the remembered one, or the nearest.
    if (selectedTemplateRow() < 0)
        selectTemplateRow(m_rememberedRow);
}

// Relative paths are resolved against the working directory of this process at the time of the
// call, so the list holds absolute paths whatever that directory becomes later.
void MainWindow::openFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        m_sources.addFile(QFileInfo(path).absoluteFilePath());
}

void MainWindow::openFilesAndRaise(const QStringList &paths)
{
    openFiles(paths);
    m_window->show();
    // Clears just the minimized bit and keeps the others, so a maximized window comes back
    // maximized.
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->raise();
    m_window->activateWindow();
}

// An empty optional means there is nothing to tell, which lets callers hand over a result without
// testing it.
void MainWindow::showAlert(const std::optional<Alert> &alert)
{
    if (alert)
        MessageBox::show(m_window, *alert);
}

void MainWindow::addFiles()
{
    const QStringList chosen =
        FileDialog::getOpenFileNames(m_window, tr("Add PDF Files"), tr("PDF files (*.pdf *.PDF)"));
    for (const QString &path : chosen)
        m_sources.addFile(path);
}

void MainWindow::removeFiles()
{
    showAlert(m_sources.removeItem(m_sourceView->selectedRows()));
}

// Checks the selection before the preview window is involved, so the user gets a plain notice over
// the main window. The path function given to that window checks again, because the selection can
// change while it is open.
void MainWindow::previewResult()
{
    // Also the double click on the source list: both need a template.
    if (selectedTemplateRow() < 0 || m_templateList->nameAt(selectedTemplateRow()).isEmpty()) {
        showAlert(
            Alert::notice(QString(), tr("Please select a watermark template to preview!"), Alert::Icon::Information));
        return;
    }
    showSelected();
}

void MainWindow::showSelected()
{
    m_resultPreview->showSelected();
}

void MainWindow::showPreferences()
{
    m_preferences->showAndFill();
}

// Starts a job with the selected template. Each refusal returns before m_processing is set, so a
// failed start leaves the progress bar and the commands as they were.
void MainWindow::process()
{
    if (m_processing)
        return;
    const int row = selectedTemplateRow();
    const QString name = m_templateList->nameAt(row);
    if (row < 0 || name.isEmpty()) {
        showAlert(Alert::notice(QString(), tr("Please select a watermark template to do watermark!"),
                                Alert::Icon::Information));
        return;
    }
    // The row's own template, as long as the list still holds it.
    if (!m_store.templateNames().contains(name)) {
        showAlert(Alert::notice(
            QString(), tr("The template \"%1\" is no longer in the template list; it has been reloaded.").arg(name)));
        // Stops here even though the reload may leave another row selected: the user must start
        // again, so that no files are stamped with a template they did not choose.
        m_templateList->reload();
        return;
    }
    if (!m_job.start(m_store.recordPath(name)))
        return;
    // Set only after start has succeeded, and cleared in jobFinished. The range and value set next
    // give the bar a clean start, as it still holds the count of the previous job.
    m_processing = true;
    m_progressBar->setRange(0, m_sources.fileCount());
    m_progressBar->setValue(0);
    m_progressBar->show();
    m_progressLabel->show();
    updateActions();
}

// A Yes only asks the job to stop. m_processing, the bar and the Stop command stay as they are
// until jobFinished arrives.
void MainWindow::stop()
{
    if (!m_processing)
        return;
    const Alert question = Alert::question(QString(), tr("Are you sure to abort processing?"),
                                           {Alert::Button::Yes, Alert::Button::Cancel}, Alert::Icon::Critical);
    // The job goes on while the question is shown.
    if (MessageBox::show(m_window, question) == Alert::Button::Yes)
        m_job.requestStop();
}

void MainWindow::jobFileStarted(int, int count, const QString &source)
{
    // Files end in any order: the bar counts the ended ones.
    m_progressBar->setRange(0, count);
    // Once a close has been asked for, the label says so for files that still start. The file name
    // alone is shown: /in/a.pdf gives "a.pdf".
    m_progressLabel->setText(m_closeWhenJobEnds ? tr("Stopping after %1...").arg(QFileInfo(source).fileName())
                                                : tr("Watermarking %1").arg(QFileInfo(source).fileName()));
}

void MainWindow::jobFileFinished(int)
{
    // Adds one and ignores the row, which says nothing about progress: if row 4 ends first and row
    // 1 next, the bar shows 1 and then 2.
    m_progressBar->setValue(m_progressBar->value() + 1);
}

void MainWindow::jobFinished(const BatchJobSummary &summary)
{
    // Must come before the close below. eventFilter refuses a close while this is true, so the
    // window would stay open and ask an ended job to stop.
    m_processing = false;
    m_progressBar->hide();
    m_progressLabel->hide();
    m_progressLabel->clear();
    updateActions();
    if (m_closeWhenJobEnds) {
        // Quitting: the outputs are complete, nothing more to tell.
        m_closeWhenJobEnds = false;
        m_window->close();
        Q_EMIT jobEnded(summary);
        return;
    }
    if (!summary.revealPath.isEmpty())
        Workspace::shared().selectFile(summary.revealPath);
    // A job can end with failed files, with a refusal, with both or with neither; each is shown if
    // present, one after the other. The signal follows last, when they have been answered.
    showAlert(summary.failureAlert());
    showAlert(summary.refusal);
    Q_EMIT jobEnded(summary);
}

void MainWindow::openNameWindow(int onOKTag, const QString &title)
{
    // One window serves both commands, so this tag is all that tells nameChosen what OK means. It
    // must be set on each opening.
    m_namePurpose = onOKTag;
    m_nameWindow->setWindowTitle(title);
    m_nameWindow->show();
    m_nameWindow->raise();
    m_nameWindow->activateWindow();
}

void MainWindow::addTemplate()
{
    openNameWindow(0, tr("New Template"));
}

void MainWindow::renameTemplate()
{
    if (selectedTemplateRow() < 0) {
        showAlert(TemplateStore::renameWithoutSelection());
        return;
    }
    openNameWindow(1, tr("Rename Template"));
}

// Runs on OK of the name window. For a rename the selection is read again here, so the row
// selected at this moment counts, not the one from when the window opened. The window closes only
// after the store has accepted the name.
void MainWindow::nameChosen()
{
    const QString name = m_nameWindow->name();
    std::optional<Alert> alert;
    if (m_namePurpose == 0) {
        alert = m_store.addTemplate(name);
    } else if (m_namePurpose == 1) {
        const int row = selectedTemplateRow();
        alert = row < 0 ? std::optional<Alert>(TemplateStore::renameWithoutSelection())
                        : m_store.renameTemplate(row, m_templateList->nameAt(row), name);
    }
    if (alert) {
        // The window stays open with the typed text, for the user to correct.
        MessageBox::show(m_nameWindow, *alert);
        return;
    }
    m_nameWindow->close();
}

void MainWindow::removeTemplate()
{
    const int row = selectedTemplateRow();
    // Deleting may need a question, so the store receives a way to ask over the main window. What
    // it returns is shown as an alert, if there is one.
    showAlert(m_store.removeTemplate(row, m_templateList->nameAt(row), MessageBox::asker(m_window)));
}

void MainWindow::editTemplate()
{
    const int row = selectedTemplateRow();
    const QString name = m_templateList->nameAt(row);
    if (row < 0 || name.isEmpty()) {
        showAlert(Alert::notice(QString(), tr("Please select a template to edit!"), Alert::Icon::Information));
        return;
    }
    // Made at the first edit and kept, so later edits open another record in the same editor. Code
    // elsewhere therefore has to allow for a null m_editor.
    if (!m_editor)
        m_editor = new TemplateEditor(m_currentTemplate, this);
    // The window is brought up only after the record has opened; on failure the reason is shown.
    if (const Done opened = m_editor->open(m_store.recordPath(name)); !opened) {
        showAlert(Alert::notice(QString(), tr("The template \"%1\" cannot be opened: %2").arg(name, opened.reason())));
        return;
    }
    QWidget *editor = m_editor->window();
    editor->show();
    editor->raise();
    editor->activateWindow();
}

// Points the file manager at the application's folder inside the documents folder. If that folder
// is missing, the documents folder itself is opened and the case is logged.
void MainWindow::showDataFolder()
{
    const QString folder = QStringLiteral("%1/%2").arg(DataPaths::documentsFolder(), DataPaths::applicationName());
    if (DataPaths::isFolder(folder)) {
        Workspace::shared().selectFile(folder);
        return;
    }
    Workspace::shared().openFile(DataPaths::documentsFolder());
    Log::write(QStringLiteral("program folder don't exist onGotoHomeDirectory"));
}

// This and the four other address commands just name a settings key. The address is read at each
// click, so a changed setting takes effect without a restart.
void MainWindow::openHelp()
{
    openAddress(supportUrlKey);
}

void MainWindow::openQuickstart()
{
    openAddress(quickstartUrlKey);
}

void MainWindow::openTutorial()
{
    openAddress(tutorialUrlKey);
}

void MainWindow::reportProblem()
{
    openAddress(bugReportUrlKey);
}

void MainWindow::showLicence()
{
    openAddress(endUserLicenseUrlKey);
}

void MainWindow::showTips()
{
    m_tipsWindow->show();
    m_tipsWindow->raise();
    m_tipsWindow->activateWindow();
}

void MainWindow::checkForUpdates()
{
    m_updateChecker->checkNewVersion(true);
}

void MainWindow::showAbout()
{
    MessageBox::show(m_window,
                     Alert::notice(tr("About Brindle"),
                                   tr("Brindle %1\n\nStamps watermarks onto PDF files in batches.\n\n"
                                      "Brindle is free software under the GNU General Public License, version 3 or "
                                      "later.")
                                       .arg(QCoreApplication::applicationVersion()),
                                   Alert::Icon::Application));
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Handles only the main window's close; other events pass through untouched. Two outcomes
    // follow: postponed while a job runs, or carried out with the secondary windows closed and the
    // layout stored.
    if (watched == m_window && event->type() == QEvent::Close) {
        if (m_processing) {
            // Safe quit: the job stops after its current file, the window
            // stays responsive meanwhile and closes when the job has ended.
            event->ignore();
            // The flag makes jobFinished close the window again, and that second close gets past
            // the check because m_processing is false by then. Returning true keeps the event from
            // the window, and ignore() tells Qt that the close was refused.
            m_closeWhenJobEnds = true;
            m_job.requestStop();
            m_progressLabel->setText(tr("Stopping after the current file..."));
            return true;
        }
        m_nameWindow->close();
        m_tipsWindow->close();
        // The editor may not exist, or may exist without a window; window() is called only when
        // there is one to close.
        if (m_editor && m_editor->isWindowLoaded())
            m_editor->window()->close();
        m_resultPreview->close();
        // Stores what its close stores.
        m_preferences->close();
        // Stored here and not in saveState, while the window still has its final size and place. A
        // postponed close stores nothing until it is repeated after the job.
        Settings::shared().setValue(windowGeometryKey, m_window->saveGeometry());
        const QList<int> sizes = m_splitter->sizes();
        Settings::shared().setValue(splitterSizesKey, QVariantList{sizes.value(0), sizes.value(1)});
    }
    // The base class returns false, so the window receives the event and really closes.
    return QObject::eventFilter(watched, event);
}
