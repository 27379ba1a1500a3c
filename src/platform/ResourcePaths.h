#pragma once

#include <QString>

// The resource folder share/brindle/ beside the program's bin/ folder.
namespace ResourcePaths {

QString resourceFolder();
// "%1/%2" in the resource folder.
QString resource(const QString &fileName);

// The folder lib/brindle/ beside bin/, of the modules loaded when needed.
QString moduleFolder();
// The module called name there ("%1/lib%2.so").
QString module(const QString &name);

// The internal program called name, in the folder beside bin/ of the
// programs that only Brindle's own programs run.
QString internalProgram(const QString &name);

} // namespace ResourcePaths
