/*
 * Moves the process into a throwaway folder tree and starts Qt there. The first call of start() or
 * folder() creates the root, which both share; start() then points the environment at folders
 * below it before it constructs the application, since Qt reads the platform choice at that
 * moment. fail() ends the process from wherever a check does not hold.
 */
#include "FuzzEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace FuzzEnvironment {
namespace {

QTemporaryDir &root()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/brindle-fuzz-XXXXXX"));
    return dir;
}

} // namespace

void start()
{
    // Kept until exit and never destroyed: Qt's own statics may be gone by then.
    static QGuiApplication *app = nullptr;
    if (app)
        return;
    // Must come before TMPDIR is set below: the root is placed by QDir::tempPath(), which follows
    // that variable.
    const QString base = root().path();
    for (const char *sub :
         {"home", "home/.config", "home/.cache", "home/.local/share", "home/Documents", "runtime", "tmp"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(base + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", (base + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/home/.config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/home/.cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/home/.local/share")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (base + QStringLiteral("/home/Documents")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("TMPDIR", (base + QStringLiteral("/tmp")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt may take arguments out of argv; libFuzzer's own stay untouched.
    static int argc = 1;
    // QGuiApplication keeps referring to argc and argv, so both must live as long as it does.
    static char name[] = "brindle-fuzzer";
    static char *argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
}

QString folder()
{
    return root().path();
}

void fail(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    // abort() runs no static destructors, so the private folder stays on disk after a failed
    // check.
    std::abort();
}

} // namespace FuzzEnvironment
