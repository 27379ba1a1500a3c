#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where the files of stamp and unstamp come from besides the arguments.
struct SourceSelection
{
    // Lists of paths, one a line ("-" for standard input).
    QStringList listFiles;
    // The lists part their paths by NUL characters, not lines.
    bool nullSeparated = false;
    // A folder given stands for the .pdf files in it and its subfolders.
    bool recursive = false;
};

namespace SourceFiles {

// Why a file whose name is not carried through (FileNames::isMisnamed)
// fails.
QString misnamedReason();

// The files named by the arguments, then those of the lists, with
// recursive each folder replaced by its .pdf files in name order (without,
// a folder stays, for the command to refuse); nothing, with the reason in
// error, for a list that cannot be read.
std::optional<QStringList> gather(const QStringList &arguments, const SourceSelection &selection, QString *error);

} // namespace SourceFiles
