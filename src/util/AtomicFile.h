#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// A whole file written through a temporary file in the same folder that takes
// the target's place only when every byte is on disk. On failure the old
// file, if any, is kept and the reason is the system's. A short write (a full
// disk, a file size limit) counts as a failure: a buffered write would report
// it nowhere and put the truncated file in place. A replaced file keeps
// its mode.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &path);
    // An uncommitted file is thrown away.
    ~AtomicFile();

    Done open();
    Done append(QByteArrayView bytes);
    // Puts the file in place; after a failed append it fails with that reason.
    Done commit();
    // The open temporary file, to read back what was appended: by position
    // only, as its offset is where the next append goes.
    int descriptor() const { return m_file.handle(); }
    // Why the file failed; empty while it has not.
    const QString &error() const { return m_failure; }

    // Replaces path with bytes.
    static Done write(const QString &path, QByteArrayView bytes);

private:
    Done fail(const QString &reason);

    QSaveFile m_file;
    QString m_failure;
};
