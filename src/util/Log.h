#pragma once

#include <QString>

// The application log in the data folder (DataPaths::logFile()).
namespace Log {

// The log file never grows past this size: a record that would take it
// further first moves the file to DataPaths::olderLogFile(), replacing the
// generation before it, and starts a new one.
inline constexpr qint64 rotationSize = 1024 * 1024;

// Appends "[HH:MM:SS ZONE] message\n" to the log file. Safe from any thread;
// a log that cannot be opened or created loses the record silently.
void write(const QString &message);

} // namespace Log
