#pragma once

#include <QString>

// One private folder per process (mode 0700) for the program's scratch files:
// stamp documents, the upright copy of a turned source, the intermediate file
// and the preview picture keep their names but never live in the shared /tmp.
// The folder is removed when the process ends, also when it is ended by
// SIGINT, SIGTERM or SIGHUP once guardAgainstTermination() has run.
namespace PrivateTempFolder {

// Empty when the folder cannot be created.
QString path();
// Why the folder could not be created.
QString errorString();
// "%1/%2" inside the private folder.
QString filePath(const QString &fileName);

// Call first thing in main, before any other thread starts: termination
// signals then remove the private folder before the process ends as the
// signal says, and folders left by processes of this user that no longer
// exist (killed outright, or crashed) are removed. A signal already blocked
// when it is called is left to the program, which takes it itself (see
// StopSignals) and ends normally, removing the folder on its way out.
void guardAgainstTermination();

// Removes the private folders in tempFolder of this user whose processes are
// gone; answers how many.
int removeAbandoned(const QString &tempFolder);

} // namespace PrivateTempFolder
