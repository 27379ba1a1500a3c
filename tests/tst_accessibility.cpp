/*
 * Checks what a screen reader would be told about the main window, the template editor, the output
 * preview and the preferences, and how keyboard focus moves through the file list. The helpers ask
 * Qt's accessibility interfaces for names, decide which widgets need one, and collect those that
 * lack it as readable text for the failure message. Each test builds its own main window, brings
 * it into the state it examines by opening files, marking rows or triggering actions, and then
 * compares names, roles and focus. Interfaces are verified before they are used, because a failed
 * check leaves the test there.
 */
#include "PdfInspection.h"
#include "WidgetTestMain.h"
#include "app/preferences/Preferences.h"
#include "app/window/MainActions.h"
#include "app/window/MainWindow.h"
#include "app/window/TemplatePane.h"
#include "batch/ResultImageView.h"
#include "batch/ResultPreviewWindow.h"
#include "editor/TemplateEditor.h"
#include "sources/SourceList.h"
#include "sources/SourceListView.h"
#include "util/DataPaths.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTest>

namespace {

// What a screen reader announces for a widget.
QString accessibleName(QWidget *widget)
{
    // Null comes back for a null widget as well as for one without an interface; both give an
    // empty name, which the callers count as unnamed.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The controls a user reaches: buttons, fields, sliders, boxes and lists.
// Labels, containers and the parts Qt builds inside a control (a combo
// box's line edit, a scroll bar, a view's header) name nothing themselves.
bool isControl(QWidget *widget)
{
    // Headers have to be turned away before the view test below, since QHeaderView is itself a
    // QAbstractItemView. The qt_ prefix is what Qt gives to many of its internal parts.
    if (widget->objectName().startsWith(QLatin1String("qt_")) || widget->inherits("QHeaderView"))
        return false;
    // Views are accepted before the ancestors are looked at, so a view nested inside another
    // control still has its own name and its rows checked.
    if (qobject_cast<QAbstractItemView *>(widget))
        return true;
    // The walk covers all ancestors, not just the direct parent, because a part may sit several
    // levels deep: a button inside a cell widget of a table, for example, belongs to the table.
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<QComboBox *>(up) || qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QLineEdit *>(up)
            || qobject_cast<QAbstractItemView *>(up) || qobject_cast<QTabBar *>(up))
            return false;
    // A scroll bar is also a QAbstractSlider, so it has to be excluded by name here to leave only
    // sliders that hold a value of their own.
    if (qobject_cast<QAbstractSlider *>(widget))
        return !widget->inherits("QScrollBar");
    return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
           || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget);
}

// Every control of window without a name, and every row of its views whose
// cells say nothing, as "class objectName" or "view row n".
QStringList unnamed(QWidget *window)
{
    // An empty list means that everything passed. Hidden widgets are searched too, as findChildren
    // looks at ownership and not at visibility, so pages not on show are held to the same rule.
    QStringList found;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!isControl(widget))
            continue;
        // The parent is never null here, since findChildren returns descendants of window and not
        // window itself. Class, parent and tool tip help to find a control that has no object
        // name.
        const QString what =
            QStringLiteral("%1 %2 in %3 (%4)")
                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                     QString::fromLatin1(widget->parentWidget()->metaObject()->className()), widget->toolTip());
        if (accessibleName(widget).trimmed().isEmpty())
            found.append(what);
        // A view is checked twice over: its own name above, then its cells, where only top-level
        // rows are visited. A view without a model has no cells to check.
        auto *view = qobject_cast<QAbstractItemView *>(widget);
        if (!view || !view->model())
            continue;
        QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                // The accessible text wins, and the displayed text stands in when it is empty. A
                // cell that shows only an icon therefore needs an accessible text, or it is
                // reported.
                QString text = index.data(Qt::AccessibleTextRole).toString();
                if (text.isEmpty())
                    text = index.data(Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty())
                    found.append(QStringLiteral("%1 row %2 column %3").arg(what).arg(row).arg(column));
            }
    }
    return found;
}

