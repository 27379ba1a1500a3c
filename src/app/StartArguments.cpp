/*
 * Reads the command line in two passes. answerUsage() works on the raw argv and needs no
 * application object; files() runs later on the list Qt has cleaned and turns the rest into paths.
 */
#include "app/StartArguments.h"

#include "usage/UsageTexts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <string_view>

namespace StartArguments {

std::optional<int> answerUsage(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // In "brindle -- --help" the last word is a file name, so the search ends here.
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h") {
            const std::string_view usage = UsageTexts::of("brindle");
            // Written by length, because a string_view need not end in a null character.
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            return 0;
        }
        if (argument == "--version") {
            std::fputs("brindle " BRINDLE_VERSION "\n", stdout);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<QStringList> files(const QStringList &arguments)
{
    QStringList files;
    bool optionsEnded = false;
    for (const QString &argument : arguments.mid(1)) {
        // Only the first "--" is dropped; a second one is taken as a file.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-")) {
            const QString message =
                QCoreApplication::translate("brindle", "unknown option %1 (see \"brindle --help\")").arg(argument);
            std::fprintf(stderr, "brindle: error: %s\n", message.toLocal8Bit().constData());
            return std::nullopt;
        } else {
            // A running copy may have another working folder, so relative paths would mislead it.
            // In /tmp, "a.pdf -- -b.pdf" gives /tmp/a.pdf and /tmp/-b.pdf.
            files.append(QFileInfo(argument).absoluteFilePath());
        }
    }
    return files;
}

} // namespace StartArguments
