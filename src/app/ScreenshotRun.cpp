/*
 * Drives the application's own windows through a chain of steps and saves a PNG at each one. A
 * step changes what is on screen, returns to the event loop for a while so that it can be painted,
 * then takes the picture, puts back or closes what it touched and calls the next step. The two
 * pictures around the batch job wait for its signals instead. The steps share the controller's
 * windows, so what one leaves behind shows in the next. A step that neither calls a successor nor
 * quits would leave the program running with nothing more to do.
 */
#include "app/ScreenshotRun.h"

#include "app/Workspace.h"
#include "app/preferences/Preferences.h"
#include "app/window/JobCommands.h"
#include "app/window/MainWindow.h"
#include "app/window/NameWindow.h"
#include "app/window/SourceCommands.h"
#include "app/window/TemplateCommands.h"
#include "app/window/TemplatePane.h"
#include "app/window/TipsWindow.h"
#include "batch/ResultPreviewWindow.h"
#include "editor/TemplateEditor.h"
#include "library/TemplateListModel.h"
#include "sources/SourceListView.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

namespace {

// Nothing leaves the run: no file manager opens over the pictures.
class QuietWorkspace : public Workspace
{
public:
    void selectFile(const QString &, const Opened &) override {}
    void openFile(const QString &, const Opened &) override {}
    void openUrl(const QUrl &, const Opened &) override {}
};

// Static, because Workspace keeps just the pointer it is given and this object has to last as long
// as that pointer is in use.
QuietWorkspace s_quiet;

// Long enough for the window manager and the first paint.
constexpr int settleMs = 700;

} // namespace

// Keeps a reference to the controller, which must outlive this object. The first step is only
// scheduled here, so nothing is pictured until the event loop runs.
ScreenshotRun::ScreenshotRun(MainWindow &controller, const QString &folder)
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

// Renders the widget itself rather than the screen: the window may be covered by others, and its
// frame is not in the picture.
void ScreenshotRun::save(QWidget *window, const QString &name)
{
    write(window->grab(), name);
}

