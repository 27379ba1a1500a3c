#pragma once

#include <QStringList>
#include <initializer_list>
#include <utility>

// The part of brindle-cli that runs a command, shared by its modules.
namespace CliModule {

struct Command
{
    const char *name;
    int (*run)(const QStringList &arguments);
    // True when the command will paint (text, thumbnails, pages) and so
    // needs a GUI application and the font database; the others run
    // without them.
    bool (*paints)(const QStringList &arguments);
};

// Sets up the application as the command needs it and runs the command
// named by argv[1] among commands.
int run(int argc, char *argv[], std::initializer_list<Command> commands);

} // namespace CliModule
