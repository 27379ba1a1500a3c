#pragma once

#include <QByteArray>
#include <QString>

// What the installed fonts are, told without starting fontconfig: the
// identity of its configuration files, of every folder of fonts they name
// and of the fonts in them, so that a drawing kept from before (a cached stamp document) is
// only used while the same fonts would draw it again.
namespace FontsIdentity {

// Bytes that change when a configuration file, a font folder or a font
// file does.
QByteArray fingerprint();

// A file's path, size, modification time and inode, or that it is missing:
// what tells a file from one that took its place.
QByteArray fileIdentity(const QString &path);

} // namespace FontsIdentity
