#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QTest>

// Points HOME, XDG_CONFIG_HOME, XDG_DOCUMENTS_DIR and TMPDIR of this test
// process at a fresh temporary folder, before anything reads them.
namespace TestEnvironment {

void isolate();
QString home();
QString documents();
// The folder of sample PDFs, or empty when this checkout has none.
QString samplesFolder();

struct CliResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
// Runs brindle-cli with the test's environment.
CliResult runCli(const QStringList &arguments, int timeoutMs = 300000);

} // namespace TestEnvironment

// QTEST_MAIN with an isolated environment and the offscreen platform.
#define BRINDLE_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        TestEnvironment::isolate();                                                                                    \
        QGuiApplication app(argc, argv);                                                                               \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
