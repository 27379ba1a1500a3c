#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The file of --password-file: its first line (without its line end and a
// leading byte order mark) is the password every protected source is opened
// with; the rest is ignored. A password never goes on the command line,
// where other users see it; it may come through a pipe ("<(command)",
// /dev/stdin), and a file that others than its owner can read is warned of.
namespace PasswordFile {

// The password, or why the file gives none: it cannot be read, is neither a
// regular file nor a pipe, or its first line is empty.
Result<QByteArray> read(const QString &path);

// The option --password-file given with values (one a time it was given):
// the password of its one file into password; answers why it is refused,
// empty when taken.
QString take(const QStringList &values, std::optional<QByteArray> &password);

} // namespace PasswordFile
