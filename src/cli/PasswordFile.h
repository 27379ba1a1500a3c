#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The file of --password-file: its first line (without its line end) is the
// password every protected source is opened with; the rest is not read. A
// password never goes on the command line, where other users see it.
namespace PasswordFile {

// The password, or why the file gives none: it cannot be read, is no
// regular file, or its first line is empty.
Result<QByteArray> read(const QString &path);

// The option --password-file given with values (one a time it was given):
// the password of its one file into password; answers why it is refused,
// empty when taken.
QString take(const QStringList &values, std::optional<QByteArray> &password);

} // namespace PasswordFile
