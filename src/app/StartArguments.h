#pragma once

#include <QStringList>
#include <optional>

// brindle's own arguments: --help and --version, answered before the
// application starts (so with no display, and never handed to a running
// copy), and the files to list.
namespace StartArguments {

// The exit code once --help or --version (before any "--") is answered;
// nothing for other arguments.
std::optional<int> answerUsage(int argc, char *argv[]);

// The absolute paths of the files among arguments (the application's,
// Qt's own options taken out, the program first); nothing, after saying
// why on standard error, for an unknown option. After "--" every argument
// is a file.
std::optional<QStringList> files(const QStringList &arguments);

} // namespace StartArguments
