/*
 * Gets a password from the first line of a file and stores it for the option that named the file.
 * take checks the option's values and calls read, whose failure reason it passes on as the
 * refusal.
 */
#include "cli/PasswordFile.h"

#include "util/RegularFile.h"

#include <QCoreApplication>

namespace PasswordFile {

Result<QByteArray> read(const QString &path)
{
    // A password file is short; anything longer is not one.
    constexpr qint64 maximumSize = 64 * 1024;
    const Result<QByteArray> bytes = RegularFile::read(path, maximumSize);
    if (!bytes)
        return failure(Failure::Kind::BadArgument,
                       QCoreApplication::translate("brindle-cli", "cannot read the password file %1: %2")
                           .arg(path, bytes.reason()));
    // A file without a newline is all password. "abc\r\nmore" gives "abc": one carriage return is
    // dropped, while spaces are kept as part of the password.
    const qsizetype lineEnd = bytes->indexOf('\n');
    QByteArray password = lineEnd < 0 ? *bytes : bytes->left(lineEnd);
    if (password.endsWith('\r'))
        password.chop(1);
    if (password.isEmpty())
        return failure(Failure::Kind::BadArgument,
                       QCoreApplication::translate("brindle-cli", "the password file %1 holds no password on its "
                                                                  "first line")
                           .arg(path));
    return password;
}

QString take(const QStringList &values, std::optional<QByteArray> &password)
{
    // Giving the option twice is refused too, rather than letting one file win.
    if (values.size() != 1 || values.first().isEmpty())
        return QCoreApplication::translate("brindle-cli", "--password-file needs one file");
    const Result<QByteArray> read = PasswordFile::read(values.first());
    if (!read)
        return read.reason();
    // Set only on success; a refusal leaves the caller's value as it was.
    password = *read;
    return {};
}

} // namespace PasswordFile
