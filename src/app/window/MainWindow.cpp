#include "app/window/MainWindow.h"

#include "app/StartPaths.h"
#include "app/preferences/Preferences.h"
#include "app/preferences/UpdateChecker.h"
#include "app/window/HelpCommands.h"
#include "app/window/IconTheme.h"
#include "app/window/JobCommands.h"
#include "app/window/JobProgress.h"
#include "app/window/JobSummaryLine.h"
#include "app/window/NameWindow.h"
#include "app/window/SourceCommands.h"
#include "app/window/TemplateCommands.h"
#include "app/window/TemplatePane.h"
#include "app/window/TipsWindow.h"
#include "batch/ResultPreviewWindow.h"
#include "editor/TemplateEditor.h"
#include "library/TemplateListDelegate.h"
#include "library/TemplateListModel.h"
#include "library/TemplateThumbnail.h"
#include "platform/ResourcePaths.h"
#include "platform/Settings.h"
#include "sources/SourceListView.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QMainWindow>
#include <QSplitter>
#include <QSplitterHandle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString splitterSizesKey = QStringLiteral("main window splitter sizes");
const QString windowGeometryKey = QStringLiteral("main window geometry");

} // namespace

// m_job is given m_sources, which is declared before it in the class and so is already
// constructed; swapping the two members would break that.
MainWindow::MainWindow()
    : m_job(m_sources)
{
    qRegisterMetaType<BatchJobSummary>();
    Preference::registerDefaults();
    HelpCommands::registerWebAddresses();
    UpdateChecker::registerDefaults();
    // Before buildWindow(), because TemplatePane asks IconTheme for an icon in its constructor.
    IconTheme::setUp();

    buildWindow();
    finishLaunch();
}

MainWindow::~MainWindow()
{
    // The job's end must not reach a window that is gone.
    disconnect(&m_job, nullptr, m_progress, nullptr);
    // The name window is a child of m_window. Deleted first, it leaves its parent's list of
    // children, so the next line does not delete it a second time.
    delete m_nameWindow;
    delete m_window;
}

void MainWindow::buildWindow()
{
    prepareTemplates();
    buildMainArea();
    buildSecondaryWindows();
    buildCommands();
    followChanges();
    restoreLayout();
    updateActions();
}

void MainWindow::prepareTemplates()
{
    // The data folder, the version line, the templates and their upgrade.
    const TemplateStore::Prepared prepared = m_store.prepare();
    m_currentTemplate.assign(prepared.currentValues);
    // Another program (brindle-cli, a second copy) may rename or remove a
    // template while the window shows the list.
    m_store.watchForOutsideChanges();
    m_templateList = new TemplateListModel(m_store, this);
}

// The window with its template pane, source list, toolbar, menus and progress.
void MainWindow::buildMainArea()
{
    m_window = new QMainWindow;
    m_window->setWindowTitle(tr("Brindle"));
    m_window->setWindowIcon(QIcon::fromTheme(QStringLiteral(BRINDLE_APP_ID),
                                             QIcon(ResourcePaths::resource(QStringLiteral("brindle.svg")))));
    m_window->installEventFilter(this);

    m_actions = new MainActions(m_window, this);
    m_progress = new JobProgress(m_job, m_window, this);

    m_sourceView = new SourceListView;
    m_sourceView->setSources(&m_sources);
    // The list's shortcuts (Delete) act with the focus on it; its context
    // menu is built for the file under the pointer.
    m_sourceView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_sourceView->addAction(action(MainActions::Remove));
    m_sourceView->addAction(action(MainActions::Preview));

    m_templatePane = new TemplatePane(*m_templateList, *m_actions);
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_templatePane);
    // The line of the last job under the list of its files.
    auto *sourcePane = new QWidget;
    auto *sourceLayout = new QVBoxLayout(sourcePane);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    sourceLayout->setSpacing(2);
    sourceLayout->addWidget(m_sourceView, 1);
    sourceLayout->addWidget(m_progress->summaryLine());
    m_splitter->addWidget(sourcePane);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // Listed by a screen reader among the window's parts: named after what it divides.
    m_splitter->handle(1)->setAccessibleName(tr("Divider between templates and files"));
    m_window->setCentralWidget(m_splitter);

    m_actions->addToolbar();
    m_actions->addMenus();
}

