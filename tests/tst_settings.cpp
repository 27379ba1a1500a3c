/*
 * Exercises one shared Settings object: values fall back to registered defaults, stored values win
 * over them and reach a configuration file, and changes are announced to listeners. The tests
 * share that object and its file, so their order counts. The defaults go in first, and
 * registeredDefaults has to run before a test stores something, because it requires that the file
 * does not exist yet. A value left stored by one test is what the next one starts from.
 */
#include "TestEnvironment.h"
#include "platform/Settings.h"
#include "util/DataPaths.h"

#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <thread>

class TestSettings : public QObject
{
    Q_OBJECT

    static QString settingsFile()
    {
        // The tests read this file straight from disk, so the path has to match the one Settings
        // writes to under the same variable.
        return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Brindle/Brindle.conf");
    }

private Q_SLOTS:
    void initTestCase() { Preference::registerDefaults(); }

    void registeredDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("radio output folder") << Preference::radioOutputFolder << QVariant(1);
        QTest::newRow("output folder path") << Preference::outputFolderPath << QVariant(DataPaths::documentsFolder());
        QTest::newRow("radio output name") << Preference::radioOutputName << QVariant(0);
        QTest::newRow("suffix") << Preference::outputFileNameSuffix << QVariant(QStringLiteral("_new"));
        QTest::newRow("page range") << Preference::pageRange << QVariant(1);
        QTest::newRow("page range pages") << Preference::pageRangePages << QVariant(QStringLiteral("1-z"));
        QTest::newRow("selected row") << Preference::templateSelectedRow << QVariant(0);
        QTest::newRow("tips") << Preference::showTipsWhenStartup << QVariant(1);
        QTest::newRow("update check") << Preference::checkUpdateOnStartup << QVariant(1);
        // The worker count depends on the machine, so the expectation is computed at run time
        // instead of being a fixed number.
        QTest::newRow("batch workers") << Preference::batchWorkers << QVariant(QThread::idealThreadCount());
    }

    void registeredDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        QCOMPARE(Settings::shared().value(key), expected);
        // Fallbacks are never written to the user's file.
        QVERIFY(!QFile::exists(settingsFile()));
    }

    void storedValuesWinAndPersist()
    {
        Settings &defaults = Settings::shared();
        defaults.setValue(Preference::pageRange, 3);
        // An empty suffix is a stored value like others: it has to win over the fallback "_new"
        // rather than count as unset.
        defaults.setValue(Preference::outputFileNameSuffix, QString());
        QCOMPARE(defaults.intValue(Preference::pageRange), 3);
        QCOMPARE(defaults.stringValue(Preference::outputFileNameSuffix), QString());
        QVERIFY(QFile::exists(settingsFile()));
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        // The space in the key is written to the file as %20. No sync is called here, so setValue
        // alone must have brought the value to disk.
        QVERIFY(contents.contains("page%20range=3"));
        QVERIFY(!contents.contains("radio"));

        // Removing the stored 3 uncovers the registered 1, not the 0 of a missing number.
        defaults.remove(Preference::pageRange);
        QCOMPARE(defaults.intValue(Preference::pageRange), 1);
        defaults.remove(Preference::outputFileNameSuffix);
    }

    // A reader on another thread sees the old or the new value, never junk.
    void concurrentReadsAndWrites()
    {
        Settings &defaults = Settings::shared();
        std::atomic<bool> done{false};
        std::atomic<int> bad{0};
        std::thread reader([&] {
            // Misreads are counted and checked after the join, since a failing QVERIFY in here
            // would merely leave the lambda.
            while (!done) {
                const int value = defaults.intValue(Preference::pageRange);
                if (value < 1 || value > 4)
                    ++bad;
            }
        });
        // Writes 1, 2, 3, 4 in turn. The last round, i = 199, stores 1 + 199 % 4 = 4, which stays
        // stored for the next test.
        for (int i = 0; i < 200; ++i)
            defaults.setValue(Preference::pageRange, 1 + i % 4);
        done = true;
        reader.join();
        QCOMPARE(bad.load(), 0);
    }

    // Listeners hear of each change with its key, after the value is in
    // place and with no lock held: a listener reading it back on the
    // writing thread sees the new value instead of deadlocking.
    void tellsListenersWhichKeyChanged()
    {
        Settings &defaults = Settings::shared();
        QList<QPair<QString, QVariant>> heard;
        // A direct connection runs the lambda inside setValue and remove, so the list is complete
        // without an event loop.
        const QMetaObject::Connection connection = connect(
            &defaults, &Settings::valueChanged, this,
            [&](const QString &key) {
                heard.append({key, defaults.value(key)});
            },
            Qt::DirectConnection);
        // The value is already 4 after the concurrent test, and the listener is still expected to
        // hear of this write.
        defaults.setValue(Preference::pageRange, 4);
        defaults.setValue(Preference::outputFileNameSuffix, QString("-x"));
        defaults.remove(Preference::pageRange);
        // The lambda refers to locals, so it is cut off before a comparison that may return early.
        disconnect(connection);
        QCOMPARE(heard, (QList<QPair<QString, QVariant>>{{Preference::pageRange, QVariant(4)},
                                                         {Preference::outputFileNameSuffix, QVariant(QString("-x"))},
                                                         {Preference::pageRange, QVariant(1)}}));
        defaults.remove(Preference::outputFileNameSuffix);
    }

    // A write on another thread reaches a listener of this thread there.
    void tellsListenersOnTheirOwnThread()
    {
        Settings &defaults = Settings::shared();
        QStringList heard;
        QThread *heardOn = nullptr;
        connect(&defaults, &Settings::valueChanged, this, [&](const QString &key) {
            heard.append(key);
            heardOn = QThread::currentThread();
        });
        // The signal leaves a thread other than the receiver's, so it is queued and delivered once
        // QTRY_COMPARE runs the event loop.
        std::thread([&] { defaults.setValue(Preference::showTipsWhenStartup, 2); }).join();
        QTRY_COMPARE(heard, QStringList{Preference::showTipsWhenStartup});
        QCOMPARE(heardOn, QThread::currentThread());
        // Has to come before the remove, which would call the lambda once more.
        defaults.disconnect(this);
        defaults.remove(Preference::showTipsWhenStartup);
    }
};

BRINDLE_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
