#pragma once

#include "TestEnvironment.h"
#include "ui/MessageBox.h"

#include <QApplication>

// BRINDLE_TEST_MAIN for widget tests: a QApplication on the offscreen
// platform. Closing a window never quits (it would end every later wait),
// and an alert no test scripted answers its default instead of blocking.
#define BRINDLE_WIDGET_TEST_MAIN(TestClass)                                                                            \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        TestEnvironment::isolate();                                                                                    \
        QApplication app(argc, argv);                                                                                  \
        QApplication::setApplicationName(QStringLiteral("Brindle"));                                                   \
        QApplication::setQuitOnLastWindowClosed(false);                                                                \
        MessageBox::setAnswerUnscriptedWithDefault(true);                                                              \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
