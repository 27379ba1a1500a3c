#pragma once

#include <QString>

// The data folder "Brindle" in the Documents folder, brought over from the
// home folder where earlier versions kept it.
namespace DataFolder {

// "%1/Brindle" in the home folder.
QString earlierVersionPath();

// Copies the earlier folder when there is no data folder yet, then creates
// the data folder when it is still missing. Failures are logged, never fatal.
void prepare();

// Creates path with its missing parents. Empty on success, else the
// system's description of what went wrong.
QString createFolder(const QString &path);

} // namespace DataFolder
