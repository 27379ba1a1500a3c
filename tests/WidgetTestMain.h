#pragma once

#include "TestEnvironment.h"
#include "platform/Settings.h"
#include "ui/MessageBox.h"

#include <QApplication>

// BRINDLE_TEST_MAIN for widget tests: a QApplication on the offscreen
// platform. Closing a window never quits (it would end every later wait),
// and an alert no test scripted answers its default instead of blocking.
// No window reaches the network: the update check at launch is off unless a
// test turns it on (pointed at a server of its own).
#define BRINDLE_WIDGET_TEST_MAIN(TestClass) BRINDLE_WIDGET_TEST_MAIN_ON(TestClass, QByteArray)

// The same on a platform of the test's choice: platform() runs in the
// isolated environment and answers a QT_QPA_PLATFORM value (empty: offscreen).
#define BRINDLE_WIDGET_TEST_MAIN_ON(TestClass, platform)                                                               \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        TestEnvironment::isolate();                                                                                    \
        if (const QByteArray chosen = platform(); !chosen.isEmpty())                                                   \
            qputenv("QT_QPA_PLATFORM", chosen);                                                                        \
        QApplication app(argc, argv);                                                                                  \
        QApplication::setApplicationName(QStringLiteral("Brindle"));                                                   \
        Translations::install();                                                                                       \
        QApplication::setQuitOnLastWindowClosed(false);                                                                \
        MessageBox::setAnswerUnscriptedWithDefault(true);                                                              \
        Settings::shared().setValue(Preference::checkUpdateOnStartup, 0);                                              \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
