#pragma once

#include "batch/BatchJob.h"
#include "library/TemplateStore.h"
#include "model/CurrentTemplate.h"
#include "sources/SourceList.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class SourceListView;
class NameWindow;
class TemplateEditor;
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
class MainWindow : public QObject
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
    MainWindow();
    ~MainWindow() override;

    QMainWindow *window() const { return m_window; }
    QAction *action(Command command) const;
    QToolBar *toolbar() const { return m_toolbar; }
    QListView *templateView() const { return m_templateView; }
    SourceListView *sourceView() const { return m_sourceView; }
    NameWindow *nameWindow() const { return m_nameWindow; }
    TipsWindow *tipsWindow() const { return m_tipsWindow; }
    // The template editor, made at the first edit.
    TemplateEditor *editor() const { return m_editor; }
    ResultPreviewWindow *resultPreview() const { return m_resultPreview; }
    Preferences *preferences() const { return m_preferences; }
    UpdateChecker *updateChecker() const { return m_updateChecker; }
    QProgressBar *progressBar() const { return m_progressBar; }
    SourceList &sources() { return m_sources; }
    TemplateStore &store() { return m_store; }
    TemplateListModel &templateList() const { return *m_templateList; }
    BatchJob &job() { return m_job; }
    // m_processing: from a started job until its end has been shown.
    bool isProcessing() const { return m_processing; }

    // The template list's selected row, -1 without one.
    int selectedTemplateRow() const;
    // Selects row n, or the nearest template when there is no row n.
    void selectTemplateRow(int n);
    // Lists the files of the command line, as a drop would.
    void openFiles(const QStringList &paths);
    // Files handed over by a later launch: listed, and the window to the front.
    void openFilesAndRaise(const QStringList &paths);

    // The commands, as the actions run them.
    void addFiles();
    void removeFiles();
    void previewResult();
    // The result preview of the selected source file.
    void showSelected();
    void process();
    void stop();
    void showPreferences();
    void addTemplate();
    void renameTemplate();
    void nameChosen();
    void removeTemplate();
    void editTemplate();
    void showDataFolder();
    void openHelp();
    void openQuickstart();
    void openTutorial();
    void reportProblem();
    void showLicence();
    void showTips();
    // The update check that also says when there is nothing newer.
    void checkForUpdates();
    // At quit: stores the selected row, 0 without one.
    void saveState();

Q_SIGNALS:
    // After the window showed a job's end: its alerts answered, the reveal asked.
    void jobEnded(const BatchJobSummary &summary);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the name window for adding (tag 0) or renaming (tag 1).
    void openNameWindow(int onOKTag, const QString &title);
    void buildWindow();
    void finishLaunch();
    void createActions();
    void setupToolbar();
    void createMenus();
    QWidget *createTemplatePane();
    void updateActions();
    void templateSelectionChanged();
    void restoreTemplateSelection();
    void showAlert(const std::optional<Alert> &alert);
    void jobFileStarted(int row, int count, const QString &source);
    void jobFileFinished(int row);
    void jobFinished(const BatchJobSummary &summary);
    void showAbout();

    CurrentTemplate m_currentTemplate;
    TemplateStore m_store;
    SourceList m_sources;
    BatchJob m_job;
    TemplateListModel *m_templateList = nullptr;
    QMainWindow *m_window = nullptr;
    QToolBar *m_toolbar = nullptr;
    QSplitter *m_splitter = nullptr;
    QListView *m_templateView = nullptr;
    SourceListView *m_sourceView = nullptr;
    NameWindow *m_nameWindow = nullptr;
    TipsWindow *m_tipsWindow = nullptr;
    TemplateEditor *m_editor = nullptr;
    ResultPreviewWindow *m_resultPreview = nullptr;
    Preferences *m_preferences = nullptr;
    UpdateChecker *m_updateChecker = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressLabel = nullptr;
    QList<QAction *> m_actions;
    int m_namePurpose = 0;
    int m_rememberedRow = 0;
    bool m_processing = false;
    // A close asked for during a job: the window closes once the job ended.
    bool m_closeWhenJobEnds = false;
};