void ScreenshotRun::write(const QPixmap &picture, const QString &name)
{
    const QString path = QStringLiteral("%1/%2.png").arg(m_folder, name);
    if (!picture.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
    // Standard output into a pipe is buffered in blocks; flushing lets a calling script see each
    // path as soon as its file exists.
    std::fflush(stdout);
}

void ScreenshotRun::pictureIdle()
{
    // Each template's picture, drawn off the main thread once the list is painted.
    if (m_controller.templateList().pictures().isDrawing()) {
        // Returning and asking again every 100 ms keeps the event loop free to finish the drawing;
        // a loop waiting here would hold it up.
        QTimer::singleShot(100, this, &ScreenshotRun::pictureIdle);
        return;
    }
    save(m_controller.window(), QStringLiteral("main-window-idle"));
    // A fresh library is a first launch: the tips are open.
    if (m_controller.tipsWindow()->isVisible()) {
        save(m_controller.tipsWindow(), QStringLiteral("tips-window"));
        m_controller.tipsWindow()->close();
    }

    // The next line fills the name field, so add() has to return with the name window still open.
    m_controller.templateCommands().add();
    m_controller.nameWindow()->nameField()->setText(tr("My Watermark"));
    QTimer::singleShot(settleMs, this, [this] {
        save(m_controller.nameWindow(), QStringLiteral("name-window"));
        m_controller.nameWindow()->close();
        pictureEditor();
    });
}

// The editor on the first demonstration template, one picture a tab, and
// its picture tab once more with a photo cut short refused.
void ScreenshotRun::pictureEditor()
{
    // Without a template of that name indexOf() gives -1. If no editor comes of it, the editor
    // pictures are skipped and the chain goes on with the job.
    m_controller.templatePane()->selectRow(m_controller.store().templateNames().indexOf(QStringLiteral("Demo 1")));
    m_controller.templateCommands().edit();
    TemplateEditor *editor = m_controller.editor();
    if (!editor) {
        pictureJob();
        return;
    }
    auto *tabs = editor->window()->findChild<QTabWidget *>(QStringLiteral("tabs"));
    const QStringList names = {QStringLiteral("editor-text"), QStringLiteral("editor-shadow-outline"),
                               QStringLiteral("editor-picture"), QStringLiteral("editor-layer")};
    // All four timers start together, at 700, 1400, 2100 and 2800 ms. Each saves the tab in front
    // and then turns to the next, which gives that one 700 ms to paint; the names must therefore
    // follow the order of the tabs. The last has no tab to turn to and continues the chain.
    for (int tab = 0; tab < names.size(); ++tab)
        QTimer::singleShot(settleMs * (tab + 1), this, [this, editor, tabs, names, tab] {
            save(editor->window(), names[tab]);
            if (tab + 1 < names.size()) {
                tabs->setCurrentIndex(tab + 1);
                return;
            }
            pictureRefusedPicture(editor, tabs);
        });
}

void ScreenshotRun::pictureRefusedPicture(TemplateEditor *editor, QTabWidget *tabs)
{
    tabs->setCurrentIndex(2);
    const QString cut = QDir(QDir::tempPath()).filePath(QStringLiteral("brindle-cut-photo.jpg"));
    // A gradient that wraps at 256 in each channel: pixel (300, 100) gets red 44, green 100 and
    // blue 400 % 256 = 144.
    QImage photo(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG");
    QFile file(cut);
    // The first half keeps the start of a real JPEG, so the file looks like a photo until its data
    // ends too early.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes.left(bytes.size() / 2));
    // Closing writes out what is still buffered, so it must come before the click that makes the
    // editor read the file.
    file.close();
    // Set before the click, since click() runs the button's handler at once and no user is there
    // to choose a file.
    FileDialog::setNextFileNames({cut});
    if (auto *choose = editor->window()->findChild<QAbstractButton *>(QStringLiteral("choosePictureButton")))
        choose->click();
    // The file is removed only after the picture, so it is still there while the editor deals with
    // it.
    QTimer::singleShot(settleMs, this, [this, editor, cut] {
        save(editor->window(), QStringLiteral("editor-refused-picture"));
        QFile::remove(cut);
        pictureUnreadablePicture(editor);
    });
}

// A picture path typed by hand that names no picture: said under the field.
void ScreenshotRun::pictureUnreadablePicture(TemplateEditor *editor)
{
    QWidget *window = editor->window();
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("picturePathField"));
    if (!field) {
        pictureUnsavedEditor();
        return;
    }
    field->setText(QDir(QDir::tempPath()).filePath(QStringLiteral("brindle-no-such-picture.png")));
    // setText() clears the modified flag; setting it again makes the text count as typed by the
    // user.
    field->setModified(true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent() delivers before it returns, which is why the event may live on the stack. Return
    // makes the field finish its editing as a key press would.
    QApplication::sendEvent(field, &enter);
    QTimer::singleShot(settleMs, this, [this, window] {
        save(window, QStringLiteral("editor-unreadable-picture"));
        // The later pictures show the template as it was.
        if (auto *undo = window->findChild<QAction *>(QStringLiteral("undoAction")))
            undo->trigger();
        pictureUnsavedEditor();
    });
}

// An edit whose save failed: the record was made read-only behind the
// editor's back. Then it is writable again and Try Again saves.
void ScreenshotRun::pictureUnsavedEditor()
{
    TemplateEditor *editor = m_controller.editor();
    QWidget *window = editor->window();
    window->findChild<QTabWidget *>(QStringLiteral("tabs"))->setCurrentIndex(0);
    const QString record = editor->recordPath();
    const QFile::Permissions mode = QFileInfo(record).permissions();
    // The record must be read-only before the click below, as that click makes the edit whose save
    // is to fail. The old mode is kept in the timer's lambda and put back before Try Again, or the
    // second save would fail too.
    QFile::setPermissions(record, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    window->findChild<QPushButton *>(QStringLiteral("insertDateButton"))->click();
    QTimer::singleShot(settleMs, this, [this, window, record, mode] {
        save(window, QStringLiteral("editor-unsaved"));
        QFile::setPermissions(record, mode);
        window->findChild<QPushButton *>(QStringLiteral("tryAgainButton"))->click();
        // The later pictures show the template as it was.
        if (auto *undo = window->findChild<QAction *>(QStringLiteral("undoAction")))
            undo->trigger();
        window->close();
        pictureJob();
    });
}

void ScreenshotRun::pictureJob()
{
    QTimer::singleShot(settleMs, this, [this] {
        // With Process disabled no job would start and jobEnded would not lead on to the remaining
        // pictures, so the run ends here.
        if (!m_controller.action(MainActions::Process)->isEnabled()) {
            QApplication::quit();
            return;
        }
        // Connected before process(), so that the first file's signal is not missed. Queued, so
        // that the picture is taken from the event loop, after the other direct receivers of the
        // signal have updated the window.
        connect(&m_controller.job(), &BatchJob::fileStarted, this, &ScreenshotRun::pictureDuringJob,
                Qt::QueuedConnection);
        connect(&m_controller, &MainWindow::jobEnded, this, &ScreenshotRun::pictureAfterJob, Qt::QueuedConnection);
        m_controller.jobCommands().process();
    });
}

// Rows count from 0. With five files row 0 is passed over, row 1 is pictured and the flag turns
// away rows 2 to 4; with a single file row 0 has to do.
void ScreenshotRun::pictureDuringJob(int row, int count)
{
    // The middle of the job: a file done, one in progress.
    if (m_jobPictured || (row < 1 && count > 1))
        return;
    m_jobPictured = true;
    save(m_controller.window(), QStringLiteral("main-window-processing"));
}

void ScreenshotRun::pictureAfterJob()
{
    QTimer::singleShot(settleMs, this, [this] {
        save(m_controller.window(), QStringLiteral("main-window-after-job"));
        picturePreview();
    });
}

void ScreenshotRun::picturePreview()
{
    ResultPreviewWindow *preview = m_controller.resultPreview();
    // Captures by value, because it may run long after this function has returned.
    const auto picture = [this, preview] {
        QTimer::singleShot(settleMs, this, [this, preview] {
            save(preview, QStringLiteral("result-preview"));
            preview->close();
            picturePreferences();
        });
    };
    m_controller.sourceView()->selectRow(0);
    m_controller.sourceCommands().previewResult();
    // Once its page is drawn, which takes its own time.
    if (preview->isDrawing())
        connect(preview, &ResultPreviewWindow::pageShown, this, picture, Qt::SingleShotConnection);
    else
        picture();
}

void ScreenshotRun::picturePreferences()
{
    m_controller.preferences()->showAndFill();
    QTimer::singleShot(settleMs, this, [this] {
        save(m_controller.preferences(), QStringLiteral("preferences-window"));
        picturePreferencesWarning();
    });
}

// An emptied suffix with the copies beside their sources, as the user types.
void ScreenshotRun::picturePreferencesWarning()
{
    Preferences *preferences = m_controller.preferences();
    // Kept so that the run can put the user's stored suffix back before the window closes.
    const QString suffix = preferences->suffixField()->text();
    preferences->suffixField()->clear();
    QTimer::singleShot(settleMs, this, [this, preferences, suffix] {
        save(preferences, QStringLiteral("preferences-empty-suffix"));
        // Closing stores the field: the suffix as it was.
        preferences->suffixField()->setText(suffix);
        preferences->close();
        pictureMenus();
    });
}

// The File and Help menus open over the main window, as a click on the menu
// bar shows them; the screen holds both windows.
void ScreenshotRun::pictureMenus(int shown)
{
    // Index -1 stands for the last entry of the bar, however many menus lie between. Each call
    // handles one menu and calls again with the next index; past the end it quits the application.
    const QList<std::pair<int, QString>> menus = {{0, QStringLiteral("main-window-file-menu")},
                                                  {-1, QStringLiteral("main-window-help-menu")}};
    if (shown >= menus.size()) {
        QApplication::quit();
        return;
    }
    QMenuBar *bar = m_controller.window()->menuBar();
    const QList<QAction *> entries = bar->actions();
    const int index = menus.at(shown).first;
    const QString name = menus.at(shown).second;
    QAction *entry = index < 0 ? entries.last() : entries.at(index);
    QMenu *menu = entry->menu();
    // popup() returns at once, unlike exec(), so the timer below can be set while the menu stays
    // open.
    menu->popup(bar->mapToGlobal(bar->actionGeometry(entry).bottomLeft()));
    QTimer::singleShot(settleMs, this, [this, menu, name, shown] {
        // A menu may reach beyond the window. A frame at (100, 100) of 800 x 600 and a menu at
        // (100, 150) of 200 x 700 give an area of 800 x 750.
        const QRect area = m_controller.window()->frameGeometry().united(menu->geometry());
        // The menu is a window of its own, which grabbing the main window would leave out, so this
        // picture comes from the screen.
        write(m_controller.window()->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()), name);
        menu->close();
        pictureMenus(shown + 1);
    });
}

// BRINDLE_SCREENSHOT_PALETTE=dark pictures the windows in Fusion with a dark
// palette, as a dark desktop theme would show them.
void ScreenshotRun::applyPalette()
{
    // The comparison is case-sensitive: any other value, "Dark" included, leaves style and palette
    // alone.
    if (qEnvironmentVariable("BRINDLE_SCREENSHOT_PALETTE") != QLatin1String("dark"))
        return;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(40, 40, 43));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 58));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::ToolTipBase, QColor(55, 55, 58));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(90, 170, 255));
    // The calls above set a colour for every state, so these for disabled controls must come after
    // them or be overwritten.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    QApplication::setPalette(dark);
}
