#pragma once

#include <QString>

// The resource folder share/brindle/ beside the program's bin/ folder.
namespace ResourcePaths {

QString resourceFolder();
// "%1/%2" in the resource folder.
QString resource(const QString &fileName);

} // namespace ResourcePaths
