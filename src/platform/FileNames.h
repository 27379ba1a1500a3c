#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// File names as the file system holds them (bytes) and as Brindle carries
// them (QStrings, which Qt encodes as UTF-8 again to open a file). A name
// that is not valid UTF-8 (a Latin-1 "résumé.pdf") does not survive that
// trip: its QString names no file. Such names are shown readably and told
// apart, so that a file named so is failed with a reason, never skipped or
// opened as "no such file".
namespace FileNames {

// Whether the QString Qt makes of name gives back the same bytes.
bool isCarriedThrough(const QByteArray &name);

// name as a QString: as Qt decodes it where it is carried through;
// otherwise with each byte that is no part of valid UTF-8 written as \xHH
// (a form a shell takes back in $'...' and that tells two such names
// apart, where a replacement character would not), and its parts that are
// not carried through remembered for isMisnamed().
QString readable(const QByteArray &name);

// Whether a part of path is a name readable() was given that is not
// carried through: no file opens by this path.
bool isMisnamed(const QString &path);

struct Entry
{
    QString name; // as readable() makes it
    bool isFolder = false;
};

// The files and folders in folder (through symbolic links; not those whose
// names start with a dot, nor broken links, devices or pipes), read as the
// bytes the file system holds, so that no name is left out; unsorted.
QList<Entry> entries(const QString &folder);

} // namespace FileNames