void MainWindow::buildSecondaryWindows()
{
    m_nameWindow = new NameWindow(m_window);
    m_tipsWindow = new TipsWindow(m_window);
    m_resultPreview = new ResultPreviewWindow(
        m_sources, m_sourceView,
        [this]() -> Result<QString> {
            const QString name = m_templatePane->selectedName();
            if (name.isEmpty())
                return failure(Failure::Kind::Invalid, tr("Please select a watermark template to preview!"));
            Result<QString> record = m_store.listedRecordPath(name);
            // Removed by another program before the watch told: the list
            // follows now, so the reason shows once.
            if (!record && record.failure().kind == Failure::Kind::Stale)
                m_store.takeOutsideChanges();
            return record;
        },
        m_window);
    m_updateChecker = new UpdateChecker(MessageBox::asker(m_window), this);
    m_preferences = new Preferences(m_updateChecker, m_window);
}

void MainWindow::buildCommands()
{
    m_sourceCommands = new SourceCommands(m_sources, m_sourceView, m_templatePane, m_resultPreview, m_window, this);
    m_sourceCommands->setListActions({action(MainActions::Remove), action(MainActions::Preview)});
    connect(m_sourceView, &QWidget::customContextMenuRequested, m_sourceCommands, &SourceCommands::showContextMenu);
    m_jobCommands = new JobCommands(m_job, m_progress, m_sources, m_store, m_templatePane, m_window, this);
    m_templateCommands = new TemplateCommands(m_store, m_currentTemplate, m_templatePane, m_nameWindow, m_window, this);
    m_helpCommands = new HelpCommands(m_tipsWindow, m_updateChecker, m_window, this);
    HelpCommands::hideUnavailable(*m_actions);
    connectActions();
}

void MainWindow::followChanges()
{
    // Qt does not re-ask whether a command is enabled: follow every change.
    connect(&m_sources, &QAbstractItemModel::rowsInserted, this, &MainWindow::updateActions);
    connect(&m_sources, &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateActions);
    connect(&m_sources, &QAbstractItemModel::modelReset, this, &MainWindow::updateActions);
    connect(&m_sources, &SourceList::lockedForJobChanged, this, &MainWindow::updateActions, Qt::QueuedConnection);
    connect(m_progress, &JobProgress::processingChanged, this, &MainWindow::updateActions);
    connect(m_progress, &JobProgress::ended, this, &MainWindow::jobEnded);
    // A double click in the source list opens its result preview.
    connect(&m_sources, &SourceList::previewRequested, m_sourceCommands, &SourceCommands::previewResult);
}

// The window's size and the split between the panes, as last left.
void MainWindow::restoreLayout()
{
    const QByteArray geometry = Settings::shared().value(windowGeometryKey).toByteArray();
    if (geometry.isEmpty() || !m_window->restoreGeometry(geometry))
        m_window->resize(900, 560);
    const QList<QVariant> sizes = Settings::shared().value(splitterSizesKey).toList();
    if (sizes.size() == 2)
        m_splitter->setSizes({sizes.at(0).toInt(), sizes.at(1).toInt()});
    else
        m_splitter->setSizes({TemplateListDelegate::pictureInset + TemplateThumbnail::width + 40, 660});
}

void MainWindow::connectActions()
{
    const auto run = [this](MainActions::Command command, auto *receiver, auto slot) {
        connect(action(command), &QAction::triggered, receiver, slot);
    };
    run(MainActions::Open, m_sourceCommands, &SourceCommands::addFiles);
    run(MainActions::Remove, m_sourceCommands, &SourceCommands::removeFiles);
    run(MainActions::Preview, m_sourceCommands, &SourceCommands::previewResult);
    run(MainActions::Process, m_jobCommands, &JobCommands::process);
    run(MainActions::Stop, m_jobCommands, &JobCommands::stop);
    run(MainActions::Preference, m_preferences, &Preferences::showAndFill);
    run(MainActions::AddTemplate, m_templateCommands, &TemplateCommands::add);
    run(MainActions::RenameTemplate, m_templateCommands, &TemplateCommands::rename);
    run(MainActions::RemoveTemplate, m_templateCommands, &TemplateCommands::remove);
    run(MainActions::EditTemplate, m_templateCommands, &TemplateCommands::edit);
    run(MainActions::OnlineHelp, m_helpCommands, &HelpCommands::openHelp);
    run(MainActions::Quickstart, m_helpCommands, &HelpCommands::openQuickstart);
    run(MainActions::TutorialVideo, m_helpCommands, &HelpCommands::openTutorial);
    run(MainActions::BugReport, m_helpCommands, &HelpCommands::reportProblem);
    run(MainActions::EndUserLicense, m_helpCommands, &HelpCommands::showLicence);
    run(MainActions::CheckForUpdates, m_helpCommands, &HelpCommands::checkForUpdates);
    run(MainActions::Tips, m_helpCommands, &HelpCommands::showTips);
    run(MainActions::ShowDataFolder, m_helpCommands, &HelpCommands::showDataFolder);
    run(MainActions::About, m_helpCommands, &HelpCommands::showAbout);
    // The double click, which never edits the caption, opens the editor.
    connect(m_templatePane->view(), &QAbstractItemView::doubleClicked, m_templateCommands, &TemplateCommands::edit);
    // The editor's sample page is the selected file's, once the editor is made.
    connect(m_templateCommands, &TemplateCommands::editorOpened, this, &MainWindow::showSelectedSourceInEditor);
    connect(m_sourceView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::showSelectedSourceInEditor);
    connect(&m_sources, &QAbstractItemModel::rowsRemoved, this, &MainWindow::showSelectedSourceInEditor);
    connect(&m_sources, &QAbstractItemModel::modelReset, this, &MainWindow::showSelectedSourceInEditor);
}

