#pragma once

#include <QString>

// Where the user's data lives: the Documents folder, Brindle's data folder
// in it and the log file there; and the two path tests every layer uses.
namespace DataPaths {

QString documentsFolder();
// "%1/Brindle" inside the Documents folder.
QString dataFolder();
QString applicationName();
// "%1/%2.log": the data folder and the application name, fixed at first use.
QString logFile();
// The log's one older generation, logFile() with ".1" appended.
QString olderLogFile();
// "%1/Brindle" in the XDG state folder ($XDG_STATE_HOME, ~/.local/state
// when unset or relative): what the program remembers that is no document.
QString stateFolder();
// "%1/Brindle" in the XDG cache folder ($XDG_CACHE_HOME, ~/.cache when
// unset or relative): what the program can make again and keeps only to save
// the time.
QString cacheFolder();

// Something exists at path (a file, a folder or anything else).
bool exists(const QString &path);
bool isFolder(const QString &path);

} // namespace DataPaths
