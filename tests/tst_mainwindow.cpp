/*
 * Drives a real MainWindow, and for some cases the built program itself, through toolbar, menus,
 * both lists, name window, editor, batch jobs, help and start-up, and checks what the user would
 * see. Each test builds its own window on a library that init() has wiped, triggers actions or
 * sends events, then reads the alerts, the store, the models and the files on disk. Desktop
 * requests end in a recording workspace, and dialogs take answers that must be queued before the
 * command that asks. Jobs run on after the command that starts them returns, so tests wait on
 * jobEnded with an event loop before judging results. Settings are shared by the whole process, so
 * a test that changes one puts it back.
 */
#include "PdfInspection.h"
#include "WidgetTestMain.h"
#include "app/SingleInstance.h"
#include "app/Workspace.h"
#include "app/preferences/Preferences.h"
#include "app/window/HelpCommands.h"
#include "app/window/MainWindow.h"
#include "app/window/NameWindow.h"
#include "app/window/SourceCommands.h"
#include "app/window/TemplateCommands.h"
#include "app/window/TemplatePane.h"
#include "app/window/TipsWindow.h"
#include "batch/OutputNaming.h"
#include "batch/ResultImageView.h"
#include "batch/ResultPreviewWindow.h"
#include "editor/TemplateEditor.h"
#include "library/TemplateListDelegate.h"
#include "library/TemplateListModel.h"
#include "library/TemplateStore.h"
#include "library/TemplateThumbnail.h"
#include "model/TemplateRecord.h"
#include "platform/PropertyList.h"
#include "platform/ResourcePaths.h"
#include "platform/Settings.h"
#include "render/SamplePage.h"
#include "render/WatermarkView.h"
#include "sources/SourceListView.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/PasswordDialog.h"
#include "util/DataPaths.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Records what the window asked of the desktop, and answers as a desktop
// with the programs or without them.
class FakeWorkspace : public Workspace
{
public:
    // Answers before returning, so a test can compare the recorded path straight after triggering
    // a command, with no waiting. The path is recorded even when canOpen is false: the request was
    // made, though it failed.
    void selectFile(const QString &path, const Opened &answer) override
    {
        selected.append(path);
        answer(canOpen);
    }
    void openFile(const QString &path, const Opened &answer) override
    {
        opened.append(path);
        answer(canOpen);
    }
    void openUrl(const QUrl &url, const Opened &answer) override
    {
        urls.append(url);
        answer(canOpen);
    }

    // Requests in the order they came, one list for each way of asking. An entry in the wrong list
    // therefore shows that a command opened something it should have revealed, or the reverse.
    QStringList selected;
    QStringList opened;
    QList<QUrl> urls;
    // The answer given to every request. Tests set it to false to reach the alerts shown on a
    // desktop with no browser or file manager; init() sets it back to true.
    bool canOpen = true;
};

QStringList listedPaths(SourceList &sources)
{
    return sources.paths();
}

// Keeps order and duplicates, so comparing the result with a list also checks how many alerts were
// shown and in what order. Title, icon and buttons are dropped; tests that care about them look at
// the Alert itself.
QStringList alertTexts(const QList<Alert> &alerts)
{
    QStringList texts;
    for (const Alert &alert : alerts)
        texts.append(alert.text);
    return texts;
}

// Every menu of the menu bar that holds the action.
int menusHolding(QMainWindow *window, QAction *action)
{
    // Looks one level deep: an action inside a submenu is not counted. An entry of the menu bar
    // without a menu is skipped by the null check in the condition.
    int found = 0;
    for (QAction *menuAction : window->menuBar()->actions())
        if (QMenu *menu = menuAction->menu(); menu && menu->actions().contains(action))
            ++found;
    return found;
}

// Compared letter for letter with the alert shown, so its wording has to change together with the
// application's text.
const QString taken = QStringLiteral("The file has exist with this name, please input a different name!");
const QString stopQuestion = QStringLiteral("Stop after the files in progress?");

} // namespace

