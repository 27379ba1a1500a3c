#pragma once

#include "platform/Translations.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

// Points HOME, XDG_CONFIG_HOME, XDG_DOCUMENTS_DIR, XDG_CACHE_HOME, XDG_STATE_HOME and TMPDIR of this test
// process at a fresh temporary folder, before anything reads them. The desktop's session bus is left
// behind, so that no test shows a notification or a file manager on it; a test that runs on a bus of
// its own is told so by BRINDLE_TEST_SESSION_BUS=own.
namespace TestEnvironment {

void isolate();
QString home();
QString documents();
// The folder of sample PDFs, or empty when this checkout has none.
QString samplesFolder();
// Continuous integration (CI=true) has the samples: there, a missing folder
// is a failure, not a reason to skip.
bool samplesRequired();

struct CliResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
// Runs brindle-cli with the test's environment, input on its standard input.
CliResult runCli(const QStringList &arguments, int timeoutMs = 300000, const QByteArray &input = {});
// The same with arguments as bytes, as a shell passes them (file names that
// are not UTF-8).
CliResult runCliWithBytes(const QList<QByteArray> &arguments, int timeoutMs = 300000);

// Runs command with every file this process writes limited to limit bytes:
// a write beyond fails with EFBIG, as on a full disk, for root too, whom
// permissions would not stop.
template <typename Command> auto withFileSizeLimit(rlim_t limit, Command command)
{
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = limit;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    auto result = command();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return result;
}

} // namespace TestEnvironment

// QTEST_MAIN with an isolated environment, the offscreen platform and the
// translations the programs load (English counts in their plural forms).
#define BRINDLE_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        TestEnvironment::isolate();                                                                                    \
        QGuiApplication app(argc, argv);                                                                               \
        Translations::install();                                                                                       \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

// Skips the running test when the checkout has no sample PDFs, or fails it
// where they are required.
#define BRINDLE_REQUIRE_SAMPLES()                                                                                      \
    do {                                                                                                               \
        if (TestEnvironment::samplesFolder().isEmpty()) {                                                              \
            if (TestEnvironment::samplesRequired())                                                                    \
                QFAIL("no sample PDFs in " BRINDLE_SAMPLES_DIR ", which CI=true requires");                            \
            QSKIP("no sample PDFs in this checkout");                                                                  \
        }                                                                                                              \
    } while (false)
