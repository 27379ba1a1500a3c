#pragma once

#include <QString>

// One private folder per process (mode 0700) for the program's scratch files:
// stamp documents, the upright copy of a turned source, the intermediate file
// and the preview picture keep their names but never live in the shared /tmp.
// The folder is removed when the process ends.
namespace PrivateTempFolder {

// Empty when the folder cannot be created.
QString path();
// Why the folder could not be created.
QString errorString();
// "%1/%2" inside the private folder.
QString filePath(const QString &fileName);

} // namespace PrivateTempFolder