// One object serves the whole run: init() and cleanup() go round every test function and every
// data row, while the members live on between them. Files made in the temporary folder therefore
// stay for later tests, which is why tests that write PDFs each name a subfolder of their own.
class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Registered as the shared workspace by pointer, so it has to outlive every window made in a
    // test. Being a member rather than a local gives it that lifetime.
    FakeWorkspace m_workspace;

    // Only builds the name; nothing is created. Many tests list paths that have no file behind
    // them.
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Makes one-page PDFs named from 1, so makePdfs("quit", 3) gives "quit/file 1.pdf" to
    // "quit/file 3.pdf", and row r of the list is file r + 1. A file that cannot be made is still
    // in the result and leaves a warning, so the test then fails where it uses it.
    QStringList makePdfs(const QString &folder, int count)
    {
        // Data rows of one test share a folder. Without emptying it, the "_new" copies of the row
        // before would be met as existing outputs and change what the job does and says.
        QDir(path(folder)).removeRecursively();
        QDir().mkpath(path(folder));
        QStringList made;
        for (int i = 1; i <= count; ++i) {
            const QString pdf = path(QStringLiteral("%1/file %2.pdf").arg(folder).arg(i));
            if (!PdfInspection::makePdf(pdf, {PdfInspection::PageSpec()}))
                qWarning() << "cannot make" << pdf;
            made.append(pdf);
        }
        return made;
    }

    // Sends the pair of events a real drag gives, entering and then dropping. The checks in here
    // end this helper alone when they fail: the test is marked failed, but the caller carries on
    // with its next line.
    static void drop(MainWindow &controller, const QList<QUrl> &urls)
    {
        // Both events hold a plain pointer to this object, so it has to live until the drop has
        // been delivered. sendEvent() delivers at once, which makes a local enough.
        QMimeData data;
        data.setUrls(urls);
        QWidget *viewport = controller.sourceView()->viewport();
        // As a file manager drags: entering makes the list the drop target.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
        QVERIFY(event.isAccepted());
    }

    // Gives an empty array when the file cannot be opened, the same as for an empty file.
    static QByteArray recordBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Runs before every test function and every data row. It clears what a failed test may have
    // left behind, since a failing check returns early and skips the rest of its test.
    void init()
    {
        // Every test starts from a fresh library with the two demos.
        QDir(DataPaths::dataFolder()).removeRecursively();
        Settings::shared().remove(Preference::templateSelectedRow);
        // The tips would take the focus; launch() checks them.
        Settings::shared().setValue(Preference::showTipsWhenStartup, 0);
        // Set before a test builds its window, so no command can reach the real desktop and start
        // a browser or file manager during the run.
        Workspace::setShared(&m_workspace);
        m_workspace.selected.clear();
        m_workspace.opened.clear();
        m_workspace.urls.clear();
        m_workspace.canOpen = true;
        // Alerts are collected for the whole process. Taking them empties the list, so a test that
        // counts alerts does not count those of an earlier one; unused file dialog answers are
        // dropped for the same reason.
        MessageBox::takeShownAlerts();
        FileDialog::clearNextFileNames();
    }

    // Runs after a failed test too, so the shared pointer does not go on naming the member of this
    // object once the tests are over.
    void cleanup() { Workspace::setShared(nullptr); }

    // Checks the fixed look of a fresh window. The texts are compared whole, so a changed label,
    // order or tooltip shows here first.
    void windowAndToolbar()
    {
        MainWindow controller;
        QCOMPARE(controller.window()->windowTitle(), QStringLiteral("Brindle"));
        QToolBar *toolbar = controller.toolbar();
        QCOMPARE(toolbar->windowTitle(), QStringLiteral("Watermark Toolbar"));
        QVERIFY(!toolbar->isMovable());
        // The action that would hide the toolbar is disabled, so the toolbar can be neither moved
        // nor switched off by the user.
        QVERIFY(!toolbar->toggleViewAction()->isEnabled());
        QCOMPARE(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

        // The default order: open, remove, separator, preview, process,
        // stop, flexible space, preference.
        QStringList items;
        // Turns the toolbar into a list of words, so one comparison covers order, separators and
        // labels: a separator gives "|", and an item without text gives "space". Each item with a
        // text must have an icon as well.
        for (QAction *item : toolbar->actions()) {
            if (item->isSeparator())
                items.append(QStringLiteral("|"));
            else if (item->iconText().isEmpty())
                items.append(QStringLiteral("space"));
            else
                items.append(item->iconText());
            if (!item->isSeparator() && !item->iconText().isEmpty())
                QVERIFY2(!item->icon().isNull(), qPrintable(item->iconText()));
        }
        QCOMPARE(items,
                 (QStringList{"Add Files", "Remove", "|", "Output Preview", "Stamp", "Stop", "space", "Preferences"}));
        QCOMPARE(controller.action(MainActions::Open)->toolTip(), QStringLiteral("Add PDF files to the list"));
        QCOMPARE(controller.action(MainActions::Stop)->toolTip(), QStringLiteral("Stop after the files in progress"));

        QStringList menus;
        // The ampersand marks the keyboard mnemonic and is no part of the visible name, so it is
        // taken out before comparing.
        for (QAction *menu : controller.window()->menuBar()->actions())
            menus.append(menu->text().remove(QLatin1Char('&')));
        QCOMPARE(menus, (QStringList{"File", "Edit", "Template", "Help"}));
        // Compared with Qt's standard keys and not with fixed letters, since these differ between
        // platforms.
        QCOMPARE(controller.action(MainActions::Open)->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(controller.action(MainActions::Quit)->shortcut(), QKeySequence(QKeySequence::Quit));

        // Thumbnails in rows 140 high.
        QListView *list = controller.templatePane()->view();
        // The two rows are the demos a fresh library is given, here read from the view's model and
        // not from the store.
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->sizeHintForRow(0), 140);
    }

    // Ctrl+, opens Preferences where the platform has no key of its own.
    void preferencesShortcut()
    {
        MainWindow controller;
        controller.window()->show();
        // Keyboard shortcuts work in the active window only, so the key press below would be lost
        // without this wait.
        QVERIFY(QTest::qWaitForWindowActive(controller.window()));
        const QKeySequence standard(QKeySequence::Preferences);
        // Where the platform names a key for Preferences, that key is expected; where the standard
        // sequence is empty, Ctrl and comma take its place. The test works out the same choice as
        // the window has to make.
        const QKeySequence expected = standard.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Comma) : standard;
        QCOMPARE(controller.action(MainActions::Preference)->shortcut(), expected);
        QTest::keySequence(controller.window(), expected);
        QVERIFY(controller.preferences());
        QTRY_VERIFY(controller.preferences()->isVisible());
    }

    // Paths as given on the command line are listed clean and absolute.
    void listsCleanPaths_data()
    {
        // The three rows are different spellings of one file, x.pdf in the test folder, so the
        // test expects the same list for each.
        QTest::addColumn<QString>("given");
        QTest::newRow("parent") << "sub/../x.pdf";
        QTest::newRow("dot") << "./x.pdf";
        QTest::newRow("doubled slash") << "sub//..//x.pdf";
    }

    void listsCleanPaths()
    {
        QFETCH(QString, given);
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("sub")));
        const QString before = QDir::currentPath();
        // The given paths are relative, so they mean something only against the current folder. It
        // must still be the test folder while openFiles() runs, and is put back before the
        // comparison, which would return early on failure.
        QVERIFY(QDir::setCurrent(m_folder.path()));
        MainWindow controller;
        // The same file is given twice, once as spelled in the row and once absolute. One entry is
        // expected, so paths are cleaned before they are compared for duplicates. x.pdf does not
        // exist: openFiles() lists it all the same.
        controller.openFiles({given, path("x.pdf")});
        QDir::setCurrent(before);
        QCOMPARE(listedPaths(controller.sources()), QStringList{QDir(m_folder.path()).filePath("x.pdf")});
    }

    void commandsFollowJobAndList_data()
    {
        // The four combinations of the two conditions that the commands depend on.
        QTest::addColumn<bool>("jobRunning");
        QTest::addColumn<bool>("filesListed");
        QTest::newRow("idle, empty list") << false << false;
        QTest::newRow("idle, files listed") << false << true;
        QTest::newRow("job, empty list") << true << false;
        QTest::newRow("job, files listed") << true << true;
    }

    // Toolbar, menus and shortcuts share one action each, so all follow the
    // job and the list the moment either changes.
    void commandsFollowJobAndList()
    {
        QFETCH(bool, jobRunning);
        QFETCH(bool, filesListed);
        MainWindow controller;
        controller.window()->show();
        QVERIFY(QTest::qWaitForWindowActive(controller.window()));
        if (filesListed)
            controller.openFiles({path("listed.pdf")});
        // Locking the list is enough for the commands to act as during a job. No batch is started,
        // so the state holds still while it is examined.
        if (jobRunning)
            controller.sources().lockForJob();

        // The rule for each command in terms of the two conditions. With a job running and files
        // listed, Stop alone is enabled; with no job and an empty list, Open and Preference are.
        const QList<std::pair<MainActions::Command, bool>> expected = {
            {MainActions::Open, !jobRunning},
            {MainActions::Remove, !jobRunning && filesListed},
            {MainActions::Preview, !jobRunning && filesListed},
            {MainActions::Process, !jobRunning && filesListed},
            {MainActions::Stop, jobRunning},
            {MainActions::Preference, !jobRunning},
        };
        // Waits with the event loop until the commands have followed the lock. The others are then
        // checked once without waiting, so they have to change together with Stop.
        QTRY_COMPARE(controller.action(MainActions::Stop)->isEnabled(), jobRunning);
        // Checks the action, its toolbar button and its place in the menus. Exactly one menu may
        // hold each command: none would hide it from the menu bar, two would list it twice.
        for (const auto &[command, enabled] : expected) {
            QAction *item = controller.action(command);
            const QByteArray name = item->iconText().toUtf8();
            QVERIFY2(item->isEnabled() == enabled, name.constData());
            QWidget *button = controller.toolbar()->widgetForAction(item);
            QVERIFY2(button && button->isEnabled() == enabled, name.constData());
            QVERIFY2(menusHolding(controller.window(), item) == 1, name.constData());
        }

        // The shortcut runs the command only when it is enabled.
        FileDialog::setNextFileName(path("by shortcut.pdf"));
        // The file name queued above answers the file dialog should it open. During a job the
        // shortcut has to do nothing, so the file must then be missing from the list.
        QTest::keySequence(controller.window(), QKeySequence::Open);
        QCOMPARE(listedPaths(controller.sources()).contains(path("by shortcut.pdf")), !jobRunning);
        // In the job rows no dialog took the queued name. Left there, it would answer the next
        // file dialog.
        FileDialog::clearNextFileNames();

        // Unlocking has to bring the commands back by itself. Open returns whatever the list
        // holds, while Process returns only in the row with files listed.
        if (jobRunning) {
            controller.sources().unlockForJob();
            QTRY_VERIFY(controller.action(MainActions::Open)->isEnabled());
            QVERIFY(!controller.action(MainActions::Stop)->isEnabled());
            QCOMPARE(controller.action(MainActions::Process)->isEnabled(), filesListed);
        }
    }

    void drops_data()
    {
        QTest::addColumn<bool>("duringJob");
        QTest::newRow("idle") << false;
        // A running job's list grows: dropped files wait their turn.
        QTest::newRow("during a job") << true;
    }

    void drops()
    {
        QFETCH(bool, duringJob);
        MainWindow controller;
        if (duringJob)
            controller.sources().lockForJob();
        // Built from text with "%20" in it, as a file manager sends a name with a space. The list
        // has to show the decoded name, "my file.pdf".
        const QUrl spaced = QUrl(QStringLiteral("file://") + path("my%20file.pdf"));
        // Six addresses, three entries. The capital suffix of a.PDF is accepted, while c.txt, the
        // second a.PDF and the web address fall away. The rest keep the order in which they were
        // dropped.
        drop(controller, {QUrl::fromLocalFile(path("a.PDF")), QUrl::fromLocalFile(path("b.pdf")),
                          QUrl::fromLocalFile(path("c.txt")), QUrl::fromLocalFile(path("a.PDF")),
                          QUrl(QStringLiteral("https://example.com/d.pdf")), spaced});
        QCOMPARE(listedPaths(controller.sources()), (QStringList{path("a.PDF"), path("b.pdf"), path("my file.pdf")}));
        // What a drop leaves out is left out without a message, unlike files handed over through
        // openFilesAndRaise().
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
        if (duringJob)
            controller.sources().unlockForJob();

        // Only file lists are taken; text is refused as the drag enters.
        QMimeData text;
        text.setText(QStringLiteral("hello"));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(controller.sourceView()->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void remove_data()
    {
        // "selected" holds list rows counted from 0, "left" holds file numbers counted from 1.
        // Rows {0, 2} are thus 1.pdf and 3.pdf, and {2} stands for the remaining 2.pdf.
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<QString>("alert");
        QTest::newRow("no selection") << QList<int>{} << QList<int>{1, 2, 3}
                                      << QStringLiteral("Please select a row first to remove !");
        QTest::newRow("middle row") << QList<int>{1} << QList<int>{1, 3} << QString();
        QTest::newRow("first and last") << QList<int>{0, 2} << QList<int>{2} << QString();
    }

    void remove()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, left);
        QFETCH(QString, alert);
        MainWindow controller;
        controller.openFiles({path("1.pdf"), path("2.pdf"), path("3.pdf")});
        SourceListView *view = controller.sourceView();
        // The Select flag adds to what is already selected, so the second pass keeps the first
        // row. Rows 0 and 2 end up selected together, with a gap between them.
        for (const int row : selected)
            view->selectionModel()->select(controller.sources().index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        controller.action(MainActions::Remove)->trigger();

        QStringList expected;
        for (const int number : left)
            expected.append(path(QStringLiteral("%1.pdf").arg(number)));
        QCOMPARE(listedPaths(controller.sources()), expected);
        // An empty "alert" in the data means that no alert at all is allowed, not an alert with an
        // empty text.
        QCOMPARE(alertTexts(MessageBox::takeShownAlerts()), alert.isEmpty() ? QStringList() : QStringList{alert});
    }

    void nameWindow_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QStringList>("names");
        // The list expected wherever a name is refused: the library must be as it was.
        const QStringList demos{"Demo 1", "Demo 2"};
        QTest::newRow("add empty") << false << QString() << "Please input watermark template name!" << demos;
        QTest::newRow("add taken") << false << "Demo 2" << taken << demos;
        QTest::newRow("add with a slash") << false << "a/b"
                                          << "A template name can't be \".\" or \"..\" or contain \"/\", please "
                                             "input a different name!"
                                          << demos;
        QTest::newRow("add") << false << "My mark" << QString() << QStringList{"Demo 1", "Demo 2", "My mark"};
        // A template's own name counts as taken too: Return on an unchanged name is answered with
        // an alert, not accepted silently.
        QTest::newRow("rename to its own name") << true << "Demo 1" << taken << demos;
        QTest::newRow("rename to another's") << true << "Demo 2" << taken << demos;
        // The renamed template keeps its place in the list, while an added one goes to the end.
        QTest::newRow("rename") << true << "Renamed" << QString() << QStringList{"Renamed", "Demo 2"};
    }

    // The alerts of the name window come through the seam; after one the
    // window stays open with the typed name, after success it closes.
    void nameWindow()
    {
        QFETCH(bool, rename);
        QFETCH(QString, name);
        QFETCH(QString, alert);
        QFETCH(QStringList, names);
        MainWindow controller;
        // Row 0 is Demo 1, the template that the rename rows act on and the selection that a
        // refused name must leave alone.
        controller.templatePane()->selectRow(0);
        controller.action(rename ? MainActions::RenameTemplate : MainActions::AddTemplate)->trigger();
        NameWindow *window = controller.nameWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), rename ? QStringLiteral("Rename Template") : QStringLiteral("New Template"));
        window->nameField()->setText(name);
        // Return is sent to the field itself and handled before keyClick() returns, so the alerts
        // can be taken on the next line.
        QTest::keyClick(window->nameField(), Qt::Key_Return);

        const QList<Alert> shown = MessageBox::takeShownAlerts();
        QCOMPARE(alertTexts(shown), alert.isEmpty() ? QStringList() : QStringList{alert});
        if (!alert.isEmpty())
            QCOMPARE(shown.first().title, QStringLiteral("Template Name"));
        // The window stays exactly when there was an alert. The typed name is checked in both
        // cases, so that a refused one can be corrected and not typed anew.
        QCOMPARE(window->isVisible(), !alert.isEmpty());
        QCOMPARE(window->nameField()->text(), name);
        QCOMPARE(controller.store().templateNames(), names);
        // The store and the list's model are compared with the same names separately: the model
        // has to follow the store, and not merely be right at start-up.
        QStringList rows;
        for (int row = 0; row < controller.templateList().rowCount(); ++row)
            rows.append(controller.templateList().nameAt(row));
        QCOMPARE(rows, names);
        // Renames and refusals end here. Only a template really added moves the selection and
        // opens the editor.
        const bool added = !rename && alert.isEmpty();
        if (!added) {
            // The selection stays where it was.
            QCOMPARE(controller.templatePane()->selectedRow(), 0);
            return;
        }
        // A new template is where the user goes next: selected, and open in
        // the editor.
        QCOMPARE(controller.templatePane()->selectedName(), name);
        QVERIFY(controller.editor());
        QVERIFY(controller.editor()->window()->isVisible());
        QCOMPARE(controller.editor()->recordPath(), controller.store().recordPath(name));
    }

    // A name the file system refuses fails with its reason and leaves the
    // library as it was; Escape closes the window without adding.
    void nameWindowRefusesANameTooLongForTheDisk()
    {
        MainWindow controller;
        controller.action(MainActions::AddTemplate)->trigger();
        NameWindow *window = controller.nameWindow();
        const QString longName(250, QLatin1Char('x'));
        window->nameField()->setText(longName);
        QTest::keyClick(window->nameField(), Qt::Key_Return);
        const QList<Alert> shown = MessageBox::takeShownAlerts();
        // One alert and no more: the name must not be reported once by the window and again by a
        // failed write.
        QCOMPARE(shown.size(), 1);
        // Refused before anything is written, as other names the disk cannot take.
        QCOMPARE(shown.first().title, QStringLiteral("Template Name"));
        QVERIFY2(shown.first().text.contains(QStringLiteral("too long")), qPrintable(shown.first().text));
        QVERIFY(window->isVisible());
        QCOMPARE(controller.store().templateNames(), (QStringList{"Demo 1", "Demo 2"}));
        QCOMPARE(controller.templateList().rowCount(), 2);

        // The window is still open after the refusal, so the second name goes into the same field.
        // It is a valid one, so Escape alone is what keeps it out of the library.
        window->nameField()->setText(QStringLiteral("Not added"));
        QTest::keyClick(window->nameField(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(controller.store().templateNames(), (QStringList{"Demo 1", "Demo 2"}));
    }

    void removeTemplate_data()
    {
        // The button is carried as an int and cast back in the test. "Yes" on the second of two
        // templates leaves Demo 1; "No" leaves both.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("yes") << int(Alert::Button::Yes) << QStringList{"Demo 1"};
        QTest::newRow("no") << int(Alert::Button::No) << QStringList{"Demo 1", "Demo 2"};
    }

    void removeTemplate()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, names);
        MainWindow controller;
        // The last row, so that removing it leaves no row at its old position and the selection
        // has to move.
        controller.templatePane()->selectRow(1);
        // The question is asked inside the key press below, so its answer has to be waiting
        // beforehand.
        MessageBox::setNextAnswer(Alert::Button(answer));
        // Delete on the focused template list runs Remove Template.
        controller.window()->show();
        QVERIFY(QTest::qWaitForWindowActive(controller.window()));
        // The Delete key depends on focus: on this list it removes a template, on the source list
        // it removes files.
        controller.templatePane()->view()->setFocus();
        QTest::keyClick(controller.templatePane()->view(), Qt::Key_Delete);
        QCOMPARE(alertTexts(MessageBox::takeShownAlerts()),
                 QStringList{QStringLiteral("Do you want to remove the template \"Demo 2\"?")});
        QCOMPARE(controller.store().templateNames(), names);
        // The last row went while selected: the one before it is selected.
        QCOMPARE(controller.templatePane()->selectedRow(), int(names.size()) - 1);
    }

    // A click on the selected row opens no field over it, and Delete after
    // it asks to remove the template; F2 on the focused list renames.
    void templateListKeysAndClicks()
    {
        MainWindow controller;
        controller.window()->show();
        QVERIFY(QTest::qWaitForWindowActive(controller.window()));
        QListView *list = controller.templatePane()->view();
        list->setFocus();
        controller.templatePane()->selectRow(0);

        // The position of the row in viewport coordinates, taken from the view so that the clicks
        // hit it whatever its size.
        const QRect row = list->visualRect(controller.templateList().index(0, 0));
        // Item views can open an editor on a click on a row that is already selected, and do so
        // only after the double-click time has passed. Each click is therefore waited out before
        // looking for a line edit over the row.
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
            // Past the double-click interval, after which an edit would start.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            QVERIFY(!list->viewport()->findChild<QLineEdit *>());
        }
        // Delete and F2 need the focus on the list, so the clicks must not have moved it
        // elsewhere.
        QCOMPARE(QApplication::focusWidget(), list);
        MessageBox::setNextAnswer(Alert::Button::Yes);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(alertTexts(MessageBox::takeShownAlerts()),
                 QStringList{QStringLiteral("Do you want to remove the template \"Demo 1\"?")});
        QCOMPARE(controller.store().templateNames(), QStringList{"Demo 2"});
        QCOMPARE(controller.templateList().rowCount(), 1);

        // Demo 2 is the one template left and is selected without any further click, so F2 finds
        // something to rename.
        QTest::keyClick(list, Qt::Key_F2);
        QVERIFY(controller.nameWindow()->isVisible());
        QCOMPARE(controller.nameWindow()->windowTitle(), QStringLiteral("Rename Template"));
        controller.nameWindow()->close();
    }

    void rememberedRow_data()
    {
        // The library has two rows, so valid rows are 0 and 1. A stored 7 is brought down to 1 and
        // a stored -1 up to 0.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("selected");
        QTest::newRow("second") << 1 << 1;
        QTest::newRow("beyond the last") << 7 << 1;
        QTest::newRow("negative") << -1 << 0;
    }

    void rememberedRow()
    {
        QFETCH(int, stored);
        QFETCH(int, selected);
        // Has to be set before the window is built, which is when the stored row is taken up.
        Settings::shared().setValue(Preference::templateSelectedRow, stored);
        MainWindow controller;
        QCOMPARE(controller.templatePane()->selectedRow(), selected);
        // A click into empty space keeps the row selected.
        controller.templatePane()->view()->clearSelection();
        QCOMPARE(controller.templatePane()->selectedRow(), selected);
    }

    // With an empty library the commands that need a template say so.
    void commandsWithoutTemplates()
    {
        {
            // The inner scope destroys this window before the list file is removed, so the library
            // exists on disk but no window is open on it.
            MainWindow controller; // creates the library
        }
        const QString list = DataPaths::dataFolder() + QStringLiteral("/templates/qthumb.plist");
        // With the list file gone the next window starts with no templates, and is not given the
        // two demos again.
        QVERIFY(QFile::remove(list));
        MainWindow controller;
        QCOMPARE(controller.templatePane()->selectedRow(), -1);
        // Process is disabled while the list is empty, and triggering a disabled action does
        // nothing. A listed file is what lets the command get as far as missing its template.
        controller.openFiles({path("x.pdf")});
        controller.action(MainActions::RenameTemplate)->trigger();
        controller.action(MainActions::RemoveTemplate)->trigger();
        controller.action(MainActions::Process)->trigger();
        controller.templateCommands().edit();
        // Four commands, four alerts, in the order in which they were triggered.
        QCOMPARE(
            alertTexts(MessageBox::takeShownAlerts()),
            (QStringList{"Please select a template to rename!", "Please select a watermark template to remove!",
                         "Please select a watermark template to do watermark!", "Please select a template to edit!"}));
        QVERIFY(!controller.editor());
        QVERIFY(!controller.nameWindow()->isVisible());
        QVERIFY(!controller.isProcessing());
    }

    void processWritesAndMarks()
    {
        const QStringList files = makePdfs(QStringLiteral("process"), 3);
        MainWindow controller;
        controller.openFiles(files);
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        // Filled once for each started file with the state of Stop and Process at that moment, so
        // three files give three entries in each list.
        QList<bool> stopEnabled;
        QList<bool> processEnabled;
        // The connection is queued, so the states are read from the event loop after the signal
        // has been sent, when the commands have had time to follow the job.
        connect(
            &controller.job(), &BatchJob::fileStarted, this,
            [&] {
                stopEnabled.append(controller.action(MainActions::Stop)->isEnabled());
                processEnabled.append(controller.action(MainActions::Process)->isEnabled());
            },
            Qt::QueuedConnection);

        // Returns while the job is still running, which the next line relies on. The files are
        // worked on as the event loop turns in the wait below.
        controller.action(MainActions::Process)->trigger();
        QVERIFY(controller.isProcessing());
        // The window is not shown in this test, so isVisible() would be false in any case.
        // isVisibleTo() asks whether the bar would be visible if its window were.
        QVERIFY(controller.progressBar()->isVisibleTo(controller.window()));
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);

        QCOMPARE(stopEnabled, (QList<bool>{true, true, true}));
        QCOMPARE(processEnabled, (QList<bool>{false, false, false}));
        // The output's name is the source's with "_new" set in before the last four characters,
        // ".pdf": "file 1.pdf" gives "file 1_new.pdf". Opening it and counting one page shows that
        // a complete PDF was written.
        for (int row = 0; row < files.size(); ++row) {
            QCOMPARE(controller.sources().itemAt(row)->status, SourceItem::Processed);
            QString output = files.at(row);
            output.insert(output.size() - 4, QStringLiteral("_new"));
            QCOMPARE(PdfInspection::pageCount(output), std::optional<int>(1));
        }
        // One request to the desktop for the whole job, naming the last output, and not one for
        // each file.
        QString last = files.last();
        last.insert(last.size() - 4, QStringLiteral("_new"));
        QCOMPARE(m_workspace.selected, QStringList{last});
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
        QVERIFY(!controller.isProcessing());
        QVERIFY(controller.action(MainActions::Process)->isEnabled());
        QVERIFY(!controller.action(MainActions::Stop)->isEnabled());
        QVERIFY(!controller.progressBar()->isVisibleTo(controller.window()));
    }

    // A job whose text carries a Bates number writes each file's numbers to a
    // log beside the outputs and says where.
    void processLogsBatesNumbers()
    {
        const QStringList files = makePdfs(QStringLiteral("bates"), 2);
        MainWindow controller;
        const QString record = controller.store().recordPath(QStringLiteral("Demo 1"));
        // Loads the demo and changes its text alone, so the rest of the record stays valid. It is
        // written before the row is selected and the job started, so the job stamps with the new
        // text.
        TemplateValues values = TemplateValues::loadRecord(record);
        values.text = QStringLiteral("ACME-{BATES}");
        QVERIFY(TemplateRecord::write(QFileInfo(record).absolutePath(), QStringLiteral("Demo 1"), values));
        controller.templatePane()->selectRow(0);
        controller.openFiles(files);
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        controller.action(MainActions::Process)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);

        // The log is named after the first and last number used: two files of one page each take
        // 000001 and 000002.
        const QString log = path(QStringLiteral("bates/bates-000001-000002.csv"));
        QCOMPARE(
            alertTexts(MessageBox::takeShownAlerts()),
            QStringList{"The pages were numbered 000001 to 000002; each file's numbers are listed in " + log + "."});
        QFile written(log);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The last two columns are the same argument twice, because a file of one page has the
        // same first and last number. Every field is quoted and every line ends in CR LF.
        const QString line = QStringLiteral("\"%1\",\"%2\",\"%3\",\"%3\"\r\n");
        QString expected = QStringLiteral("source,output,first,last\r\n");
        // Row 0 gives 000001 and row 1 gives 000002: the numbers run on from file to file and do
        // not start again.
        for (int row = 0; row < files.size(); ++row) {
            QString output = files.at(row);
            output.insert(output.size() - 4, QStringLiteral("_new"));
            expected += line.arg(files.at(row), output, QStringLiteral("00000%1").arg(row + 1));
        }
        // The whole text is compared, so a missing header, another order or an extra line fails as
        // well.
        QCOMPARE(QString::fromUtf8(written.readAll()), expected);
    }

    // Quitting during a job never leaves a half-written output and never
    // hangs: the window stays while the current file ends, then closes.
    void quitDuringJob()
    {
        const QStringList files = makePdfs(QStringLiteral("quit"), 3);
        MainWindow controller;
        controller.openFiles(files);
        // The window must really be on screen, since the test is about when it goes away.
        controller.window()->show();
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        // Starts as true, so the test fails if the handler below never runs, and not only if the
        // window closes too early.
        bool closedAtOnce = true;
        // Queued, so Quit is pressed from the event loop, as a user would press it, and not from
        // inside the signal that the job is sending.
        connect(
            &controller.job(), &BatchJob::fileStarted, this,
            [&](int row) {
                // Quit is pressed once, while the first file is in progress.
                if (row != 0)
                    return;
                controller.action(MainActions::Quit)->trigger();
                closedAtOnce = !controller.window()->isVisible();
            },
            Qt::QueuedConnection);

        controller.action(MainActions::Process)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
        QVERIFY(!closedAtOnce);
        // Closing comes after the job has ended and may need another turn of the event loop, hence
        // a wait and not a plain check.
        QTRY_VERIFY(!controller.window()->isVisible());
        QVERIFY(!controller.job().isProcessing());
        // The machine's speed decides how far the job gets. Either it was stopped early, or the
        // third file was already done; anything else would mean a job that ended without a reason.
        QVERIFY(ended.first().first().value<BatchJobSummary>().stopped
                || controller.sources().itemAt(2)->status == SourceItem::Processed);
        // Every file in the folder is a source or a complete output.
        const QStringList present = QDir(path(QStringLiteral("quit"))).entryList(QDir::Files | QDir::Hidden);
        // The listing includes hidden files, so a leftover temporary file would appear here. It is
        // neither a source nor a PDF with one page, and fails the check.
        for (const QString &name : present) {
            const QString file = path(QStringLiteral("quit/") + name);
            QVERIFY2(files.contains(file) || PdfInspection::pageCount(file) == std::optional<int>(1), qPrintable(name));
        }
        // Quitting shows no alert and reveals nothing.
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
        QVERIFY(m_workspace.selected.isEmpty());
    }

    // Each row gives the start of the alert, the state of all three files, and whether an output
    // is shown in the folder. The second file is damaged in every row.
    void jobEndAlerts_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<bool>("revealed");
        QTest::addColumn<bool>("revealOn"); // the Preferences choice
        // A file that fails is marked so and named in one summary; the
        // others are written.
        QTest::newRow("a file fails") << false << QStringLiteral("1 file could not be watermarked:")
                                      << QList<int>{SourceItem::Processed, SourceItem::Failed, SourceItem::Processed}
                                      << true << true;
        // The same job and the same alert as the row above. Just the reveal differs, so the choice
        // must not touch anything else.
        QTest::newRow("reveal turned off")
            << false << QStringLiteral("1 file could not be watermarked:")
            << QList<int>{SourceItem::Processed, SourceItem::Failed, SourceItem::Processed} << false << false;
        // Outputs that would replace their sources: the job ends at once and
        // says why once it has ended; nothing is marked.
        QTest::newRow("refused combination")
            << true
            << QStringLiteral("You can't save watermarked file to original folder with original name!, please open "
                              "'Preference' panel to reset.")
            << QList<int>{SourceItem::Ready, SourceItem::Ready, SourceItem::Ready} << false << true;
    }

    void jobEndAlerts()
    {
        QFETCH(bool, refused);
        QFETCH(QString, alert);
        QFETCH(QList<int>, statuses);
        QFETCH(bool, revealed);
        QFETCH(bool, revealOn);
        Settings::shared().setValue(Preference::revealAfterJob, revealOn ? 1 : 0);
        QStringList files = makePdfs(QStringLiteral("alerts"), 3);
        // Replaces the second PDF with plain text under the same name. It is the middle file, so
        // the third shows that the job goes on after a failure.
        QFile broken(files.at(1));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a PDF at all");
        broken.close();
        // Makes the outputs take their sources' names in the same folder. The job is then refused
        // before it reaches any file, so even the damaged one stays Ready.
        if (refused)
            Settings::shared().setValue(Preference::radioOutputName, 1);
        MainWindow controller;
        controller.openFiles(files);
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        controller.action(MainActions::Process)->trigger();
        // jobEnded is sent for a refused job too, so one wait serves all rows.
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
        // Removed before the checks, because a failing check returns at once and would leave the
        // setting for the tests after it.
        Settings::shared().remove(Preference::radioOutputName);

        const QList<Alert> shown = MessageBox::takeShownAlerts();
        QCOMPARE(shown.size(), 1);
        // Only the beginning is fixed text; what follows depends on the file and the folder.
        QVERIFY2(shown.first().text.startsWith(alert), qPrintable(shown.first().text));
        QList<int> found;
        for (int row = 0; row < files.size(); ++row)
            found.append(controller.sources().itemAt(row)->status);
        QCOMPARE(found, statuses);
        if (!refused) {
            // The failed file is named in the alert, and its row in the list gives a reason as a
            // tooltip, which is still there once the alert is closed.
            QVERIFY(shown.first().text.contains(files.at(1)));
            const QModelIndex failed = controller.sources().index(1, SourceList::IconColumn);
            QVERIFY(!failed.data(Qt::ToolTipRole).toString().isEmpty());
        }
        QCOMPARE(m_workspace.selected.size(), revealed ? 1 : 0);
        Settings::shared().remove(Preference::revealAfterJob);
    }

    // After a job the line under the list says where the copies went and
    // the Output column names each; the line goes when the next job starts
    // and stays over a job refused before it did anything.
    void jobEndSaysWhereTheCopiesAre()
    {
        QStringList files = makePdfs(QStringLiteral("summary"), 3);
        QFile broken(files.at(1));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a PDF at all");
        broken.close();
        MainWindow controller;
        // Found by object name, so the name is part of what the window has to keep.
        auto *line = controller.window()->findChild<QLabel *>(QStringLiteral("jobSummary"));
        QVERIFY(line);
        // isHidden() tells whether the label itself was hidden, and works although the window is
        // not shown in this test.
        QVERIFY(line->isHidden());
        QVERIFY(line->textInteractionFlags() & Qt::TextSelectableByMouse);
        controller.openFiles(files);
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        controller.action(MainActions::Process)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
        // The alert about the damaged file is not the subject here. It is taken away so that the
        // count near the end covers the refused job alone.
        MessageBox::takeShownAlerts();

        // Three files, one of them damaged: two copies and one failure.
        const QString expected = QStringLiteral("2 copies written to %1; 1 failed").arg(path("summary"));
        QCOMPARE(line->text(), expected);
        QVERIFY(!line->isHidden());
        QCOMPARE(line->accessibleName(), "Last job: " + expected);
        const QModelIndex output = controller.sources().index(0, SourceList::OutputColumn);
        // The column gives the full path of the copy for a file that was written, and nothing for
        // the one that failed.
        QCOMPARE(output.data().toString(), path("summary/file 1_new.pdf"));
        QVERIFY(controller.sources().index(1, SourceList::OutputColumn).data().toString().isEmpty());

        controller.action(MainActions::Process)->trigger();
        QVERIFY(controller.isProcessing());
        // Hidden as soon as the new job has started: otherwise the result of the old job would be
        // on show while the new one runs.
        QVERIFY(line->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 120000);
        MessageBox::takeShownAlerts();
        QVERIFY(!line->isHidden());

        // The copies would replace their sources: refused at once.
        Settings::shared().setValue(Preference::radioOutputName, 1);
        // This job is refused before its first file. The line still tells of the job before it,
        // whose copies are still there, so text and visibility must not change.
        controller.action(MainActions::Process)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 3, 120000);
        Settings::shared().remove(Preference::radioOutputName);
        QCOMPARE(MessageBox::takeShownAlerts().size(), 1);
        QCOMPARE(line->text(), expected);
        QVERIFY(!line->isHidden());
    }

    // The end of a job says what became of the files it met at its outputs'
    // names, as the Preferences chose; a job that met none says nothing.
    // "Open Output" opens the copy written, under its number when kept.
    void jobEndTellsOfExistingFiles_data()
    {
        // The numbers are the values stored for the choice: 0 replaces, 1 keeps both, 2 skips.
        QTest::addColumn<int>("existing"); // the Preferences choice
        QTest::addColumn<QString>("told");
        QTest::addColumn<QStringList>("outputs"); // of the second job, in the folder
        QTest::addColumn<QString>("opened");      // by the first file's "Open Output"
        QTest::newRow("replaced") << 0 << "2 files replaced by the watermarked copy"
                                  << QStringList{"file 1_new.pdf", "file 2_new.pdf"} << "file 1_new.pdf";
        // Each copy gets a number of its own: beside "file 1_new.pdf" the second job writes "file
        // 1_new (2).pdf". The folder then holds four outputs, and the numbered one is what the
        // row's file opens.
        QTest::newRow("kept both") << 1 << "2 files kept, the copy named with a number added"
                                   << QStringList{"file 1_new (2).pdf", "file 1_new.pdf", "file 2_new (2).pdf",
                                                  "file 2_new.pdf"}
                                   << "file 1_new (2).pdf";
        // No new copy is written, so "Open Output" leads to the one left by the first job.
        QTest::newRow("skipped") << 2 << "2 files kept, the source not watermarked"
                                 << QStringList{"file 1_new.pdf", "file 2_new.pdf"} << "file 1_new.pdf";
    }

    void jobEndTellsOfExistingFiles()
    {
        QFETCH(int, existing);
        QFETCH(QString, told);
        QFETCH(QStringList, outputs);
        QFETCH(QString, opened);
        const QStringList files = makePdfs(QStringLiteral("met"), 2);
        MainWindow controller;
        controller.openFiles(files);
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        // The first job only puts files at the outputs' names. It met none itself, so it must end
        // without an alert.
        controller.action(MainActions::Process)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());

        // Set between the two jobs, with the window already open: the choice has to be read for
        // each job and not once at start-up.
        Settings::shared().setValue(Preference::existingOutputFile, existing);
        controller.action(MainActions::Process)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 120000);
        Settings::shared().remove(Preference::existingOutputFile);
        const QList<Alert> shown = MessageBox::takeShownAlerts();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().icon, Alert::Icon::Information);
        // Looks for the whole line, with its indent and both line breaks, so that a longer line
        // that merely contains the words does not pass.
        QVERIFY2(shown.first().text.contains("\n    " + told + "\n"), qPrintable(shown.first().text));
        // The filter leaves out the sources, whose names have no "_new". entryList() sorts by
        // name, which puts "file 1_new (2).pdf" before "file 1_new.pdf", as the data has it.
        QStringList found = QDir(path("met")).entryList({"*_new*"}, QDir::Files);
        QCOMPARE(found, outputs);
        // The caller owns the menu that contextMenu() returns, so a smart pointer deletes it. The
        // argument is the row that the menu is for.
        std::unique_ptr<QMenu> menu(controller.sourceCommands().contextMenu(0));
        menu->findChild<QAction *>(QStringLiteral("openOutputAction"))->trigger();
        QCOMPARE(m_workspace.opened.last(), path("met/") + opened);
        // Show in Folder selects the copy, as Open Output opens it.
        menu->findChild<QAction *>(QStringLiteral("showInFolderAction"))->trigger();
        QCOMPARE(m_workspace.selected.last(), path("met/") + opened);
    }

    // A protected file asks for its password when the job reaches it, again
    // after a wrong one; Cancel fails it alone. The password is kept nowhere.
    // A text with a Bates number asks before the file's pages are counted,
    // and the file is stamped with that answer, not asked twice.
    void protectedFileAsks_data()
    {
        // One answer for each time the question is expected. A wrong password leads to a second
        // question; an empty string is turned into a cancelled dialog by the test.
        QTest::addColumn<QList<QString>>("answers"); // an empty one: Cancel
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("bates");
        // With Bates numbers the file already fails while its pages are counted, so the reason is
        // the usual one with this text in front.
        const QString uncounted = QStringLiteral("its pages cannot be counted for the Bates numbers: ");
        QTest::newRow("answered") << QList<QString>{"Zebra-Pass-7"} << QString() << false;
        QTest::newRow("cancelled") << QList<QString>{QString()} << "password required" << false;
        QTest::newRow("wrong, then answered") << QList<QString>{"zebra", "Zebra-Pass-7"} << QString() << false;
        QTest::newRow("wrong, then cancelled") << QList<QString>{"zebra", QString()} << "wrong password" << false;
        // A single answer in the list: once the password is known from counting, stamping must not
        // ask again.
        QTest::newRow("numbered, answered") << QList<QString>{"Zebra-Pass-7"} << QString() << true;
        QTest::newRow("numbered, cancelled") << QList<QString>{QString()} << uncounted + "password required" << true;
        QTest::newRow("numbered, wrong, then cancelled")
            << QList<QString>{"zebra", QString()} << uncounted + "wrong password" << true;
    }

    void protectedFileAsks()
    {
        QFETCH(QList<QString>, answers);
        QFETCH(QString, failure);
        QFETCH(bool, bates);
        QStringList files = makePdfs(QStringLiteral("protected"), 3);
        // The plain PDF is moved aside, because the encrypted one is to take its name. It is
        // deleted afterwards, so just the protected file is left between its two plain neighbours.
        const QString plain = files.at(1) + ".plain";
        QVERIFY(QFile::rename(files.at(1), plain));
        // Needs qpdf on the search path. If it cannot be started or reports an error, the result
        // is not 0 and the test stops here and not at a confusing later point.
        QCOMPARE(QProcess::execute("qpdf", {"--encrypt", "Zebra-Pass-7", "owner", "256", "--", plain, files.at(1)}), 0);
        QFile::remove(plain);
        // Queued in order, before the job starts. nullopt stands for Cancel, which is not the same
        // as submitting an empty password.
        for (const QString &answer : answers)
            PasswordDialog::queueAnswer(answer.isEmpty() ? std::nullopt : std::optional(answer));
        MainWindow controller;
        // Puts the Bates text into Demo 1 and selects that template, so that the job has to count
        // pages before it stamps.
        if (bates) {
            const QString record = controller.store().recordPath(QStringLiteral("Demo 1"));
            TemplateValues values = TemplateValues::loadRecord(record);
            values.text = QStringLiteral("ACME-{BATES}");
            QVERIFY(TemplateRecord::write(QFileInfo(record).absolutePath(), QStringLiteral("Demo 1"), values));
            controller.templatePane()->selectRow(0);
        }
        controller.openFiles(files);
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        controller.action(MainActions::Process)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);

        QList<PasswordDialog::Asked> expected;
        // The second value tells whether the question follows a wrong password. Two answers give
        // {file, false} and then {file, true}. Comparing the whole list also shows that nobody was
        // asked more often than that.
        for (qsizetype i = 0; i < answers.size(); ++i)
            expected.append({files.at(1), i > 0});
        QCOMPARE(PasswordDialog::takeAsked(), expected);
        // The files before and after the protected one are written whatever the answer was: a
        // cancelled question fails its own file and not the job.
        QCOMPARE(controller.sources().itemAt(0)->status, SourceItem::Processed);
        QCOMPARE(controller.sources().itemAt(2)->status, SourceItem::Processed);
        QList<Alert> shown = MessageBox::takeShownAlerts();
        if (bates) {
            // One page each; a file that cannot be counted takes no number.
            const QString last = failure.isEmpty() ? "000003" : "000002";
            // The numbering notice comes last, after a possible failure alert. Three files of one
            // page end at 000003; if the protected one is not counted, the two others end at
            // 000002 and leave no gap.
            QCOMPARE(shown.last().text, "The pages were numbered 000001 to " + last
                                            + "; each file's numbers are listed in "
                                            + path("protected/bates-000001-" + last + ".csv") + ".");
            // Taken off so that the checks below are the same with and without Bates numbers.
            shown.removeLast();
        }
        if (failure.isEmpty()) {
            QCOMPARE(controller.sources().itemAt(1)->status, SourceItem::Processed);
            QVERIFY(shown.isEmpty());
        } else {
            QCOMPARE(controller.sources().itemAt(1)->status, SourceItem::Failed);
            // The tooltip holds the reason alone; the alert below has the file's name with the
            // reason indented on the next line.
            QCOMPARE(controller.sources().index(1, SourceList::IconColumn).data(Qt::ToolTipRole).toString(), failure);
            QCOMPARE(shown.size(), 1);
            QVERIFY(shown.first().text.contains(files.at(1) + "\n    " + failure));
        }
        // Neither the settings, the log, the temporary files nor the outputs
        // hold the password.
        QDirIterator all(TestEnvironment::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // Goes through every file below the test's home, hidden ones and subfolders included, and
        // searches its bytes. A file that cannot be read fails the test, since nothing could then
        // be said about it.
        while (all.hasNext()) {
            QFile file(all.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("Zebra-Pass-7"), qPrintable(file.fileName()));
        }
    }

    // The job goes on while Stop asks; "No" leaves it running.
    void stopCancelled()
    {
        const QStringList files = makePdfs(QStringLiteral("stop"), 3);
        MainWindow controller;
        controller.openFiles(files);
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        controller.action(MainActions::Process)->trigger();
        // Queued after the job has started and before Stop is pressed, since the question is asked
        // and answered within the trigger below.
        MessageBox::setNextAnswer(Alert::Button::No);
        controller.action(MainActions::Stop)->trigger();
        const QList<Alert> shown = MessageBox::takeShownAlerts();
        QCOMPARE(alertTexts(shown), QStringList{stopQuestion});
        // Yes comes first and is also the default button, so pressing Return on this question
        // stops the job.
        QCOMPARE(shown.first().buttons, (QList<Alert::Button>{Alert::Button::Yes, Alert::Button::No}));
        QCOMPARE(shown.first().defaultButton, Alert::Button::Yes);
        QCOMPARE(shown.first().icon, Alert::Icon::Question);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
        // The summary travels as the first argument of jobEnded. It must not count the job as
        // stopped merely because the question was asked.
        QVERIFY(!ended.first().first().value<BatchJobSummary>().stopped);
        // Every file was written, including those that had not been started when Stop was pressed.
        for (int row = 0; row < files.size(); ++row)
            QCOMPARE(controller.sources().itemAt(row)->status, SourceItem::Processed);
    }

    // "Yes" ends the job after the file in progress: the files after it
    // show ready, also when an earlier job had marked them, and the output
    // of the one written is revealed.
    void stopConfirmed_data()
    {
        QTest::addColumn<bool>("earlierJob");
        QTest::newRow("first job") << false;
        QTest::newRow("after a job over every file") << true;
    }

    void stopConfirmed()
    {
        QFETCH(bool, earlierJob);
        const QStringList files = makePdfs(QStringLiteral("stopped"), 3);
        MainWindow controller;
        controller.openFiles(files);
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        // Runs over all files first, so that the second job finds old marks which it has to take
        // back when it is stopped.
        if (earlierJob) {
            controller.action(MainActions::Process)->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
            QCOMPARE(controller.sources().itemAt(2)->status, SourceItem::Processed);
            // Empties the spy, so that the wait below counts the second job alone. The reveals of
            // the first job are forgotten in the same way.
            ended.clear();
            m_workspace.selected.clear();
        }
        controller.action(MainActions::Process)->trigger();
        MessageBox::setNextAnswer(Alert::Button::Yes);
        controller.action(MainActions::Stop)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
        const BatchJobSummary summary = ended.first().first().value<BatchJobSummary>();
        QVERIFY(summary.stopped);
        // Stop follows Process at once, so at most the first file is finished. Whether it is
        // written or not depends on timing, and so the checks below go by summary.written.
        QVERIFY(summary.written <= 1);
        // Starts at the first file that was not written: with one written, rows 1 and 2 must be
        // Ready; with none, all three. The state is read from the item and again through the
        // model's role, which is what a view gets.
        for (int row = summary.written; row < files.size(); ++row) {
            QCOMPARE(controller.sources().itemAt(row)->status, SourceItem::Ready);
            const QModelIndex state = controller.sources().index(row, SourceList::IconColumn);
            QCOMPARE(state.data(SourceList::StatusRole).toInt(), int(SourceItem::Ready));
        }
        // One file written means one reveal, and none written means none.
        QCOMPARE(m_workspace.selected.size(), summary.written);
        QCOMPARE(alertTexts(MessageBox::takeShownAlerts()), QStringList{stopQuestion});
        QVERIFY(controller.action(MainActions::Process)->isEnabled());
    }

    // A job that ends while Stop asks closes the question: left on screen,
    // its "Yes" would stop nothing.
    void stopQuestionClosesWhenTheJobEnds()
    {
        const QStringList files = makePdfs(QStringLiteral("stop question"), 2);
        MainWindow controller;
        controller.openFiles(files);
        controller.window()->show();
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        controller.action(MainActions::Process)->trigger();
        // Nobody answers: the question stays until the job has ended.
        MessageBox::setAnswerUnscriptedWithDefault(false);
        // Both flags are set by timers, because the trigger below does not return while the
        // question is open.
        bool shown = false;
        bool leftOpen = false;
        // Fires in the first turn of the event loop, which is the question's own, and looks
        // whether the box is really on screen.
        QTimer::singleShot(0, this, [&] { shown = controller.window()->findChild<QMessageBox *>() != nullptr; });
        QTimer::singleShot(120000, this, [&] {
            if (auto *box = controller.window()->findChild<QMessageBox *>()) {
                leftOpen = true;
                box->reject();
            }
        });
        // Blocks until the question is gone. Nobody answers it here, so it has to be closed by the
        // end of the job.
        controller.action(MainActions::Stop)->trigger();
        MessageBox::setAnswerUnscriptedWithDefault(true);
        // The question did appear, and it went away by itself. Without the first check the test
        // would also pass if Stop had asked nothing.
        QVERIFY(shown);
        QVERIFY(!leftOpen);
        // Checked without waiting: the job had already ended when the trigger returned. A closed
        // question counts as no answer, so the job is not marked as stopped.
        QCOMPARE(ended.count(), 1);
        QVERIFY(!ended.first().first().value<BatchJobSummary>().stopped);
        QCOMPARE(alertTexts(MessageBox::takeShownAlerts()), QStringList{stopQuestion});
        for (int row = 0; row < files.size(); ++row)
            QCOMPARE(controller.sources().itemAt(row)->status, SourceItem::Processed);
    }

    // While the job asks for a password, Stop and closing the window still
    // reach it: the question closes as cancelled, the file fails as a
    // cancelled question fails it, and the job ends.
    void stopDuringAPasswordQuestion_data()
    {
        // Both ways out lead to the same failed file. They differ in the alerts and in whether the
        // window stays.
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("Stop") << false;
        QTest::newRow("closing the window") << true;
    }

    void stopDuringAPasswordQuestion()
    {
        QFETCH(bool, closeWindow);
        QStringList files = makePdfs(QStringLiteral("asked"), 1);
        // Encrypts the one file under its own name, going through a second name as in
        // protectedFileAsks().
        const QString plain = files.at(0) + ".plain";
        QVERIFY(QFile::rename(files.at(0), plain));
        QCOMPARE(QProcess::execute("qpdf", {"--encrypt", "Zebra-Pass-7", "owner", "256", "--", plain, files.at(0)}), 0);
        QFile::remove(plain);
        MainWindow controller;
        controller.openFiles(files);
        controller.window()->show();
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        controller.action(MainActions::Process)->trigger();
        // Turns null by itself when the dialog is deleted, so the wait further down can tell that
        // the question is gone without touching a dead object.
        QPointer<QInputDialog> question;
        // No answer is queued, so a real dialog opens. The condition looks it up anew on each try
        // and also waits until it is visible.
        QTRY_VERIFY_WITH_TIMEOUT((question = controller.window()->findChild<QInputDialog *>()) && question->isVisible(),
                                 120000);
        // The question leaves the window at hand.
        QVERIFY(!QApplication::activeModalWidget());
        // Recorded as asked once, and not as a repeat after a wrong password.
        QCOMPARE(PasswordDialog::takeAsked(), (QList<PasswordDialog::Asked>{{files.at(0), false}}));
        if (closeWindow) {
            controller.window()->close();
        } else {
            // Stop puts its own question while the password dialog is still open, so its answer is
            // queued first.
            MessageBox::setNextAnswer(Alert::Button::Yes);
            controller.action(MainActions::Stop)->trigger();
        }
        QTRY_VERIFY(!question);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
        // The state and the reason are the same as when the user presses Cancel, so the list shows
        // no third kind of outcome.
        QCOMPARE(controller.sources().itemAt(0)->status, SourceItem::Failed);
        QCOMPARE(controller.sources().index(0, SourceList::IconColumn).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("password required"));
        const QStringList shown = alertTexts(MessageBox::takeShownAlerts());
        // A window that is closing shows no alerts and then goes away. After Stop the window
        // stays, and two alerts are expected in order: the stop question, then the summary naming
        // the file.
        if (closeWindow) {
            QTRY_VERIFY(!controller.window()->isVisible());
            QVERIFY(shown.isEmpty());
        } else {
            QVERIFY(controller.window()->isVisible());
            QCOMPARE(shown.size(), 2);
            QCOMPARE(shown.first(), stopQuestion);
            QVERIFY(shown.last().contains(files.at(0) + "\n    password required"));
        }
    }

    // A job refused before its first file, or one that cannot stamp at all,
    // leaves the marks of the job before: they still say what it did.
    void refusedJobLeavesEarlierMarks_data()
    {
        // The first column is a key that the test uses to choose how to spoil the second job. An
        // empty alert leaves the wording unchecked, but one alert is still expected.
        QTest::addColumn<QString>("refusal"); // how the second job is refused
        QTest::addColumn<QString>("alert");
        const QString refused = QStringLiteral("You can't save watermarked file to original folder with original "
                                               "name!, please open 'Preference' panel to reset.");
        QTest::newRow("empty suffix, same folder") << "empty suffix" << refused;
        QTest::newRow("original name, same folder") << "keep name" << refused;
        QTest::newRow("unreadable template") << "unreadable template" << QString();
    }

    void refusedJobLeavesEarlierMarks()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, alert);
        const QStringList files = makePdfs(QStringLiteral("refused"), 2);
        MainWindow controller;
        controller.openFiles(files);
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        // The first job marks both files as Processed; these are the marks that must survive.
        controller.action(MainActions::Process)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());

        // Each branch makes the second job impossible in another way: two change a setting while
        // the window is open, the third overwrites the record of the selected template on disk.
        if (refusal == QLatin1String("empty suffix"))
            Settings::shared().setValue(Preference::outputFileNameSuffix, QString());
        else if (refusal == QLatin1String("keep name"))
            Settings::shared().setValue(Preference::radioOutputName, 1);
        else {
            const Result<QString> record =
                controller.store().listedRecordPath(controller.templatePane()->selectedName());
            // The result may hold an error and no path, so it is checked before it is
            // dereferenced.
            QVERIFY(record);
            QFile damaged(*record);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write("not a record");
        }
        controller.action(MainActions::Process)->trigger();
        // The refused job reports its end as well, so the count goes to two and the test need not
        // guess how long to wait.
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 120000);
        Settings::shared().remove(Preference::outputFileNameSuffix);
        Settings::shared().remove(Preference::radioOutputName);
        const QList<Alert> shown = MessageBox::takeShownAlerts();
        QCOMPARE(shown.size(), 1);
        if (!alert.isEmpty())
            QCOMPARE(shown.first().text, alert);
        // Setting the files back to Ready at the start of a job is what this catches: it would
        // wipe the marks before the refusal is known.
        for (int row = 0; row < files.size(); ++row)
            QCOMPARE(controller.sources().itemAt(row)->status, SourceItem::Processed);
    }

    void sourceListKeysAndClicks()
    {
        MainWindow controller;
        controller.window()->show();
        QVERIFY(QTest::qWaitForWindowActive(controller.window()));
        SourceListView *view = controller.sourceView();
        // Counts the requests for a preview, as the signal is sent by the list's model and not by
        // the view.
        QSignalSpy preview(&controller.sources(), &SourceList::previewRequested);
        QWidget *viewport = view->viewport();
        // A point just above the lower edge of the viewport, below the two rows that the test adds
        // later.
        const QPoint belowRows(viewport->width() / 2, viewport->height() - 5);
        // With an empty list there is nothing to preview, so the double click must ask for
        // nothing.
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, belowRows);
        QCOMPARE(preview.count(), 0);

        controller.openFiles({path("1.pdf"), path("2.pdf")});
        // Below the last row too: the preview shows the selected file.
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, belowRows);
        QCOMPARE(preview.count(), 1);

        // Delete with the focus on the list removes its selected rows.
        view->setFocus();
        view->selectRow(0);
        // The same key removes a template when the template list has the focus. Here a file must
        // go, both templates must stay, and no question is asked.
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(listedPaths(controller.sources()), QStringList{path("2.pdf")});
        QCOMPARE(controller.store().templateNames().size(), 2);
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
        // The context menu offers the same command, below the file's own:
        // Open, Open Output once it is written, Show in Folder.
        QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
        std::unique_ptr<QMenu> menu(controller.sourceCommands().contextMenu(0));
        QVERIFY(menu->actions().contains(controller.action(MainActions::Remove)));
        QVERIFY(menu->actions().contains(controller.action(MainActions::Preview)));
        auto *openOutput = menu->findChild<QAction *>(QStringLiteral("openOutputAction"));
        // Disabled because 2.pdf has not been stamped and nothing lies at its output's name.
        QVERIFY(openOutput && !openOutput->isEnabled());
        menu->findChild<QAction *>(QStringLiteral("openSourceAction"))->trigger();
        menu->findChild<QAction *>(QStringLiteral("showInFolderAction"))->trigger();
        // With no copy written, "Show in Folder" selects the source itself. Open and Show in
        // Folder go to different calls of the workspace, so each list gets one entry.
        QCOMPARE(m_workspace.opened, QStringList{path("2.pdf")});
        QCOMPARE(m_workspace.selected, QStringList{path("2.pdf")});
        // An empty file at the output's name is enough for the menu: it goes by whether the file
        // exists and not by what is in it.
        QFile output(OutputNaming::outputPath(path("2.pdf")));
        QVERIFY(output.open(QIODevice::WriteOnly));
        output.close();
        // The state is worked out when the menu is built, so a new one is needed. reset() deletes
        // the old menu with its actions, and the pointer is therefore looked up again.
        menu.reset(controller.sourceCommands().contextMenu(0));
        openOutput = menu->findChild<QAction *>(QStringLiteral("openOutputAction"));
        QVERIFY(openOutput->isEnabled());
        openOutput->trigger();
        QCOMPARE(m_workspace.opened.last(), output.fileName());
        QVERIFY(!view->dragEnabled());
    }

    // Both lists stay sound models through every command that changes them.
    void modelsKeepTheirInvariants()
    {
        MainWindow controller;
        // The testers watch the models' signals and report a broken rule as a failure of this
        // test. They have to be in place before the first change, as they check each change while
        // it happens.
        QAbstractItemModelTester templates(&controller.templateList(),
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester sources(&controller.sources(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // These calls give back something that tests false when all went well, hence the
        // negations. The removal gets its "Yes" from the function passed in, without the message
        // box.
        QVERIFY(!controller.store().addTemplate(QStringLiteral("Third")));
        QVERIFY(!controller.store().renameTemplate(2, QStringLiteral("Third"), QStringLiteral("3rd")));
        QVERIFY(!controller.store().removeTemplate(0, QStringLiteral("Demo 1"),
                                                   [](const Alert &) { return Alert::Button::Yes; }));
        // From Demo 1, Demo 2 the steps lead to Demo 1, Demo 2, Third, then the third becomes 3rd,
        // then Demo 1 goes. Row 1 is 3rd at the end.
        QCOMPARE(controller.templateList().nameAt(1), QStringLiteral("3rd"));
        // Nothing is edited in place.
        QVERIFY(!(controller.templateList().flags(controller.templateList().index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!controller.templateList().setData(controller.templateList().index(0, 0), QStringLiteral("caption")));
        // The display text is empty: the name is not offered there but through a role of its own,
        // which the delegate draws.
        QCOMPARE(controller.templateList().index(0, 0).data().toString(), QString());
        QCOMPARE(controller.store().templateNames(), (QStringList{"Demo 2", "3rd"}));
        controller.openFiles({path("1.pdf"), path("2.pdf"), path("3.pdf")});
        // Two rows with one between them, so the removal cannot be a single run of neighbouring
        // rows.
        QVERIFY(!controller.sources().removeFiles({0, 2}));
        QCOMPARE(controller.templatePane()->selectedRow(), 0);
    }

    // A second launch hands its files to the first copy and ends; without
    // a bus every copy runs.
    void oneCopyPerUser()
    {
        // The test brings its own session bus, so that a running copy of the program on the user's
        // bus neither disturbs it nor is disturbed.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("no dbus-daemon to run a private session bus");
        QProcess bus;
        // The daemon prints its address as the first line of its output. Without forking it stays
        // a child of this process and can be ended with kill().
        bus.start(daemon, {"--session", "--nofork", "--print-address"});
        QVERIFY(bus.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        {
            // Two connections with names of their own stand for two copies of the program. The
            // scope destroys everything that uses them before they are closed below.
            QDBusConnection first = QDBusConnection::connectToBus(address, QStringLiteral("first"));
            QDBusConnection other = QDBusConnection::connectToBus(address, QStringLiteral("other"));
            QVERIFY(first.isConnected());
            SingleInstance running(first);
            // The first claim takes the name on the bus, and the second fails for as long as the
            // first object holds it.
            QVERIFY(running.claim());
            QVERIFY(!SingleInstance(other).claim());
            QSignalSpy opened(&running, &SingleInstance::filesOpened);

            QProcess second;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Sends the started program to the private bus, where it finds the claim made above.
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
            second.setProcessEnvironment(environment);
            // The file is given by its name alone and must arrive as a full path. The second copy
            // has to resolve it against its own folder, since the first one runs in another.
            second.setWorkingDirectory(m_folder.path());
            second.start(QStringLiteral(BRINDLE_GUI_PATH), {QStringLiteral("my file.pdf")});
            // Waits with the event loop running: this process plays the running copy and has to
            // answer the call on the bus. A blocking waitForFinished() would leave the second copy
            // without a reply.
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
            if (second.state() != QProcess::NotRunning)
                second.kill();
            QCOMPARE(second.exitCode(), 0);
            QCOMPARE(opened.count(), 1);
            QCOMPARE(opened.first().first().toStringList(), QStringList{path("my file.pdf")});

            // --version and --help are answered, not handed to the running copy.
            for (const QString &option : {QStringLiteral("--version"), QStringLiteral("--help")}) {
                QProcess asked;
                asked.setProcessEnvironment(environment);
                asked.start(QStringLiteral(BRINDLE_GUI_PATH), {option});
                // Blocking is enough here, since printing the version or the help needs no answer
                // from this process.
                QVERIFY(asked.waitForFinished(20000));
                QCOMPARE(asked.exitCode(), 0);
                QVERIFY2(asked.readAllStandardOutput().startsWith(option == QLatin1String("--version")
                                                                      ? QByteArray("brindle " BRINDLE_VERSION "\n")
                                                                      : QByteArray("usage: brindle ")),
                         qPrintable(option));
            }
            // Still the one call from before: the options did not reach the running copy.
            QCOMPARE(opened.count(), 1);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("first"));
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
        bus.kill();
        bus.waitForFinished();

        // No bus was ever connected under this name. The claim succeeds all the same, so a system
        // without a session bus can still start the program.
        QVERIFY(SingleInstance(QDBusConnection(QStringLiteral("no bus"))).claim());
    }

    // --version and --help need no display: no platform is named and no
    // display is there to connect to.
    void versionWithoutADisplay_data()
    {
        // Both spellings of the help option have to give the same first line.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("version") << "--version" << QByteArray("brindle " BRINDLE_VERSION "\n");
        QTest::newRow("help") << "--help" << QByteArray("usage: brindle [OPTION]... [PDF|FOLDER]...\n");
        QTest::newRow("-h") << "-h" << QByteArray("usage: brindle [OPTION]... [PDF|FOLDER]...\n");
    }

    void versionWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, start);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Takes away the variables that would choose a platform plugin or lead to a display. Any
        // attempt to build the graphical application would then fail.
        for (const QString &name :
             {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")})
            environment.remove(name);
        QProcess asked;
        asked.setProcessEnvironment(environment);
        asked.start(QStringLiteral(BRINDLE_GUI_PATH), {option});
        QVERIFY(asked.waitForFinished(20000));
        // Tells a crash from a normal end; the exit code means something only after a normal end.
        QCOMPARE(asked.exitStatus(), QProcess::NormalExit);
        QCOMPARE(asked.exitCode(), 0);
        QVERIFY(asked.readAllStandardOutput().startsWith(start));
        // Not even a warning may appear, so a display that was tried and missed would show here.
        QCOMPARE(asked.readAllStandardError(), QByteArray());
    }

    // Files and folders handed over, as on the command line: a folder adds
    // the PDF files at its top level, sorted by name as a file manager
    // sorts them; whatever is no PDF file or does not exist is named in one
    // message, never listed as ready nor dropped unsaid.
    void handedOverFilesAndFolders()
    {
        // Makes an empty file. The names are listed all the same further down, so adding a file
        // goes by its name and does not look inside.
        const auto touch = [](const QString &file) {
            QFile made(file);
            return made.open(QIODevice::WriteOnly);
        };
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("folder/sub")));
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("empty")));
        const QString folder = path("folder");
        // Chosen to try each rule for a folder: numbers against text order, capital letters in
        // name and suffix, another type, a hidden file, and a PDF one level further down.
        for (const char *name : {"b.pdf", "10.pdf", "2.pdf", "A.PDF", "notes.txt", ".hidden.pdf", "sub/c.pdf"})
            QVERIFY(touch(folder + QLatin1Char('/') + QLatin1String(name)));
        QVERIFY(touch(path("single.pdf")));
        QVERIFY(touch(path("b.txt")));

        // Numbers sort as numbers in the C locale too.
        QLocale::setDefault(QLocale::c());
        // Puts the locale back on every way out, including the early return of a failed check.
        // Otherwise the tests after it would run in the C locale.
        const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        MainWindow controller;
        controller.openFilesAndRaise({folder, path("b.txt"), path("gone.pdf"), path("empty"), path("single.pdf")});
        // 2 comes before 10, and A before b whatever the case. The hidden file, the text file and
        // the one in the subfolder are missing. Files from the folder stand where the folder was
        // given, before single.pdf.
        QCOMPARE(listedPaths(controller.sources()),
                 (QStringList{folder + "/2.pdf", folder + "/10.pdf", folder + "/A.PDF", folder + "/b.pdf",
                              path("single.pdf")}));
        QVERIFY(controller.window()->isVisible());
        // Told once the window is up.
        QList<Alert> shown;
        // Taking the alerts empties their list, so each try adds what it got to the local one. The
        // wait ends with the first alert.
        QTRY_VERIFY(!(shown += MessageBox::takeShownAlerts()).isEmpty());
        // Three items: the text file, the missing file and the folder without PDFs. What was
        // passed over inside "folder" is not mentioned, since the user did not name it.
        QCOMPARE(shown, (QList<Alert>{Alert::notice(QStringLiteral("Files Not Added"),
                                                    QStringLiteral("3 items could not be added to the list:\n\n"
                                                                   "\"%1\" is not a PDF file.\n"
                                                                   "\"%2\" does not exist.\n"
                                                                   "\"%3\" holds no PDF files.")
                                                        .arg(path("b.txt"), path("gone.pdf"), path("empty")))}));

        // Nothing refused, nothing said.
        controller.openFilesAndRaise({path("single.pdf")});
        // The notice comes after the window is up, so pending events are handled first. Otherwise
        // the list of alerts would be empty simply because it was too early. single.pdf is listed
        // already, and a duplicate is no reason for a message.
        QCoreApplication::processEvents();
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
    }

    // The store's start-up logs its lines, the tips open at the first
    // launch only, the selected row is stored at quit.
    void launch()
    {
        // Undoes what init() set to keep the tips away, so that this window starts as on a first
        // launch. The log goes too, so that its lines come from this start.
        Settings::shared().remove(Preference::showTipsWhenStartup);
        QFile::remove(DataPaths::logFile());
        {
            MainWindow controller;
            // The tips are not expected in the constructor itself but once the event loop runs.
            QTRY_VERIFY(controller.tipsWindow()->isVisible());
            // The setting is turned off as soon as the tips have been shown, so the next start is
            // quiet even if the program does not end normally.
            QCOMPARE(Settings::shared().intValue(Preference::showTipsWhenStartup), 0);
            controller.templatePane()->selectRow(1);
            // Called by hand, because the test leaves the window without quitting the application.
            controller.saveState();
        }
        QCOMPARE(Settings::shared().intValue(Preference::templateSelectedRow), 1);
        QFile log(DataPaths::logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString lines = QString::fromUtf8(log.readAll());
        QVERIFY2(lines.contains(QStringLiteral("]  Brindle - v") + QStringLiteral(BRINDLE_VERSION_TEXT)),
                 qPrintable(lines));
        QVERIFY2(lines.contains(QStringLiteral("templates 2")), qPrintable(lines));

        // A second window in the same process takes the part of the second launch. It reads what
        // the first one stored.
        MainWindow again;
        QCOMPARE(again.templatePane()->selectedRow(), 1);
        // Handles the events that are pending, so that tips due to open would be open before the
        // next check.
        QTest::qWait(0);
        QVERIFY(!again.tipsWindow()->isVisible());
        // The command still opens them at any time, whatever the setting says.
        again.action(MainActions::Tips)->trigger();
        QVERIFY(again.tipsWindow()->isVisible());
    }

    // The editor draws on a page of the selected file's size (turned as a
    // viewer shows it), and on the locale's paper with none or one that
    // cannot be read.
    void editorSamplePageFollowsTheSelection()
    {
        const QString small = path("small.pdf");
        const QString turned = path("turned.pdf");
        const QString words = path("words.pdf");
        QVERIFY(PdfInspection::makePdf(small, {PdfInspection::PageSpec({400, 300}, 0)}));
        // 500 by 700 turned by 90 degrees is shown as 700 by 500, which is the size expected once
        // this row is selected.
        QVERIFY(PdfInspection::makePdf(turned, {PdfInspection::PageSpec({500, 700}, 90)}));
        QFile text(words);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // Listed like a PDF because of its name, but no page can be read from it.
        text.write("no PDF here\n");
        text.close();
        MainWindow controller;
        controller.openFiles({small, turned, words});
        SourceListView *view = controller.sourceView();
        // Replaces the selection, so that exactly one file is selected each time.
        const auto select = [&](int row) {
            view->selectionModel()->select(controller.sources().index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        };
        select(0);
        controller.templatePane()->selectRow(0);
        controller.action(MainActions::EditTemplate)->trigger();
        QVERIFY(controller.editor());
        // The view belongs to the open editor and is kept for the whole test: it has to follow
        // each change of the selection without the editor being opened again.
        auto *preview = controller.editor()->window()->findChild<WatermarkView *>(QStringLiteral("preview"));
        QVERIFY(preview);
        QCOMPARE(preview->samplePageSize(), QSize(400, 300));
        select(1);
        QCOMPARE(preview->samplePageSize(), QSize(700, 500));
        select(2);
        QCOMPARE(preview->samplePageSize(), SamplePage::localePaper());
        // Goes back to a real page first. The paper size is showing already, so clearing the
        // selection without this step would prove nothing.
        select(0);
        view->selectionModel()->clearSelection();
        QCOMPARE(preview->samplePageSize(), SamplePage::localePaper());
        select(0);
        // Removing the selected file must count as having none selected. The next file moves up to
        // row 0 but is not selected by that.
        controller.sources().removeFiles({0});
        QCOMPARE(preview->samplePageSize(), SamplePage::localePaper());
    }

    // The editor follows its template through a rename and closes when it
    // is removed, so no later save writes to a name the list no longer has.
    void editorFollowsItsTemplate()
    {
        MainWindow controller;
        controller.templatePane()->selectRow(0);
        controller.action(MainActions::EditTemplate)->trigger();
        TemplateEditor *editor = controller.editor();
        QVERIFY(editor && editor->window()->isVisible());
        const QString oldRecord = controller.store().recordPath(QStringLiteral("Demo 1"));
        QCOMPARE(editor->recordPath(), oldRecord);

        // Calls the commands directly, without menu or keys: rename() opens the name window and
        // acceptName() does what Return does there.
        controller.templateCommands().rename();
        controller.nameWindow()->nameField()->setText(QStringLiteral("Renamed"));
        controller.templateCommands().acceptName();
        const QString newRecord = controller.store().recordPath(QStringLiteral("Renamed"));
        QCOMPARE(editor->recordPath(), newRecord);
        // A click on a box in the editor is written to the record at once, so the file it lands in
        // shows which path the editor uses. The box was on in Demo 1 and is off afterwards.
        editor->window()->findChild<QCheckBox *>(QStringLiteral("shadowBox"))->click();
        // A late write to the old name would bring back a record that the list no longer has.
        QVERIFY(!QFile::exists(oldRecord));
        QCOMPARE(PropertyList::readDictionary(newRecord).value(TemplateKeys::addShadowKey).toBool(), false);

        MessageBox::setNextAnswer(Alert::Button::Yes);
        controller.templateCommands().remove();
        // The window is closed, but the editor object lives on, which is why the pointer can still
        // be used below.
        QVERIFY(!editor->window()->isVisible());
        // A change in the closed editor must not write either: the record of the removed template
        // would come into being again.
        editor->window()->findChild<QCheckBox *>(QStringLiteral("shadowBox"))->click();
        QVERIFY(!QFile::exists(newRecord));
        QCOMPARE(controller.store().templateNames(), QStringList{QStringLiteral("Demo 2")});
    }

    // brindle-cli renames the open template: the list shows the new name
    // with its row still selected, later edits go to the new record and the
    // old one is never written again. Then it removes it: the editor closes.
    void editorFollowsAnotherProgramsRename()
    {
        MainWindow controller;
        controller.templatePane()->selectRow(1);
        controller.action(MainActions::EditTemplate)->trigger();
        TemplateEditor *editor = controller.editor();
        const QString oldRecord = controller.store().recordPath(QStringLiteral("Demo 2"));
        const QString newRecord = controller.store().recordPath(QStringLiteral("Test C"));
        QCOMPARE(editor->recordPath(), oldRecord);
        MessageBox::takeShownAlerts();

        // Another process changes the same library. It has finished when this returns, while the
        // window learns of it later through its watch on the files.
        const auto renamed =
            TestEnvironment::runCli({QStringLiteral("rename"), QStringLiteral("Demo 2"), QStringLiteral("Test C")});
        QCOMPARE(renamed.exitCode, 0);
        // The change arrives by the event loop, so the path and the list are waited for one after
        // the other, in whatever order they follow.
        QTRY_COMPARE(editor->recordPath(), newRecord);
        QTRY_COMPARE(controller.templatePane()->selectedName(), QStringLiteral("Test C"));
        QCOMPARE(controller.templatePane()->selectedRow(), 1);
        QVERIFY(editor->window()->windowTitle().startsWith(QStringLiteral("Test C")));
        // The value is read before the click and expected to be the opposite after it, so the test
        // does not depend on how the demo is set.
        const bool shadow = PropertyList::readDictionary(newRecord).value(TemplateKeys::addShadowKey).toBool();
        editor->window()->findChild<QCheckBox *>(QStringLiteral("shadowBox"))->click();
        QCOMPARE(PropertyList::readDictionary(newRecord).value(TemplateKeys::addShadowKey).toBool(), !shadow);
        // Leaves time for a delayed write or a late notice from the watch, either of which could
        // recreate the old record or put up an alert.
        QTest::qWait(300);
        QVERIFY(!QFile::exists(oldRecord));
        QVERIFY(editor->window()->isVisible());
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());

        // The removal also comes from outside, so there is no question to answer and no alert is
        // expected.
        QCOMPARE(TestEnvironment::runCli({QStringLiteral("remove"), QStringLiteral("Test C")}).exitCode, 0);
        QTRY_VERIFY(!editor->window()->isVisible());
        // An empty path is how the editor knows that it has no template, and so the click below
        // has nowhere to write.
        QVERIFY(editor->recordPath().isEmpty());
        QCOMPARE(controller.templatePane()->selectedName(), QStringLiteral("Demo 1"));
        editor->window()->findChild<QCheckBox *>(QStringLiteral("shadowBox"))->click();
        QVERIFY(!QFile::exists(newRecord));
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
    }

    // brindle-cli removes the selected template: the list drops it by the
    // watch alone, and the next row is selected.
    void anotherProgramsRemovalLeavesTheList()
    {
        MainWindow controller;
        controller.templatePane()->selectRow(1);
        QCOMPARE(TestEnvironment::runCli({QStringLiteral("remove"), QStringLiteral("Demo 2")}).exitCode, 0);
        // Nothing is pressed in the window, so only the watch can bring the row count down to one.
        QTRY_COMPARE(controller.templateList().rowCount(), 1);
        QCOMPARE(controller.templateList().nameAt(0), QStringLiteral("Demo 1"));
        QCOMPARE(controller.templatePane()->selectedName(), QStringLiteral("Demo 1"));
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
    }

    // Processing or previewing before the watch has told of a removal says
    // so once: the list follows the store then, and the next press uses the
    // template now selected.
    void staleTemplateIsToldOnce_data()
    {
        // The commands are carried as ints and cast back to MainActions::Command in the test.
        QTest::addColumn<int>("command");
        QTest::newRow("process") << int(MainActions::Process);
        QTest::newRow("preview") << int(MainActions::Preview);
    }

    void staleTemplateIsToldOnce()
    {
        QFETCH(int, command);
        const QStringList files = makePdfs(QStringLiteral("stale"), 1);
        MainWindow controller;
        controller.openFiles(files);
        controller.templatePane()->selectRow(1);
        QSignalSpy ended(&controller, &MainWindow::jobEnded);
        // Another program's store, and no event handled before the press.
        TemplateStore other;
        // Opens the same library a second time, as another program would. The window's own store
        // knows nothing of what this one does.
        other.prepare();
        MessageBox::setNextAnswer(Alert::Button::Yes);
        // The removal asks its question through the message box, which takes the "Yes" queued
        // above. The question is then dropped from the recorded alerts, so that the next ones
        // belong to the command.
        QVERIFY(!other.removeTemplate(1, QStringLiteral("Demo 2"), MessageBox::asker(nullptr)));
        MessageBox::takeShownAlerts();
        // Pressed without returning to the event loop since the removal. The window's list still
        // shows Demo 2 as selected, which is the state under test.
        controller.action(MainActions::Command(command))->trigger();

        const QString gone = QStringLiteral("The template \"Demo 2\" is no longer in the template list");
        if (command == MainActions::Process) {
            // Processing tells it in an alert, the preview in its own picture area, and the two
            // endings differ. In both cases the list has been brought up to date by the time the
            // trigger returns.
            QCOMPARE(alertTexts(MessageBox::takeShownAlerts()),
                     QStringList{gone + QStringLiteral("; it has been reloaded.")});
            QVERIFY(!controller.isProcessing());
        } else {
            QCOMPARE(controller.resultPreview()->imageView()->message(), gone + QLatin1Char('.'));
        }
        QCOMPARE(controller.templateList().rowCount(), 1);
        QCOMPARE(controller.templatePane()->selectedName(), QStringLiteral("Demo 1"));

        // The second press works with Demo 1, which took over the selection, and must not repeat
        // the message.
        controller.action(MainActions::Command(command))->trigger();
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
        if (command == MainActions::Process) {
            QVERIFY(controller.isProcessing());
            QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
            QCOMPARE(controller.sources().itemAt(0)->status, SourceItem::Processed);
        } else {
            // The picture is drawn in the background, so the message area can be judged only when
            // that has ended.
            QTRY_VERIFY_WITH_TIMEOUT(!controller.resultPreview()->isDrawing(), 60000);
            QVERIFY(controller.resultPreview()->imageView()->message().isEmpty());
            controller.resultPreview()->close();
        }
    }

    // A read-only record opens read-only; its duplicate is listed, opened
    // and edited while the original stays byte for byte and mode for mode.
    void readOnlyTemplateIsDuplicated()
    {
        MainWindow controller;
        const QString record = controller.store().recordPath(QStringLiteral("Demo 1"));
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(record, readOnly));
        // Kept to show at the end that the original was not rewritten, not even with the same
        // values in another form.
        const QByteArray before = recordBytes(record);
        controller.templatePane()->selectRow(0);
        controller.action(MainActions::EditTemplate)->trigger();
        TemplateEditor *editor = controller.editor();
        QVERIFY(editor->isReadOnly());
        auto *shadow = editor->window()->findChild<QCheckBox *>(QStringLiteral("shadowBox"));
        // In a read-only editor the controls are disabled, so a user cannot make changes that
        // could not be saved.
        QVERIFY(!shadow->isEnabled());

        // The copy is added at the end of the list under the old name with " copy" behind it, and
        // it becomes the selected template.
        editor->window()->findChild<QPushButton *>(QStringLiteral("duplicateButton"))->click();
        const QString copy = controller.store().recordPath(QStringLiteral("Demo 1 copy"));
        QCOMPARE(controller.store().templateNames(),
                 (QStringList{QStringLiteral("Demo 1"), QStringLiteral("Demo 2"), QStringLiteral("Demo 1 copy")}));
        QCOMPARE(controller.templatePane()->selectedName(), QStringLiteral("Demo 1 copy"));
        // The same editor changes over to the copy and unlocks its controls; no second editor is
        // opened.
        QCOMPARE(editor->recordPath(), copy);
        QVERIFY(!editor->isReadOnly());
        QVERIFY(shadow->isEnabled());
        shadow->click();
        QCOMPARE(PropertyList::readDictionary(copy).value(TemplateKeys::addShadowKey).toBool(), shadow->isChecked());
        QCOMPARE(recordBytes(record), before);
        // The mask leaves out the bits for the current user, which Qt reports in addition to those
        // of the owner: 0x4444 becomes 0x4044, the sum of the three flags set above.
        QCOMPARE(QFileInfo(record).permissions() & 0x7077, readOnly);
        // Gives the owner the right to write again, so that no read-only file is left in the
        // library.
        QVERIFY(QFile::setPermissions(record, readOnly | QFile::WriteOwner));
    }

    // On a record that cannot be read the editor does not open: an alert
    // says why, and nothing is written in its place.
    void editorRefusesAnUnreadableRecord()
    {
        MainWindow controller;
        MessageBox::takeShownAlerts();
        controller.templatePane()->selectRow(1);
        // Removes the record but leaves its entry in the list, so the template can still be
        // selected and its editor asked for.
        QVERIFY(QFile::remove(controller.store().recordPath(QStringLiteral("Demo 2"))));
        controller.templateCommands().edit();
        const QList<Alert> alerts = MessageBox::takeShownAlerts();
        QCOMPARE(alerts.size(), 1);
        // The part after the colon is the reason and depends on the system, so only the fixed
        // beginning is compared.
        QVERIFY2(alerts.first().text.startsWith(QStringLiteral("The template \"Demo 2\" cannot be opened: ")),
                 qPrintable(alerts.first().text));
        // An editor that fell back to default values and saved them would leave a new file here.
        QVERIFY(!QFile::exists(controller.store().recordPath(QStringLiteral("Demo 2"))));
        // Asks first whether the window was ever loaded; window() is called only if it was.
        QVERIFY(!controller.editor()->isWindowLoaded() || !controller.editor()->window()->isVisible());
    }

    void aboutNamesVersionAndLicence()
    {
        MainWindow controller;
        controller.action(MainActions::About)->trigger();
        const QList<Alert> alerts = MessageBox::takeShownAlerts();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().title, QStringLiteral("About Brindle"));
        // The version is taken from the running application, so this line needs no change for a
        // new release.
        QVERIFY(alerts.first().text.contains(QCoreApplication::applicationVersion()));
        QVERIFY(alerts.first().text.contains(QStringLiteral("GNU General Public License")));
    }

    void helpCommands_data()
    {
        // An address that begins with "https:" is compared whole. The others are the ends of paths
        // to installed files, whose folder depends on the installation.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("address");
        QTest::newRow("guide") << int(MainActions::OnlineHelp) << "help/index.html";
        QTest::newRow("quickstart") << int(MainActions::Quickstart) << "help/index.html#quickstart";
        QTest::newRow("licence") << int(MainActions::EndUserLicense) << "LICENSE";
        QTest::newRow("video") << int(MainActions::TutorialVideo) << "https://brindle.example.org/tutorial-video";
        QTest::newRow("bug report") << int(MainActions::BugReport) << "https://brindle.example.org/contact";
    }

    // The guide and the licence are installed files: they open offline.
    void helpCommands()
    {
        QFETCH(int, command);
        QFETCH(QString, address);
        // Set before the window is built, because the window decides then whether the two web
        // commands are shown.
        Settings::shared().setValue(HelpCommands::tutorialUrlKey,
                                    QStringLiteral("https://brindle.example.org/tutorial-video"));
        Settings::shared().setValue(HelpCommands::bugReportUrlKey,
                                    QStringLiteral("https://brindle.example.org/contact"));
        MainWindow controller;
        QVERIFY(controller.action(MainActions::Command(command))->isVisible());
        controller.action(MainActions::Command(command))->trigger();
        QCOMPARE(m_workspace.urls.size(), 1);
        const QUrl url = m_workspace.urls.first();
        if (address.startsWith(QLatin1String("https:"))) {
            QCOMPARE(url, QUrl(address));
        } else {
            // The end is compared with the fragment included, so "#quickstart" has to survive the
            // way to the browser.
            QVERIFY2(url.isLocalFile() && url.toString().endsWith(address), qPrintable(url.toString()));
            // toLocalFile() gives the path without the fragment, so the file itself can be looked
            // up. The least size makes sure that there is real content and not an empty page.
            QVERIFY(QFileInfo(url.toLocalFile()).size() > 1000);
        }
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());

        // Without a browser the alert gives the address to copy.
        m_workspace.canOpen = false;
        // The same command again, now with a desktop that refuses. The request is still made, and
        // the answer brings up the alert.
        controller.action(MainActions::Command(command))->trigger();
        QCOMPARE(alertTexts(MessageBox::takeShownAlerts()),
                 QStringList{"No web browser could open this address:\n\n" + url.toDisplayString()});
        Settings::shared().remove(HelpCommands::tutorialUrlKey);
        Settings::shared().remove(HelpCommands::bugReportUrlKey);
    }

    // A build or a site without the page offers no command that would
    // open nothing.
    void helpCommandsWithoutAddress()
    {
        for (const QString &key : {HelpCommands::tutorialUrlKey, HelpCommands::bugReportUrlKey})
            Settings::shared().setValue(key, QString());
        MainWindow controller;
        // Removed again as soon as the window exists: the commands have been set by then, and no
        // later test can inherit the values if a check below fails.
        for (const QString &key : {HelpCommands::tutorialUrlKey, HelpCommands::bugReportUrlKey})
            Settings::shared().remove(key);
        QVERIFY(!controller.action(MainActions::TutorialVideo)->isVisible());
        QVERIFY(!controller.action(MainActions::BugReport)->isVisible());
        // The guide is an installed file and needs no address, so it stays on offer.
        QVERIFY(controller.action(MainActions::OnlineHelp)->isVisible());
        QVERIFY(m_workspace.urls.isEmpty());
    }

    void showDataFolder_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("present") << true;
        QTest::newRow("missing") << false;
    }

    // The list shows each template itself, and shows it anew once its
    // record is written, as the editor writes it.
    void templateListShowsEachTemplate()
    {
        MainWindow controller;
        controller.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(controller.window()));
        QListView *view = controller.templatePane()->view();
        // Draws and keeps the rows' pictures; asking it whether it is drawing tells when a grab is
        // worth taking.
        TemplatePictures &pictures = controller.templateList().pictures();
        // Once drawn: a row shows a blank page until then, and its paint
        // asks for the drawing.
        const auto shownPicture = [&](int row) {
            const QRect rect = view->visualRect(controller.templateList().index(row));
            // This grab is thrown away. It is there to paint the row, which starts the drawing,
            // and the second grab then shows the finished picture.
            view->viewport()->grab(rect);
            // On a timeout the function returns a null image, which the checks below tell apart
            // from a real one.
            if (!QTest::qWaitFor([&] { return !pictures.isDrawing(); }, 20000))
                return QImage();
            const QImage shown = view->viewport()->grab(rect).toImage();
            // The page, above the name.
            return shown.copy(0, 0, shown.width(), TemplatePictures::pageHeight + 10);
        };
        const QImage first = shownPicture(0);
        const QImage second = shownPicture(1);
        // Two different templates have to give two different pictures; a common placeholder for
        // both rows would fail here.
        QVERIFY(!first.isNull() && first != second);

        // Starts from the demo's own values and changes text and rotation, so the new picture is
        // sure to look different.
        TemplateValues changed = TemplateRecord::demo1Values();
        changed.text = QStringLiteral("CHANGED");
        changed.rotation = 0.0;
        QVERIFY(TemplateRecord::write(controller.store().templatesFolder(), QStringLiteral("Demo 1"), changed));
        // The list hears of the new file through its watch, so the row is painted again and again
        // until the picture changes.
        QTRY_VERIFY(shownPicture(0) != first);
        // A null image is also different from the first one and would end the wait above, so it is
        // ruled out here.
        QVERIFY(!shownPicture(0).isNull());
        // The other row must keep its picture: one changed record is no reason to mix up or redraw
        // the rest differently.
        QCOMPARE(shownPicture(1), second);
    }

    // A template row under a dark palette, at scale 1 and 2: the name drawn
    // in the palette's text colour (its selected form on a selected row)
    // and the template's own picture drawn at the screen's resolution, not
    // stretched from one of half the pixels.
    void templateRowFollowsPaletteAndScale_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("selected");
        QTest::newRow("scale 1") << qreal(1) << false;
        QTest::newRow("scale 2") << qreal(2) << false;
        QTest::newRow("scale 2, selected") << qreal(2) << true;
    }

    void templateRowFollowsPaletteAndScale()
    {
        QFETCH(qreal, ratio);
        QFETCH(bool, selected);
        // Five colours that are far apart, so that each pixel of the row can be told to be name,
        // background or selection.
        QPalette dark;
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(240, 240, 240));
        dark.setColor(QPalette::Highlight, QColor(0, 0, 160));
        dark.setColor(QPalette::HighlightedText, QColor(255, 255, 0));
        // A model with a single row that holds nothing but the name. The delegate has to find the
        // picture through the name, without the real list model.
        QStandardItemModel rows;
        auto *row = new QStandardItem;
        row->setData(QStringLiteral("Demo 2"), TemplateListModel::NameRole);
        rows.appendRow(row);
        QListView view;
        view.setPalette(dark);
        view.setModel(&rows);
        TemplateStore store;
        // Sets up the library with the demos, which init() had removed, so that there is a record
        // to draw.
        store.prepare();
        TemplatePictures pictures(store);
        TemplateListDelegate delegate(pictures);
        // Asked for by the first paint, drawn off the main thread.
        (void)pictures.picture(QStringLiteral("Demo 2"), ratio);
        QTRY_VERIFY(!pictures.isDrawing());
        // Filled in by hand as a view would do it, so the row can be painted into an image without
        // a window on screen.
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.widget = &view;
        option.palette = dark;
        option.rect = QRect(0, 0, 300, TemplateListDelegate::rowHeight);
        if (selected)
            option.state |= QStyle::State_Selected;

        // The image has ratio times as many pixels in each direction, and the same ratio is set on
        // it. The painter then works in the row's own units: at scale 2, a width of 300 is drawn
        // on 600 pixels.
        QImage drawn(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(dark.color(QPalette::Base));
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&drawn);
            delegate.paint(&painter, option, rows.index(0, 0));
        }
        const QColor text = dark.color(selected ? QPalette::HighlightedText : QPalette::Text);
        // Adds up the differences of the three channels and allows for some smoothing of the
        // letters. For text (240, 240, 240), a pixel (235, 235, 235) is 15 away and counts; one at
        // (230, 230, 230) is 30 away and does not.
        const auto isName = [&text](QRgb pixel) {
            return std::abs(qRed(pixel) - text.red()) + std::abs(qGreen(pixel) - text.green())
                       + std::abs(qBlue(pixel) - text.blue())
                   < 24;
        };
        // Works out where the delegate puts the thumbnail: set in from the left and centred in the
        // height of the row. It has to be kept in step with the delegate.
        const QRect thumbnail(TemplateListDelegate::pictureInset,
                              (TemplateListDelegate::rowHeight - TemplateThumbnail::height + 1) / 2,
                              TemplateThumbnail::width, TemplateThumbnail::height);
        // The strip along the bottom of the thumbnail where the name is drawn, converted to pixels
        // of the image.
        const QRect nameArea(thumbnail.left() * ratio, (thumbnail.bottom() - 24) * ratio, thumbnail.width() * ratio,
                             24 * ratio);
        // The smallest rectangle round all pixels in the text colour. It has to be wider than 20
        // units, so a few stray pixels are not taken for a name.
        const QRect name = PdfInspection::pageImageBounds(drawn.copy(nameArea), isName);
        QVERIFY2(name.width() > 20 * ratio, qPrintable(QString::number(name.width())));

        // The picture is there already, so this gives the one that the delegate has just painted.
        // Both sides are brought to one format before their pixels are compared.
        const QImage picture =
            pictures.picture(QStringLiteral("Demo 2"), ratio).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        // The height in pixels has to grow with the ratio. A picture made for scale 1 and
        // stretched would have half of it at scale 2.
        QCOMPARE(picture.height(), qRound(TemplatePictures::pageHeight * ratio));
        // Centred across the thumbnail and in the room above the name, pixel
        // for pixel.
        const QSize pictureSize = picture.deviceIndependentSize().toSize();
        // The height left for the picture once a line of text is set aside at the bottom. The next
        // line centres the picture in it, using the size in units and not in pixels.
        const int room = thumbnail.bottom() - 1 - option.fontMetrics.height() - thumbnail.top();
        const QPoint at(thumbnail.left() + (thumbnail.width() - pictureSize.width()) / 2,
                        thumbnail.top() + (room - pictureSize.height()) / 2);
        // The page is opaque: what is shown is the picture itself.
        const QImage &expected = picture;
        // Cuts the picture's place out of the row; the position is turned into pixels, while
        // picture.size() is in pixels already.
        const QImage shown =
            drawn.copy(QRect(at * ratio, picture.size())).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Every pixel is compared, with a small allowance for rounding. A shift by one pixel or a
        // rescaled picture would show at the edges of the letters.
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb want = expected.pixel(x, y);
                const QRgb got = shown.pixel(x, y);
                QVERIFY2(std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got))
                                 + std::abs(qBlue(want) - qBlue(got))
                             <= 6,
                         qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            }
    }

    // The data folder is shown selected, or the Documents folder opened.
    void showDataFolder()
    {
        QFETCH(bool, present);
        MainWindow controller;
        // Removed after the window was built, because building it creates the folder.
        if (!present)
            QVERIFY(QDir(DataPaths::dataFolder()).removeRecursively());
        controller.action(MainActions::ShowDataFolder)->trigger();
        // Exactly one of the two requests is made: selecting the data folder if it exists, or else
        // opening the Documents folder.
        QCOMPARE(m_workspace.selected, present ? QStringList{DataPaths::dataFolder()} : QStringList());
        QCOMPARE(m_workspace.opened, present ? QStringList() : QStringList{DataPaths::documentsFolder()});
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());

        // Without a file manager the alert names the folder.
        m_workspace.canOpen = false;
        // Pressed a second time with a desktop that refuses. The alert names the folder that was
        // tried, so the user can go there by hand.
        controller.action(MainActions::ShowDataFolder)->trigger();
        QCOMPARE(alertTexts(MessageBox::takeShownAlerts()),
                 QStringList{present
                                 ? "No file manager could show this file in its folder:\n\n" + DataPaths::dataFolder()
                                 : "No file manager could open this folder:\n\n" + DataPaths::documentsFolder()});
    }
};

// The moc output is included after this line because the class with Q_OBJECT is defined in this
// source file and not in a header.
BRINDLE_WIDGET_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