void MainWindow::showSelectedSourceInEditor()
{
    TemplateEditor *templateEditor = editor();
    if (!templateEditor)
        return;
    const QList<int> rows = m_sourceView->selectedRows();
    const std::optional<SourceItem> selected =
        rows.isEmpty() ? std::nullopt : m_sources.itemAt(*std::min_element(rows.begin(), rows.end()));
    templateEditor->setSampleSource(selected ? selected->path : QString());
}

void MainWindow::finishLaunch()
{
    // The remembered row, clamped into the list.
    m_templatePane->keepSelection(Settings::shared().intValue(Preference::templateSelectedRow));
    // The tips open by themselves at the first launch only.
    if (Settings::shared().intValue(Preference::showTipsWhenStartup) == 1) {
        // Over the main window, once that is shown.
        QMetaObject::invokeMethod(m_helpCommands, &HelpCommands::showTips, Qt::QueuedConnection);
        // Set back at once, not when the tips appear, so the next launch already reads 0.
        Settings::shared().setValue(Preference::showTipsWhenStartup, 0);
    }
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::saveState);
    // The quiet check: says something only when a newer version is out.
    if (Settings::shared().intValue(Preference::checkUpdateOnStartup) != 0)
        m_updateChecker->check(false);
}

void MainWindow::saveState()
{
    // selectedRow() is -1 without a selection; qMax(-1, 0) then stores 0, the first row.
    Settings::shared().setValue(Preference::templateSelectedRow, qMax(m_templatePane->selectedRow(), 0));
    m_preferences->saveState();
    m_updateChecker->abort();
}

QAction *MainWindow::action(MainActions::Command command) const
{
    return m_actions->action(command);
}

QToolBar *MainWindow::toolbar() const
{
    return m_actions->toolbar();
}

TemplateEditor *MainWindow::editor() const
{
    return m_templateCommands->editor();
}

QProgressBar *MainWindow::progressBar() const
{
    return m_progress->bar();
}

bool MainWindow::isProcessing() const
{
    return m_progress->isProcessing();
}

void MainWindow::updateActions()
{
    // A job holding the list counts as running.
    const bool busy = m_progress->isProcessing() || m_sources.isLockedForJob();
    m_actions->enableFor(busy, m_sources.fileCount() > 0);
    // Each file of a job reads the output settings: they hold still meanwhile.
    m_preferences->setEditable(!busy);
}

// Relative paths are resolved against this process's current directory, then tidied: started in
// /data/in, "../a.pdf" is listed as /data/a.pdf.
void MainWindow::openFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        m_sources.addFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

void MainWindow::openArguments(const QStringList &paths)
{
    const StartPaths given(paths);
    openFiles(given.files());
    if (const std::optional<Alert> refusal = given.refusal())
        QMetaObject::invokeMethod(
            this, [this, alert = *refusal] { MessageBox::show(m_window, alert); }, Qt::QueuedConnection);
}

void MainWindow::openFilesAndRaise(const QStringList &paths)
{
    openArguments(paths);
    m_window->show();
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->raise();
    m_window->activateWindow();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        if (m_progress->isProcessing()) {
            // Safe quit: the job stops after its current file, the window
            // stays responsive meanwhile and closes when the job has ended.
            event->ignore();
            m_progress->closeWhenEnded();
            m_jobCommands->stopNow();
            return true;
        }
        m_nameWindow->close();
        m_tipsWindow->close();
        if (TemplateEditor *templateEditor = editor(); templateEditor && templateEditor->isWindowLoaded())
            templateEditor->window()->close();
        m_resultPreview->close();
        // Stores what its close stores.
        m_preferences->close();
        Settings::shared().setValue(windowGeometryKey, m_window->saveGeometry());
        const QList<int> sizes = m_splitter->sizes();
        Settings::shared().setValue(splitterSizesKey, QVariantList{sizes.value(0), sizes.value(1)});
    }
    return QObject::eventFilter(watched, event);
}
