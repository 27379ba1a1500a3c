#include "util/ScratchFile.h"

#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ScratchFile {

Done write(const QString &path, QByteArrayView bytes)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    const auto refuse = [&file](const QString &reason) {
        file.remove();
        return failure(Failure::Kind::Unwritable, reason);
    };
    if (!file.open())
        return refuse(file.errorString());
    // A write that stops short is tried again for the rest, which then
    // fails with the system's reason.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 step = file.write(bytes.data() + written, bytes.size() - written);
        if (step <= 0)
            return refuse(file.errorString());
        written += step;
    }
    if (!file.flush())
        return refuse(file.errorString());
    file.close();
    // rename(2) replaces the target in one step; QFile::rename refuses an
    // existing one.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
    return {};
}

} // namespace ScratchFile
