#pragma once

#include "batch/BatchJob.h"
#include "library/TemplateStore.h"
#include "model/CurrentTemplate.h"
#include "sources/FilesTableViewSource.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class FileSourceDragDropTableView;
class NameWindow;
class TemplateControler;
class Preferences;
class QAction;
class QLabel;
class QListView;
class QMainWindow;
class QProgressBar;
class QSplitter;
class QToolBar;
class ResultPreviewWindow;
class TemplateListModel;
class TipsWindow;
class UpdateChecker;

// The application's controller: builds the main window, owns the template
// store, the source list and the batch job, and turns each command into a
// call of the core whose alerts it shows through MessageBox.
class AppControler : public QObject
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

    // Runs the launch: the store's start-up, the window, the remembered row.
    AppControler();
    ~AppControler() override;

    QMainWindow *fWindow() const { return m_fWindow; }
    QAction *action(Command command) const;
    QToolBar *toolbar() const { return m_toolbar; }
    QListView *nsThumbTableView() const { return m_nsThumbTableView; }
    FileSourceDragDropTableView *sourceTableView() const { return m_sourceTableView; }
    NameWindow *fNewNameWindow() const { return m_fNewNameWindow; }
    TipsWindow *fTipsWindow() const { return m_fTipsWindow; }
    // The template editor, made at the first edit.
    TemplateControler *fTemplateObj() const { return m_fTemplateObj; }
    ResultPreviewWindow *fPreviewResultWindow() const { return m_fPreviewResultWindow; }
    Preferences *preferences() const { return m_preferences; }
    UpdateChecker *updateChecker() const { return m_updateChecker; }
    QProgressBar *progressBar() const { return m_progressBar; }
    FilesTableViewSource &sources() { return m_sources; }
    TemplateStore &store() { return m_store; }
    TemplateListModel &templateList() const { return *m_templateList; }
    BatchJob &job() { return m_job; }
    // m_bProcessing: from a started job until its end has been shown.
    bool isProcessing() const { return m_bProcessing; }

    // The template list's selected row, -1 without one.
    int selectedTemplateRow() const;
    // Selects row n, or the nearest template when there is no row n.
    void selectTemplateRow(int n);
    // Lists the files of the command line, as a drop would.
    void openFiles(const QStringList &paths);
    // Files handed over by a later launch: listed, and the window to the front.
    void openFilesAndRaise(const QStringList &paths);

    // The commands, as the actions run them.
    void toolbarBtnOpen();
    void toolbarBtnRemove();
    void toolbarBtnPreview();
    // The result preview of the selected source file.
    void sourceTableViewDoubleClicked();
    void toolbarBtnProcess();
    void toolbarBtnStop();
    void toolbarBtnPreference();
    void addWatermarkTemplate();
    void renameWatermarkTemplate();
    void watermarkTemplateOnOK();
    void removeWatermarkTemplate();
    void editWatermarkTemplate();
    void menuItemGotoHomeDirectory();
    void menuItemOnlineHelp();
    void openQuickstartURL();
    void openTutorialOnYouTube();
    void menuItemBugReport();
    void menuItemEndUserLicense();
    void menuItemTipsWindow();
    // The update check that also says when there is nothing newer.
    void menuItemCheckForUpdates();
    // At quit: stores the selected row, 0 without one.
    void applicationWillTerminate();

Q_SIGNALS:
    // After the window showed a job's end: its alerts answered, the reveal asked.
    void jobEnded(const BatchJobSummary &summary);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the name window for adding (tag 0) or renaming (tag 1).
    void openNameWindow(int onOKTag, const QString &title);
    void awakeFromNib();
    void applicationDidFinishLaunching();
    void createActions();
    void setupToolbar();
    void createMenus();
    QWidget *createTemplatePane();
    void validateActions();
    void tableViewSelectionDidChange();
    void restoreTemplateSelection();
    void showAlert(const std::optional<Alert> &alert);
    void jobFileStarted(int row, int count, const QString &source);
    void jobFileFinished(int row);
    void jobFinished(const BatchJobSummary &summary);
    void showAbout();

    CurrentTemplate m_currentTemplate;
    TemplateStore m_store;
    FilesTableViewSource m_sources;
    BatchJob m_job;
    TemplateListModel *m_templateList = nullptr;
    QMainWindow *m_fWindow = nullptr;
    QToolBar *m_toolbar = nullptr;
    QSplitter *m_splitter = nullptr;
    QListView *m_nsThumbTableView = nullptr;
    FileSourceDragDropTableView *m_sourceTableView = nullptr;
    NameWindow *m_fNewNameWindow = nullptr;
    TipsWindow *m_fTipsWindow = nullptr;
    TemplateControler *m_fTemplateObj = nullptr;
    ResultPreviewWindow *m_fPreviewResultWindow = nullptr;
    Preferences *m_preferences = nullptr;
    UpdateChecker *m_updateChecker = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressLabel = nullptr;
    QList<QAction *> m_actions;
    int m_nOnOKTag = 0;
    int m_nSelectedTemplate = 0;
    bool m_bProcessing = false;
    // A close asked for during a job: the window closes once the job ended.
    bool m_closeWhenJobEnds = false;
};