// The accessible text of each cell in a view's row, as a screen reader
// reads it from the view's own interface.
QStringList cellTexts(QAbstractItemView *view, int row)
{
    QStringList texts;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(view);
    // Unlike the check above, which asks the model, this goes through the view's interface and so
    // includes what the view makes of the data. Without a table interface the list stays empty,
    // and the caller's comparison fails instead of crashing.
    QAccessibleTableInterface *table = face ? face->tableInterface() : nullptr;
    if (!table)
        return texts;
    // Texts are in column order. A column without a cell is left out, which makes the list shorter
    // than expected and fails the comparison.
    for (int column = 0; column < table->columnCount(); ++column)
        if (QAccessibleInterface *cell = table->cellAt(row, column))
            texts.append(cell->text(QAccessible::Name));
    return texts;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function. Removing the data folder keeps templates and
    // other data of one test out of the next, and the start-up tips are turned off before a main
    // window is built.
    void init()
    {
        QDir(DataPaths::dataFolder()).removeRecursively();
        Settings::shared().setValue(Preference::showTipsWhenStartup, 0);
    }

    void everyControlAndRowHasAName()
    {
        MainWindow controller;
        controller.window()->show();
        controller.openFiles(
            {QStringLiteral("/a/ready.pdf"), QStringLiteral("/a/done.pdf"), QStringLiteral("/a/refused.pdf")});
        // Row 0 stays ready, row 1 becomes processed and row 2 failed, so the search for empty
        // cells meets a row in each of these three states.
        SourceList &sources = *controller.sourceView()->sources();
        sources.mark(sources.itemAt(1)->id, SourceItem::Processed);
        sources.mark(sources.itemAt(2)->id, SourceItem::Failed, QStringLiteral("cannot open"));
        // The editor is opened on the selected template, so the selection comes before the action;
        // the check after it guards the use of editor() in the list of windows.
        controller.templatePane()->selectRow(0);
        controller.action(MainActions::EditTemplate)->trigger();
        QVERIFY(controller.editor());

        const QList<QWidget *> windows{controller.window(), controller.editor()->window(), controller.resultPreview(),
                                       controller.preferences()};
        for (QWidget *window : windows)
            QVERIFY2(unnamed(window).isEmpty(), qPrintable(unnamed(window).join(QStringLiteral("\n"))));
    }

    void rowsSayWhatTheyShow()
    {
        MainWindow controller;
        controller.window()->show();
        controller.openFiles({QStringLiteral("/a/1.pdf"), QStringLiteral("/a/2.pdf"), QStringLiteral("/a/3.pdf")});
        SourceList &sources = *controller.sourceView()->sources();
        // The third argument is a failure reason, empty here, and the fourth is the written copy,
        // which the last column is expected to read out. Rows without a copy must say so in words
        // rather than stay silent.
        sources.mark(sources.itemAt(1)->id, SourceItem::Processed, {}, QStringLiteral("/out/2_new.pdf"));
        sources.mark(sources.itemAt(2)->id, SourceItem::Failed, QStringLiteral("cannot open"));

        QCOMPARE(cellTexts(controller.sourceView(), 0),
                 (QStringList{QStringLiteral("ready"), "1.pdf, ready, /a/1.pdf", QStringLiteral("no copy written")}));
        QCOMPARE(cellTexts(controller.sourceView(), 1),
                 (QStringList{QStringLiteral("ok"), "2.pdf, ok, /a/2.pdf", QStringLiteral("/out/2_new.pdf")}));
        QCOMPARE(cellTexts(controller.sourceView(), 2),
                 (QStringList{QStringLiteral("failed: cannot open"), "3.pdf, failed: cannot open, /a/3.pdf",
                              QStringLiteral("no copy written")}));

        // With the data folder emptied in init(), the pane is expected to hold just the two demo
        // templates, in this order.
        QListView *templates = controller.templatePane()->view();
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(templates);
        QVERIFY(list && list->tableInterface());
        QStringList names;
        for (int row = 0; row < templates->model()->rowCount(); ++row)
            names.append(list->tableInterface()->cellAt(row, 0)->text(QAccessible::Name));
        QCOMPARE(names, (QStringList{QStringLiteral("Demo 1"), QStringLiteral("Demo 2")}));
    }

    // The editor is a window of its own to a screen reader (a frame), its
    // preview says what it shows, and its boxes and dividers have names.
    void editorIsANamedWindow()
    {
        MainWindow controller;
        controller.window()->show();
        controller.templatePane()->selectRow(0);
        controller.action(MainActions::EditTemplate)->trigger();
        QVERIFY(controller.editor());
        QWidget *editor = controller.editor()->window();
        QVERIFY(editor->isWindow());
        QVERIFY(editor->windowFlags().testFlag(Qt::Window));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(editor);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QVERIFY(window->text(QAccessible::Name).contains(QStringLiteral("Template Editor")));

        // A missing preview widget gives a null interface too, so the check below covers both the
        // lookup and the interface.
        QAccessibleInterface *preview =
            QAccessible::queryAccessibleInterface(editor->findChild<QWidget *>(QStringLiteral("preview")));
        QVERIFY(preview);
        QCOMPARE(preview->text(QAccessible::Name), QStringLiteral("Preview"));
        QVERIFY(preview->text(QAccessible::Description).contains(QStringLiteral("sample page")));

        // A pop-up is read by the item it shows: the box around it names it.
        for (const char *box : {"placementBox", "picturePlacementBox"}) {
            auto *placement = editor->findChild<QComboBox *>(QLatin1String(box));
            QVERIFY(placement);
            // The name is taken from the accessible parent, not from the combo box. Both boxes
            // must sit in a group called Placement, one for the text and one for the picture.
            QAccessibleInterface *group = QAccessible::queryAccessibleInterface(placement)->parent();
            QCOMPARE(group->role(), QAccessible::Grouping);
            QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Placement"));
        }

        const QList<QSplitter *> splitters = editor->findChildren<QSplitter *>();
        QVERIFY(!splitters.isEmpty());
        // Counting starts at 1 because a splitter has one handle per widget and its handle 0 is
        // never shown: three widgets leave handles 1 and 2 to check.
        for (QSplitter *splitter : splitters)
            for (int index = 1; index < splitter->count(); ++index)
                QVERIFY2(!accessibleName(splitter->handle(index)).isEmpty(), qPrintable(splitter->objectName()));
    }

    // A screen reader finds the Output Preview as a window of its own
    // (a frame), named by its title, and its page by name and description.
    void outputPreviewIsAWindow()
    {
        // isolate() has pointed TMPDIR at the test's own folder, so the file lands there. It has
        // to be a real PDF, since the preview draws it.
        const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("page.pdf"));
        QVERIFY(PdfInspection::makePdf(file, {PdfInspection::PageSpec({200, 200}, 0, QStringLiteral("Page"))}));
        MainWindow controller;
        controller.openFiles({file});
        controller.templatePane()->selectRow(0);
        ResultPreviewWindow *preview = controller.resultPreview();
        preview->showSelected();
        // Drawing goes on after showSelected() returns, so the page's description is read only
        // once it has ended, or the test fails after 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!preview->isDrawing(), 60000);

        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(preview);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("page.pdf - Output Preview"));
        QAccessibleInterface *page = QAccessible::queryAccessibleInterface(preview->imageView());
        QVERIFY(page);
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Watermarked page"));
        QVERIFY2(page->text(QAccessible::Description).contains(QStringLiteral("page.pdf")),
                 qPrintable(page->text(QAccessible::Description)));
        // The fixture has a single page, hence 1 of 1.
        QVERIFY2(page->text(QAccessible::Description).contains(QStringLiteral("Page 1 of 1")),
                 qPrintable(page->text(QAccessible::Description)));
    }

    // Tab has to move the focus out of the list instead of on to another cell, or a keyboard user
    // would have to pass through the rows to reach the next control. The current row must stay
    // where it was, and Backtab must lead back.
    void tabLeavesTheFileTable()
    {
        MainWindow controller;
        controller.window()->show();
        // QApplication::focusWidget() reports a widget only while its window is active, so the
        // focus checks depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(controller.window()));
        controller.openFiles({QStringLiteral("/a/1.pdf"), QStringLiteral("/a/2.pdf")});
        SourceListView *view = controller.sourceView();
        view->setFocus(Qt::TabFocusReason);
        view->setCurrentIndex(view->model()->index(0, SourceList::PathColumn));
        QCOMPARE(QApplication::focusWidget(), view);
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != view);
        QCOMPARE(view->currentIndex().row(), 0);
        // And back again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), view);
    }

    // A row that gets the focus, by a click on its state icon or by the
    // arrows, is announced by its file's name first, then its state: the
    // view's current cell, whose name a screen reader reads as the focus
    // moves, is the path cell.
    void focusedRowLeadsWithTheFileName()
    {
        MainWindow controller;
        controller.window()->show();
        QVERIFY(QTest::qWaitForWindowActive(controller.window()));
        controller.openFiles({QStringLiteral("/a/first.pdf"), QStringLiteral("/b/second.pdf")});
        SourceListView *view = controller.sourceView();
        view->setFocus(Qt::TabFocusReason);
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
        QVERIFY(table);
        // The focused cell is looked up anew at each call, as the current cell changes between the
        // checks.
        const auto focused = [table] {
            QAccessibleInterface *cell = table->focusChild();
            return cell ? cell->text(QAccessible::Name) : QString();
        };
        // visualRect() answers in viewport coordinates, which is why the click goes to the
        // viewport and not to the view.
        const QRect icon = view->visualRect(view->model()->index(0, SourceList::IconColumn));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
        QCOMPARE(view->currentIndex(), view->model()->index(0, SourceList::PathColumn));
        QCOMPARE(focused(), QStringLiteral("first.pdf, ready, /a/first.pdf"));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(focused(), QStringLiteral("second.pdf, ready, /b/second.pdf"));
        // Left would lead from the path cell towards the icon cell. The current cell has to remain
        // the path cell of row 1, with the whole row still selected, so that the file name keeps
        // leading.
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(view->currentIndex(), view->model()->index(1, SourceList::PathColumn));
        QVERIFY(view->selectionModel()->isRowSelected(1, {}));
    }

    // The handle between the panes is named after what it divides.
    void splitterHandlesAreNamed()
    {
        MainWindow controller;
        controller.window()->show();
        // Handles of all splitters in the window are found, and each one shown must carry the same
        // name; a further splitter dividing something else would need this expectation changed.
        const QList<QSplitterHandle *> handles = controller.window()->findChildren<QSplitterHandle *>();
        QVERIFY(!handles.isEmpty());
        for (QSplitterHandle *handle : handles) {
            // The first handle of a splitter is never shown.
            if (handle == handle->splitter()->handle(0))
                continue;
            QCOMPARE(accessibleName(handle), QStringLiteral("Divider between templates and files"));
        }
    }
};

// The class is declared in a source file, so its moc output is included below, after the
// declaration it depends on.
BRINDLE_WIDGET_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
