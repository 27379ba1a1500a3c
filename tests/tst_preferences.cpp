#include "WidgetTestMain.h"
#include "app/preferences/Preferences.h"
#include "app/preferences/UpdateChecker.h"
#include "app/window/MainWindow.h"
#include "model/BatesNumbering.h"
#include "platform/Settings.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "util/DataPaths.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QTcpServer>
#include <QThread>

namespace {

const QStringList outputKeys{Preference::radioOutputFolder, Preference::outputFolderPath,
                             Preference::radioOutputName,   Preference::outputFileNameSuffix,
                             Preference::pageRange,         Preference::batchWorkers};

QVariant stored(const QString &key)
{
    return Settings::shared().value(key);
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

    static Preferences *openWindow(MainWindow &controller)
    {
        controller.action(MainActions::Preference)->trigger();
        Preferences *window = controller.preferences();
        return window;
    }

private Q_SLOTS:
    void init()
    {
        for (const QString &key : outputKeys)
            Settings::shared().remove(key);
        Settings::shared().setValue(Preference::showTipsWhenStartup, 0);
        FileDialog::clearNextFileNames();
    }

    void cleanup() { Settings::shared().setValue(Preference::checkUpdateOnStartup, 0); }

    // What a fresh user sees, and that looking stores nothing.
    void freshUser()
    {
        // The launch check of a fresh user runs: against a closed local port.
        UpdateChecker::registerDefaults();
        {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            Settings::shared().setValue(UpdateChecker::versionDocumentUrlKey,
                                        QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
        }
        Settings::shared().remove(Preference::checkUpdateOnStartup);
        MainWindow controller;
        Preferences *window = openWindow(controller);
        QVERIFY(window->isVisible());
        QCOMPARE(window->outputFolderChoice()->checkedId(), 1);
        QVERIFY(!window->browseButton()->isEnabled());
        QCOMPARE(window->outputFolderField()->text(), DataPaths::documentsFolder());
        QVERIFY(window->outputFolderField()->isReadOnly());
        QCOMPARE(window->outputNameChoice()->checkedId(), 0);
        QCOMPARE(window->suffixField()->text(), QStringLiteral("_new"));
        QVERIFY(window->suffixField()->isEnabled());
        QComboBox *range = window->pageRangeBox();
        QStringList items;
        QList<int> tags;
        for (int i = 0; i < range->count(); ++i) {
            items.append(range->itemText(i));
            tags.append(range->itemData(i).toInt());
        }
        QCOMPARE(items, (QStringList{"All Pages", "Odd Pages", "Even Pages", "First Page", "Pages:"}));
        QCOMPARE(tags, (QList<int>{1, 2, 3, 4, 5}));
        QVERIFY(!window->pageListField()->isEnabled());
        QCOMPARE(range->currentText(), QStringLiteral("All Pages"));
        QVERIFY(window->checkAtStartBox()->isChecked());
        QCOMPARE(window->workersBox()->value(), QThread::idealThreadCount());
        QCOMPARE(window->runningVersionLabel()->text(), QStringLiteral(BRINDLE_VERSION_TEXT));
        const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Brindle", "Brindle");
        for (const QString &key : outputKeys)
            QVERIFY2(!settings.contains(key), qPrintable(key));
        Settings::shared().remove(UpdateChecker::versionDocumentUrlKey);
    }

    void storedValuesShown_data()
    {
        QTest::addColumn<int>("folder");
        QTest::addColumn<int>("name");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("folderShown");
        QTest::addColumn<int>("nameShown");
        QTest::addColumn<QString>("rangeShown");
        QTest::newRow("other folder, kept name, odd pages") << 0 << 1 << 2 << 0 << 1 << "Odd Pages";
        QTest::newRow("first page") << 1 << 0 << 4 << 1 << 0 << "First Page";
        // A number no item carries shows what the job does with it, and
        // closing stores a real item's tag, never -1.
        QTest::newRow("numbers no item carries") << 7 << -3 << 9 << 0 << 0 << "All Pages";
    }

    void storedValuesShown()
    {
        QFETCH(int, folder);
        QFETCH(int, name);
        QFETCH(int, range);
        QFETCH(int, folderShown);
        QFETCH(int, nameShown);
        QFETCH(QString, rangeShown);
        Settings::shared().setValue(Preference::radioOutputFolder, folder);
        Settings::shared().setValue(Preference::radioOutputName, name);
        Settings::shared().setValue(Preference::pageRange, range);
        MainWindow controller;
        Preferences *window = openWindow(controller);
        QCOMPARE(window->outputFolderChoice()->checkedId(), folderShown);
        QCOMPARE(window->browseButton()->isEnabled(), folderShown == 0);
        QCOMPARE(window->outputNameChoice()->checkedId(), nameShown);
        QCOMPARE(window->suffixField()->isEnabled(), nameShown == 0);
        QCOMPARE(window->pageRangeBox()->currentText(), rangeShown);
        window->close();
        QCOMPARE(stored(Preference::pageRange).toInt(), window->pageRangeBox()->currentData().toInt());
        QVERIFY(stored(Preference::pageRange).toInt() >= 1);
    }

    void radioChoicesStoredAtOnce_data()
    {
        QTest::addColumn<bool>("folderGroup");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("browseEnabled");
        QTest::addColumn<bool>("suffixEnabled");
        QTest::newRow("another folder") << true << 0 << true << true;
        QTest::newRow("source folder") << true << 1 << false << true;
        // Accepted with the source folder: it is the job that refuses it.
        QTest::newRow("keep the name") << false << 1 << false << false;
        QTest::newRow("add the suffix") << false << 0 << false << true;
    }

    void radioChoicesStoredAtOnce()
    {
        QFETCH(bool, folderGroup);
        QFETCH(int, id);
        QFETCH(bool, browseEnabled);
        QFETCH(bool, suffixEnabled);
        // The other choice first, so that every click changes something.
        Settings::shared().setValue(folderGroup ? Preference::radioOutputFolder : Preference::radioOutputName, 1 - id);
        MainWindow controller;
        Preferences *window = openWindow(controller);
        QButtonGroup *group = folderGroup ? window->outputFolderChoice() : window->outputNameChoice();
        // On the round indicator: a click right of the label misses the button.
        QTest::mouseClick(group->button(id), Qt::LeftButton, {}, QPoint(8, group->button(id)->height() / 2));
        QCOMPARE(group->checkedId(), id);
        QCOMPARE(Settings::shared().intValue(folderGroup ? Preference::radioOutputFolder : Preference::radioOutputName),
                 id);
        QCOMPARE(window->browseButton()->isEnabled(), browseEnabled);
        QCOMPARE(window->suffixField()->isEnabled(), suffixEnabled);
    }

    void folderChooser_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    // The folder is stored when chosen; a cancelled chooser keeps the one
    // before, while the other-folder choice is already stored.
    void folderChooser()
    {
        QFETCH(bool, chosen);
        const QString before = QDir::tempPath();
        const QString picked = TestEnvironment::home();
        Settings::shared().setValue(Preference::outputFolderPath, before);
        MainWindow controller;
        Preferences *window = openWindow(controller);
        window->outputFolderChoice()->button(0)->click();
        QCOMPARE(Settings::shared().intValue(Preference::radioOutputFolder), 0);
        FileDialog::setNextFileNames(chosen ? QStringList{picked} : QStringList());
        QTest::mouseClick(window->browseButton(), Qt::LeftButton);
        const QString expected = chosen ? picked : before;
        QCOMPARE(stored(Preference::outputFolderPath).toString(), expected);
        QCOMPARE(window->outputFolderField()->text(), expected);
    }

    void suffixAndRangeStoredAtClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed") << "close";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("quit with the window open") << "quit";
        QTest::newRow("main window closed") << "main window";
    }

    // Typed text and the pop-up's choice are stored when the window closes,
    // also an empty suffix and also with the keep-name choice; until then
    // the job reads the values before.
    void suffixAndRangeStoredAtClose()
    {
        QFETCH(QString, how);
        MainWindow controller;
        controller.window()->show();
        Preferences *window = openWindow(controller);
        window->outputNameChoice()->button(1)->click();
        window->suffixField()->clear();
        window->pageRangeBox()->setCurrentIndex(3);
        QCOMPARE(stored(Preference::outputFileNameSuffix).toString(), QStringLiteral("_new"));
        QCOMPARE(stored(Preference::pageRange).toInt(), 1);

        if (how == "close")
            window->close();
        else if (how == "escape")
            QTest::keyClick(window, Qt::Key_Escape);
        else if (how == "quit")
            controller.saveState();
        else
            controller.window()->close();
        QCOMPARE(stored(Preference::outputFileNameSuffix), QVariant(QString()));
        QCOMPARE(stored(Preference::pageRange).toInt(), 4);
        QCOMPARE(window->isVisible(), how == "quit");

        // Shown again, the window reads what is stored (brindle-cli may
        // have changed it).
        window->close();
        Settings::shared().setValue(Preference::outputFileNameSuffix, QStringLiteral("_copy"));
        window->showAndFill();
        QCOMPARE(window->suffixField()->text(), QStringLiteral("_copy"));
    }

    // While a job runs, nothing the job reads can change: the output
    // controls are disabled and a close stores its values at the job's end.
    // A list of pages is typed beside "Pages:" and stored as the field is
    // left; one that does not read is refused with its reason and stays in
    // the field, marked, while the last good list stays stored.
    void pageList()
    {
        MainWindow controller;
        Preferences *window = openWindow(controller);
        QComboBox *range = window->pageRangeBox();
        range->setCurrentIndex(range->findData(5));
        QLineEdit *field = window->pageListField();
        QVERIFY(field->isEnabled());
        const QString help = field->toolTip();
        MessageBox::takeShownAlerts();
        field->setText(QStringLiteral("1-3,z"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(stored(Preference::pageRangePages).toString(), QStringLiteral("1-3,z"));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Return);
        const QList<Alert> alerts = MessageBox::takeShownAlerts();
        QCOMPARE(alerts.size(), 1);
        QVERIFY2(alerts.first().text.contains(QStringLiteral("\"abc\"")), qPrintable(alerts.first().text));
        QCOMPARE(field->text(), QStringLiteral("abc"));
        QCOMPARE(window->pageListRefusal(), alerts.first().text);
        QVERIFY(field->toolTip().contains(alerts.first().text));
        QVERIFY(!field->styleSheet().isEmpty());
        QCOMPARE(stored(Preference::pageRangePages).toString(), QStringLiteral("1-3,z"));
        // Left again unchanged: no second alert.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(MessageBox::takeShownAlerts().isEmpty());
        window->close();
        QCOMPARE(stored(Preference::pageRange).toInt(), 5);
        QCOMPARE(stored(Preference::pageRangePages).toString(), QStringLiteral("1-3,z"));
        window->showAndFill();
        QCOMPARE(range->currentData().toInt(), 5);
        QCOMPARE(field->text(), QStringLiteral("1-3,z"));
        QVERIFY(window->pageListRefusal().isEmpty());
        QCOMPARE(field->toolTip(), help);
        QVERIFY(field->styleSheet().isEmpty());

        // Mended: the mark goes and the new list is stored.
        field->setText(QStringLiteral("x"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!window->pageListRefusal().isEmpty());
        MessageBox::takeShownAlerts();
        field->setText(QStringLiteral("2"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(window->pageListRefusal().isEmpty());
        QCOMPARE(stored(Preference::pageRangePages).toString(), QStringLiteral("2"));
    }

    // A suffix typed with the window left open is stored as the field is
    // left, by Return or by moving on, so a job started meanwhile uses it.
    void suffixStoredWhenLeft_data()
    {
        QTest::addColumn<bool>("byTab");
        QTest::newRow("Return") << false;
        QTest::newRow("Tab") << true;
    }

    void suffixStoredWhenLeft()
    {
        QFETCH(bool, byTab);
        MainWindow controller;
        Preferences *window = openWindow(controller);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The suffix choice moves the focus to its field.
        window->outputNameChoice()->button(0)->click();
        QLineEdit *field = window->suffixField();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("_draft"));
        QCOMPARE(stored(Preference::outputFileNameSuffix).toString(), QStringLiteral("_new"));
        QTest::keyClick(field, byTab ? Qt::Key_Tab : Qt::Key_Return);
        QCOMPARE(stored(Preference::outputFileNameSuffix).toString(), QStringLiteral("_draft"));
        QVERIFY(window->isVisible());
    }

    // Under the suffix field, at once as the user types or chooses: a choice
    // whose every output would replace its source is named before a job
    // refuses it, for a screen reader too.
    void outputNameWarningFollowsTheChoices()
    {
        MainWindow controller;
        Preferences *window = openWindow(controller);
        QLabel *warning = window->outputNameWarning();
        QLineEdit *field = window->suffixField();
        QAbstractButton *sameFolder = window->outputFolderChoice()->button(1);
        QAbstractButton *otherFolder = window->outputFolderChoice()->button(0);
        // What the label says; "shown wrongly" or "not read" when it is not shown
        // exactly then or a screen reader is not told it with the field.
        const auto told = [&]() -> QString {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field);
            if (warning->isVisibleTo(window) == warning->text().isEmpty())
                return QStringLiteral("shown wrongly");
            if (!face || face->text(QAccessible::Description) != warning->text())
                return QStringLiteral("not read");
            return warning->text();
        };
        // A fresh user: the same folder, the suffix "_new".
        QCOMPARE(told(), QString());
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(told(), QStringLiteral("An empty suffix cannot be used with the same folder as the source file: "
                                        "enter a suffix or choose another folder."));
        otherFolder->click();
        QCOMPARE(told(), QString());
        sameFolder->click();
        QVERIFY(told().startsWith(QStringLiteral("An empty suffix")));
        QTest::keyClicks(field, QStringLiteral("_x"));
        QCOMPARE(told(), QString());
        window->outputNameChoice()->button(1)->click();
        QCOMPARE(told(), QStringLiteral("The source file's name cannot be kept in the same folder as the source file: "
                                        "add a suffix or choose another folder."));
        window->outputNameChoice()->button(0)->click();
        QCOMPARE(told(), QString());
    }

    // A step stores the count at once; the next job reads it.
    void workersStoredOnStep()
    {
        Settings::shared().setValue(Preference::batchWorkers, 3);
        MainWindow controller;
        Preferences *window = openWindow(controller);
        QCOMPARE(window->workersBox()->value(), 3);
        window->workersBox()->stepUp();
        QCOMPARE(stored(Preference::batchWorkers).toInt(), 4);
    }

    // "Bates numbers: start at N, D digits" shows what a job reads and
    // stores a step at once, as the numbering of the next job.
    void batesNumbersStoredOnStep()
    {
        const auto restore = qScopeGuard([] {
            Settings::shared().remove(Preference::batesStart);
            Settings::shared().remove(Preference::batesDigits);
        });
        Settings::shared().setValue(Preference::batesDigits, 99); // nonsense: the default
        MainWindow controller;
        Preferences *window = openWindow(controller);
        QCOMPARE(window->batesStartBox()->value(), 1);
        QCOMPARE(window->batesDigitsBox()->value(), 6);
        QCOMPARE(window->batesStartBox()->text(), QStringLiteral("start at 1"));
        QCOMPARE(window->batesDigitsBox()->text(), QStringLiteral("6 digits"));
        window->batesStartBox()->setValue(1000);
        window->batesDigitsBox()->stepDown();
        QCOMPARE(stored(Preference::batesStart).toInt(), 1000);
        QCOMPARE(stored(Preference::batesDigits).toInt(), 5);
        QCOMPARE(BatesNumbering::fromSettings().numberAt(2), QStringLiteral("01002"));
    }

    // Signatures are not kept unless the user asks: a click stores the choice.
    void keepSignaturesStoredAtOnce()
    {
        MainWindow controller;
        Preferences *window = openWindow(controller);
        QVERIFY(!window->keepSignaturesBox()->isChecked());
        window->keepSignaturesBox()->click();
        QCOMPARE(stored(Preference::keepSignatures).toInt(), 1);
        window->keepSignaturesBox()->click();
        QCOMPARE(stored(Preference::keepSignatures).toInt(), 0);
    }

    // "When a copy of that name exists:" offers the three choices, replace
    // first and chosen for a fresh user, and stores a choice at once; a
    // screen reader tells the box's label with it.
    void existingOutputChoice()
    {
        Settings::shared().remove(Preference::existingOutputFile);
        const auto forget = qScopeGuard([] { Settings::shared().remove(Preference::existingOutputFile); });
        MainWindow controller;
        Preferences *window = openWindow(controller);
        QComboBox *box = window->existingBox();
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        QCOMPARE(items, (QStringList{"Replace it", "Keep both (add a number)", "Skip the file"}));
        QCOMPARE(box->currentText(), QStringLiteral("Replace it"));
        // On Linux a combo box's name is its item; its label is told as a relation.
        QStringList labels;
        for (const auto &[label, relation] : QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label))
            labels.append(label->text(QAccessible::Name));
        QVERIFY2(labels.contains("When a copy of that name exists:"), qPrintable(labels.join(" | ")));
        QVERIFY(!stored(Preference::existingOutputFile).isNull()
                && stored(Preference::existingOutputFile).toInt() == 0);
        QVERIFY(!QSettings(QSettings::NativeFormat, QSettings::UserScope, "Brindle", "Brindle")
                     .contains(Preference::existingOutputFile));

        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(stored(Preference::existingOutputFile).toInt(), 1);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(stored(Preference::existingOutputFile).toInt(), 2);
        window->close();
        Settings::shared().setValue(Preference::existingOutputFile, 1);
        window->showAndFill();
        QCOMPARE(box->currentText(), QStringLiteral("Keep both (add a number)"));
    }

    void disabledDuringJob()
    {
        MainWindow controller;
        Preferences *window = openWindow(controller);
        window->outputFolderChoice()->button(0)->click();
        window->suffixField()->setText(QStringLiteral("_marked"));

        controller.sources().lockForJob();
        QTRY_VERIFY(!window->isEditable());
        const QList<QWidget *> controls{window->outputFolderChoice()->button(0),
                                        window->outputFolderChoice()->button(1),
                                        window->browseButton(),
                                        window->outputNameChoice()->button(0),
                                        window->outputNameChoice()->button(1),
                                        window->suffixField(),
                                        window->existingBox(),
                                        window->pageRangeBox(),
                                        window->workersBox(),
                                        window->keepSignaturesBox(),
                                        window->batesStartBox(),
                                        window->batesDigitsBox()};
        for (QWidget *control : controls)
            QVERIFY2(!control->isEnabled(), control->metaObject()->className());
        // The update check has nothing to do with the job.
        QVERIFY(window->checkNowButton()->isEnabled());
        QVERIFY(window->checkAtStartBox()->isEnabled());

        // A chooser opened before the job, answered during it.
        FileDialog::setNextFileName(TestEnvironment::home());
        window->browseOutputFolder();
        QCOMPARE(window->outputFolderField()->text(), TestEnvironment::home());
        window->close();
        QCOMPARE(stored(Preference::outputFileNameSuffix).toString(), QStringLiteral("_new"));
        QCOMPARE(stored(Preference::outputFolderPath).toString(), DataPaths::documentsFolder());
        controller.sources().unlockForJob();
        QTRY_VERIFY(window->isEditable());
        QCOMPARE(stored(Preference::outputFileNameSuffix).toString(), QStringLiteral("_marked"));
        QCOMPARE(stored(Preference::outputFolderPath).toString(), TestEnvironment::home());

        window->showAndFill();
        for (QWidget *control : controls)
            QVERIFY2(control->isEnabled(), control->metaObject()->className());
    }
};

BRINDLE_WIDGET_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
