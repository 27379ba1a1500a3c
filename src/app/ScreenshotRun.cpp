#include "app/ScreenshotRun.h"

#include "app/AppControler.h"
#include "app/NameWindow.h"
#include "app/Preferences.h"
#include "app/TipsWindow.h"
#include "app/Workspace.h"
#include "batch/ResultPreviewWindow.h"
#include "editor/TemplateControler.h"
#include "sources/FileSourceDragDropTableView.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

namespace {

// Nothing leaves the run: no file manager opens over the pictures.
class QuietWorkspace : public Workspace
{
public:
    void selectFile(const QString &) override {}
    void openFile(const QString &) override {}
    void openUrl(const QUrl &) override {}
};

QuietWorkspace s_quiet;

// Long enough for the window manager and the first paint.
constexpr int settleMs = 700;

} // namespace

ScreenshotRun::ScreenshotRun(AppControler &controller, const QString &folder)
    : m_controller(controller)
    , m_folder(folder)
{
    QDir().mkpath(m_folder);
    Workspace::setShared(&s_quiet);
    MessageBox::setAnswerUnscriptedWithDefault(true);
    QTimer::singleShot(settleMs, this, &ScreenshotRun::pictureIdle);
}

ScreenshotRun::~ScreenshotRun()
{
    Workspace::setShared(nullptr);
}

void ScreenshotRun::save(QWidget *window, const QString &name)
{
    const QString path = QStringLiteral("%1/%2.png").arg(m_folder, name);
    if (!window->grab().save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
}

void ScreenshotRun::pictureIdle()
{
    save(m_controller.fWindow(), QStringLiteral("main-window-idle"));
    // A fresh library is a first launch: the tips are open.
    if (m_controller.fTipsWindow()->isVisible()) {
        save(m_controller.fTipsWindow(), QStringLiteral("tips-window"));
        m_controller.fTipsWindow()->close();
    }

    m_controller.addWatermarkTemplate();
    m_controller.fNewNameWindow()->fNewNameTextField()->setText(tr("My Watermark"));
    QTimer::singleShot(settleMs, this, [this] {
        save(m_controller.fNewNameWindow(), QStringLiteral("name-window"));
        m_controller.fNewNameWindow()->close();
        pictureEditor();
    });
}

// The editor on the first demonstration template, one picture a tab.
void ScreenshotRun::pictureEditor()
{
    m_controller.selectTemplateRow(m_controller.store().templateNames().indexOf(QStringLiteral("Demo 1")));
    m_controller.editWatermarkTemplate();
    TemplateControler *editor = m_controller.fTemplateObj();
    if (!editor) {
        pictureJob();
        return;
    }
    auto *tabs = editor->window()->findChild<QTabWidget *>(QStringLiteral("fTabView"));
    const QStringList names = {QStringLiteral("editor-text"), QStringLiteral("editor-shadow-outline"),
                               QStringLiteral("editor-picture"), QStringLiteral("editor-layer")};
    for (int tab = 0; tab < names.size(); ++tab)
        QTimer::singleShot(settleMs * (tab + 1), this, [this, editor, tabs, names, tab] {
            save(editor->window(), names[tab]);
            if (tab + 1 < names.size()) {
                tabs->setCurrentIndex(tab + 1);
                return;
            }
            editor->window()->close();
            pictureJob();
        });
}

void ScreenshotRun::pictureJob()
{
    QTimer::singleShot(settleMs, this, [this] {
        if (!m_controller.action(AppControler::Process)->isEnabled()) {
            QApplication::quit();
            return;
        }
        connect(&m_controller.job(), &BatchJob::fileStarted, this, &ScreenshotRun::pictureDuringJob,
                Qt::QueuedConnection);
        connect(&m_controller, &AppControler::jobEnded, this, &ScreenshotRun::pictureAfterJob, Qt::QueuedConnection);
        m_controller.toolbarBtnProcess();
    });
}

void ScreenshotRun::pictureDuringJob(int row, int count)
{
    // The middle of the job: a file done, one in progress.
    if (m_jobPictured || (row < 1 && count > 1))
        return;
    m_jobPictured = true;
    save(m_controller.fWindow(), QStringLiteral("main-window-processing"));
}

void ScreenshotRun::pictureAfterJob()
{
    QTimer::singleShot(settleMs, this, [this] {
        save(m_controller.fWindow(), QStringLiteral("main-window-after-job"));
        picturePreview();
    });
}

void ScreenshotRun::picturePreview()
{
    m_controller.sourceTableView()->selectRow(0);
    m_controller.toolbarBtnPreview();
    QTimer::singleShot(settleMs, this, [this] {
        save(m_controller.fPreviewResultWindow(), QStringLiteral("result-preview"));
        m_controller.fPreviewResultWindow()->close();
        picturePreferences();
    });
}

void ScreenshotRun::picturePreferences()
{
    m_controller.toolbarBtnPreference();
    QTimer::singleShot(settleMs, this, [this] {
        save(m_controller.preferences(), QStringLiteral("preferences-window"));
        m_controller.preferences()->close();
        QApplication::quit();
    });
}
