#include "util/AtomicFile.h"

#include <QSaveFile>

namespace AtomicFile {

Done write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(Failure::Kind::Unwritable, file.errorString());
    // A write that stops short is tried again for the rest, which then
    // fails with the system's reason.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return failure(Failure::Kind::Unwritable, reason);
        }
        written += step;
    }
    if (!file.commit())
        return failure(Failure::Kind::Unwritable, file.errorString());
    return {};
}

} // namespace AtomicFile
