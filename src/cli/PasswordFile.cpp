/*
 * Takes the first line of a password file as the password for protected sources. take serves an
 * option's row: it checks that one file was named, calls read, and turns a failure into the
 * refusal text that parseOptions hands back.
 */
#include "cli/PasswordFile.h"

#include "cli/CommandLine.h"
#include "util/RegularFile.h"

#include <QCoreApplication>

namespace PasswordFile {

Result<QByteArray> read(const QString &path)
{
    // A password file is short; anything longer is not one.
    constexpr qint64 maximumSize = 64 * 1024;
    const Result<RegularFile::Contents> read = RegularFile::readFileOrPipe(path, maximumSize);
    if (!read)
        return failure(Failure::Kind::BadArgument,
                       QCoreApplication::translate("brindle-cli", "cannot read the password file %1: %2")
                           .arg(path, read.reason()));
    // An editor may begin the file with a byte order mark, which is no part of the password.
    QByteArrayView bytes(read->bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Without a line feed indexOf gives -1 and the whole file is the line. For "abc\r\ndef"
    // lineEnd is 4, the line "abc\r" and the password "abc"; spaces would stay part of it.
    const qsizetype lineEnd = bytes.indexOf('\n');
    QByteArray password = (lineEnd < 0 ? bytes : bytes.first(lineEnd)).toByteArray();
    if (password.endsWith('\r'))
        password.chop(1);
    // A blank first line is refused even when later lines hold text.
    if (password.isEmpty())
        return failure(Failure::Kind::BadArgument,
                       QCoreApplication::translate("brindle-cli", "the password file %1 holds no password on its "
                                                                  "first line")
                           .arg(path));
    if (read->readableByOthers)
        printWarning(QCoreApplication::translate("brindle-cli", "the password file %1 can be read by other users; "
                                                                "make it private with chmod 600")
                         .arg(path));
    return password;
}

QString take(const QStringList &values, std::optional<QByteArray> &password)
{
    if (values.size() != 1 || values.first().isEmpty())
        return QCoreApplication::translate("brindle-cli", "--password-file needs one file");
    // The qualified name is needed: the local variable read already hides the function in its own
    // initialiser.
    const Result<QByteArray> read = PasswordFile::read(values.first());
    if (!read)
        return read.reason();
    password = *read;
    return {};
}

} // namespace PasswordFile
