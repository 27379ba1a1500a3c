#pragma once

#include <QString>

// The application log in the data folder (DataPaths::logFile()).
namespace Log {

// Appends "[HH:MM:SS ZONE] message\n" to the log file. Safe from any thread;
// a log that cannot be opened or created loses the record silently.
void write(const QString &message);

} // namespace Log
