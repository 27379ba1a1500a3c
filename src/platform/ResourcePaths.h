#pragma once

#include <QString>

// The folders of the installation (build and install tree alike) below the
// prefix that holds the running program: bin/ for the window, brindle-cli
// and the tests, libexec/brindle/ for the stamp program.
namespace ResourcePaths {

// share/brindle/ (or BRINDLE_RESOURCE_DIR when set).
QString resourceFolder();
// "%1/%2" in the resource folder.
QString resource(const QString &fileName);

// lib/brindle/, the modules loaded when needed.
QString moduleFolder();
// The module called name there ("%1/lib%2.so").
QString module(const QString &name);

// The internal program called name, in the folder beside bin/ of the
// programs that only Brindle's own programs run.
QString internalProgram(const QString &name);

} // namespace ResourcePaths
