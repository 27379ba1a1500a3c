#include "WidgetTestMain.h"
#include "app/AppControler.h"
#include "app/Preferences.h"
#include "app/UpdateChecker.h"
#include "platform/UserDefaults.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "util/GlobalFuncs.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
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
    return UserDefaults::standard().objectForKey(key);
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

    static Preferences *openWindow(AppControler &controller)
    {
        controller.action(AppControler::Preference)->trigger();
        Preferences *window = controller.preferences();
        return window;
    }

private Q_SLOTS:
    void init()
    {
        for (const QString &key : outputKeys)
            UserDefaults::standard().removeObject(key);
        UserDefaults::standard().setInteger(0, Preference::showTipsWhenStartup);
        FileDialog::clearNextFileNames();
    }

    void cleanup() { UserDefaults::standard().setInteger(0, Preference::checkUpdateOnStartup); }

    // What a fresh user sees, and that looking stores nothing.
    void freshUser()
    {
        // The launch check of a fresh user runs: against a closed local port.
        UpdateChecker::registerDefaults();
        {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            UserDefaults::standard().setObject(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()),
                                               UpdateChecker::versionXMLFileURLKey);
        }
        UserDefaults::standard().removeObject(Preference::checkUpdateOnStartup);
        AppControler controller;
        Preferences *window = openWindow(controller);
        QVERIFY(window->isVisible());
        QCOMPARE(window->fOutputFolderMatrix()->checkedId(), 1);
        QVERIFY(!window->fOutputFolderBrowseBtn()->isEnabled());
        QCOMPARE(window->fOutputFolderTextField()->text(), GlobalFuncs::documentsPath());
        QVERIFY(window->fOutputFolderTextField()->isReadOnly());
        QCOMPARE(window->fOutputFileNameMatrix()->checkedId(), 0);
        QCOMPARE(window->fNameSuffixTextField()->text(), QStringLiteral("_new"));
        QVERIFY(window->fNameSuffixTextField()->isEnabled());
        QComboBox *range = window->fPopBtnFormat();
        QStringList items;
        QList<int> tags;
        for (int i = 0; i < range->count(); ++i) {
            items.append(range->itemText(i));
            tags.append(range->itemData(i).toInt());
        }
        QCOMPARE(items, (QStringList{"All Pages", "Odd Pages", "Even Pages", "First Page", "Pages:"}));
        QCOMPARE(tags, (QList<int>{1, 2, 3, 4, 5}));
        QVERIFY(!window->pageListTextField()->isEnabled());
        QCOMPARE(range->currentText(), QStringLiteral("All Pages"));
        QVERIFY(window->fCheckUpdateOnStartupBtn()->isChecked());
        QCOMPARE(window->batchWorkersSpinBox()->value(), QThread::idealThreadCount());
        QCOMPARE(window->fYourVersionTextField()->text(), QStringLiteral(BRINDLE_VERSION_TEXT));
        const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Brindle", "Brindle");
        for (const QString &key : outputKeys)
            QVERIFY2(!settings.contains(key), qPrintable(key));
        UserDefaults::standard().removeObject(UpdateChecker::versionXMLFileURLKey);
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
        UserDefaults::standard().setInteger(folder, Preference::radioOutputFolder);
        UserDefaults::standard().setInteger(name, Preference::radioOutputName);
        UserDefaults::standard().setInteger(range, Preference::pageRange);
        AppControler controller;
        Preferences *window = openWindow(controller);
        QCOMPARE(window->fOutputFolderMatrix()->checkedId(), folderShown);
        QCOMPARE(window->fOutputFolderBrowseBtn()->isEnabled(), folderShown == 0);
        QCOMPARE(window->fOutputFileNameMatrix()->checkedId(), nameShown);
        QCOMPARE(window->fNameSuffixTextField()->isEnabled(), nameShown == 0);
        QCOMPARE(window->fPopBtnFormat()->currentText(), rangeShown);
        window->close();
        QCOMPARE(stored(Preference::pageRange).toInt(), window->fPopBtnFormat()->currentData().toInt());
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
        UserDefaults::standard().setInteger(1 - id,
                                            folderGroup ? Preference::radioOutputFolder : Preference::radioOutputName);
        AppControler controller;
        Preferences *window = openWindow(controller);
        QButtonGroup *group = folderGroup ? window->fOutputFolderMatrix() : window->fOutputFileNameMatrix();
        // On the round indicator: a click right of the label misses the button.
        QTest::mouseClick(group->button(id), Qt::LeftButton, {}, QPoint(8, group->button(id)->height() / 2));
        QCOMPARE(group->checkedId(), id);
        QCOMPARE(UserDefaults::standard().integerForKey(folderGroup ? Preference::radioOutputFolder
                                                                    : Preference::radioOutputName),
                 id);
        QCOMPARE(window->fOutputFolderBrowseBtn()->isEnabled(), browseEnabled);
        QCOMPARE(window->fNameSuffixTextField()->isEnabled(), suffixEnabled);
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
        UserDefaults::standard().setObject(before, Preference::outputFolderPath);
        AppControler controller;
        Preferences *window = openWindow(controller);
        window->fOutputFolderMatrix()->button(0)->click();
        QCOMPARE(UserDefaults::standard().integerForKey(Preference::radioOutputFolder), 0);
        FileDialog::setNextFileNames(chosen ? QStringList{picked} : QStringList());
        QTest::mouseClick(window->fOutputFolderBrowseBtn(), Qt::LeftButton);
        const QString expected = chosen ? picked : before;
        QCOMPARE(stored(Preference::outputFolderPath).toString(), expected);
        QCOMPARE(window->fOutputFolderTextField()->text(), expected);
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
        AppControler controller;
        controller.fWindow()->show();
        Preferences *window = openWindow(controller);
        window->fOutputFileNameMatrix()->button(1)->click();
        window->fNameSuffixTextField()->clear();
        window->fPopBtnFormat()->setCurrentIndex(3);
        QCOMPARE(stored(Preference::outputFileNameSuffix).toString(), QStringLiteral("_new"));
        QCOMPARE(stored(Preference::pageRange).toInt(), 1);

        if (how == "close")
            window->close();
        else if (how == "escape")
            QTest::keyClick(window, Qt::Key_Escape);
        else if (how == "quit")
            controller.applicationWillTerminate();
        else
            controller.fWindow()->close();
        QCOMPARE(stored(Preference::outputFileNameSuffix), QVariant(QString()));
        QCOMPARE(stored(Preference::pageRange).toInt(), 4);
        QCOMPARE(window->isVisible(), how == "quit");

        // Shown again, the window reads what is stored (brindle-cli may
        // have changed it).
        window->close();
        UserDefaults::standard().setObject(QStringLiteral("_copy"), Preference::outputFileNameSuffix);
        window->showWindow();
        QCOMPARE(window->fNameSuffixTextField()->text(), QStringLiteral("_copy"));
    }

    // While a job runs, nothing the job reads can change: the output
    // controls are disabled and a close stores its values at the job's end.
    // A list of pages is typed beside "Pages:"; one that does not read is
    // refused with its reason and the field keeps the last good list.
    void pageList()
    {
        AppControler controller;
        Preferences *window = openWindow(controller);
        QComboBox *range = window->fPopBtnFormat();
        range->setCurrentIndex(range->findData(5));
        QLineEdit *field = window->pageListTextField();
        QVERIFY(field->isEnabled());
        MessageBox::takeShownAlerts();
        field->setText(QStringLiteral("1-3,z"));
        Q_EMIT field->editingFinished();
        field->setText(QStringLiteral("abc"));
        Q_EMIT field->editingFinished();
        const QList<Alert> alerts = MessageBox::takeShownAlerts();
        QCOMPARE(alerts.size(), 1);
        QVERIFY2(alerts.first().text.contains(QStringLiteral("\"abc\"")), qPrintable(alerts.first().text));
        QCOMPARE(field->text(), QStringLiteral("1-3,z"));
        window->close();
        QCOMPARE(stored(Preference::pageRange).toInt(), 5);
        QCOMPARE(stored(Preference::pageRangePages).toString(), QStringLiteral("1-3,z"));
        window->showWindow();
        QCOMPARE(range->currentData().toInt(), 5);
        QCOMPARE(field->text(), QStringLiteral("1-3,z"));
    }

    // A step stores the count at once; the next job reads it.
    void workersStoredOnStep()
    {
        UserDefaults::standard().setInteger(3, Preference::batchWorkers);
        AppControler controller;
        Preferences *window = openWindow(controller);
        QCOMPARE(window->batchWorkersSpinBox()->value(), 3);
        window->batchWorkersSpinBox()->stepUp();
        QCOMPARE(stored(Preference::batchWorkers).toInt(), 4);
    }

    void disabledDuringJob()
    {
        AppControler controller;
        Preferences *window = openWindow(controller);
        window->fOutputFolderMatrix()->button(0)->click();
        window->fNameSuffixTextField()->setText(QStringLiteral("_marked"));

        controller.sources().lockForJob();
        QTRY_VERIFY(!window->isEditable());
        const QList<QWidget *> controls{window->fOutputFolderMatrix()->button(0),
                                        window->fOutputFolderMatrix()->button(1),
                                        window->fOutputFolderBrowseBtn(),
                                        window->fOutputFileNameMatrix()->button(0),
                                        window->fOutputFileNameMatrix()->button(1),
                                        window->fNameSuffixTextField(),
                                        window->fPopBtnFormat(),
                                        window->batchWorkersSpinBox()};
        for (QWidget *control : controls)
            QVERIFY2(!control->isEnabled(), control->metaObject()->className());
        // The update check has nothing to do with the job.
        QVERIFY(window->fCheckUpdateBtn()->isEnabled());
        QVERIFY(window->fCheckUpdateOnStartupBtn()->isEnabled());

        // A chooser opened before the job, answered during it.
        FileDialog::setNextFileName(TestEnvironment::home());
        window->BrowseOutputFolder();
        QCOMPARE(window->fOutputFolderTextField()->text(), TestEnvironment::home());
        window->close();
        QCOMPARE(stored(Preference::outputFileNameSuffix).toString(), QStringLiteral("_new"));
        QCOMPARE(stored(Preference::outputFolderPath).toString(), GlobalFuncs::documentsPath());
        controller.sources().unlockForJob();
        QTRY_VERIFY(window->isEditable());
        QCOMPARE(stored(Preference::outputFileNameSuffix).toString(), QStringLiteral("_marked"));
        QCOMPARE(stored(Preference::outputFolderPath).toString(), TestEnvironment::home());

        window->showWindow();
        for (QWidget *control : controls)
            QVERIFY2(control->isEnabled(), control->metaObject()->className());
    }
};

BRINDLE_WIDGET_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
