// The application's controller: owns the template store, the source list,
// the batch job and the windows, and wires the main window's pieces.
#pragma once

#include "app/window/MainActions.h"
#include "batch/BatchJob.h"
#include "library/TemplateStore.h"
#include "model/CurrentTemplate.h"
#include "sources/SourceList.h"

#include <QObject>
#include <QStringList>

class HelpCommands;
class JobCommands;
class JobProgress;
class NameWindow;
class Preferences;
class QAction;
class QMainWindow;
class QProgressBar;
class QSplitter;
class QToolBar;
class ResultPreviewWindow;
class SourceCommands;
class SourceListView;
class TemplateCommands;
class TemplateEditor;
class TemplateListModel;
class TemplatePane;
class TipsWindow;
class UpdateChecker;

// Each command runs in a piece of its own (SourceCommands, JobCommands,
// TemplateCommands, HelpCommands), which calls the core and shows its
// alerts through MessageBox.
class MainWindow : public QObject
{
    Q_OBJECT

public:
    // Runs the launch: the store's start-up, the window, the remembered row.
    MainWindow();
    ~MainWindow() override;

    QMainWindow *window() const { return m_window; }
    QAction *action(MainActions::Command command) const;
    QToolBar *toolbar() const;
    TemplatePane *templatePane() const { return m_templatePane; }
    SourceListView *sourceView() const { return m_sourceView; }
    NameWindow *nameWindow() const { return m_nameWindow; }
    TipsWindow *tipsWindow() const { return m_tipsWindow; }
    // The template editor, made at the first edit.
    TemplateEditor *editor() const;
    ResultPreviewWindow *resultPreview() const { return m_resultPreview; }
    Preferences *preferences() const { return m_preferences; }
    UpdateChecker *updateChecker() const { return m_updateChecker; }
    QProgressBar *progressBar() const;
    SourceList &sources() { return m_sources; }
    TemplateStore &store() { return m_store; }
    TemplateListModel &templateList() const { return *m_templateList; }
    BatchJob &job() { return m_job; }
    // From a started job until its end has been shown.
    bool isProcessing() const;

    SourceCommands &sourceCommands() const { return *m_sourceCommands; }
    JobCommands &jobCommands() const { return *m_jobCommands; }
    TemplateCommands &templateCommands() const { return *m_templateCommands; }

    // Lists the PDF files among paths, as a drop would.
    void openFiles(const QStringList &paths);
    // The files and folders of the command line, as StartPaths takes them;
    // what is refused is told in one message, once the window is up.
    void openArguments(const QStringList &paths);
    // The arguments of a later launch: listed so, and the window to the front.
    void openFilesAndRaise(const QStringList &paths);
    // At quit: stores the selected row, 0 without one.
    void saveState();

Q_SIGNALS:
    // After the window showed a job's end: its alerts answered, the reveal asked.
    void jobEnded(const BatchJobSummary &summary);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void prepareTemplates();
    void buildMainArea();
    void buildSecondaryWindows();
    void buildCommands();
    void followChanges();
    void restoreLayout();
    void connectActions();
    // The file selected in the source list, or none, to the editor's sample page.
    void showSelectedSourceInEditor();
    void finishLaunch();
    void updateActions();

    CurrentTemplate m_currentTemplate;
    TemplateStore m_store;
    SourceList m_sources;
    BatchJob m_job;
    TemplateListModel *m_templateList = nullptr;
    QMainWindow *m_window = nullptr;
    MainActions *m_actions = nullptr;
    QSplitter *m_splitter = nullptr;
    TemplatePane *m_templatePane = nullptr;
    SourceListView *m_sourceView = nullptr;
    JobProgress *m_progress = nullptr;
    NameWindow *m_nameWindow = nullptr;
    TipsWindow *m_tipsWindow = nullptr;
    ResultPreviewWindow *m_resultPreview = nullptr;
    UpdateChecker *m_updateChecker = nullptr;
    Preferences *m_preferences = nullptr;
    SourceCommands *m_sourceCommands = nullptr;
    JobCommands *m_jobCommands = nullptr;
    TemplateCommands *m_templateCommands = nullptr;
    HelpCommands *m_helpCommands = nullptr;
};
