// A scripted run that pictures the windows into a folder, for checking how
// they look on a real display server. Used by scripts/screenshot.sh only.
#pragma once

#include <QObject>
#include <QString>

class MainWindow;
class QPixmap;
class QTabWidget;
class TemplateEditor;

// In turn: the main window idle, the name window, the editor's tabs, the
// main window during a job over the listed files and after it, the result
// preview of the first listed file, the Preferences window and the File and
// Help menus. Quits when done.
class ScreenshotRun : public QObject
{
    Q_OBJECT

public:
    ScreenshotRun(MainWindow &controller, const QString &folder);

    // Before the window is built (its icon theme follows the palette):
    // BRINDLE_SCREENSHOT_PALETTE=dark pictures the windows in Fusion with a
    // dark palette, as a dark desktop theme would show them.
    static void applyPalette();
    ~ScreenshotRun() override;

private:
    void pictureIdle();
    void pictureEditor();
    void pictureRefusedPicture(TemplateEditor *editor, QTabWidget *tabs);
    void pictureUnreadablePicture(TemplateEditor *editor);
    void pictureUnsavedEditor();
    void pictureJob();
    void pictureDuringJob(int row, int count);
    void pictureAfterJob();
    void picturePreview();
    void picturePreferences();
    void picturePreferencesWarning();
    void pictureMenus(int shown = 0);
    void save(QWidget *window, const QString &name);
    void write(const QPixmap &picture, const QString &name);

    MainWindow &m_controller;
    QString m_folder;
    bool m_jobPictured = false;
};
