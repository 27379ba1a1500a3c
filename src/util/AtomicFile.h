#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>

// Whole files written through a temporary file in the same folder that takes
// the target's place only when every byte is on disk.
namespace AtomicFile {

// Replaces path with bytes. On failure the old file, if any, is kept and the
// reason is the system's. A short write (a full disk, a file size limit)
// counts as a failure: a buffered write would report it nowhere and put the
// truncated file in place.
Done write(const QString &path, const QByteArray &bytes);

} // namespace AtomicFile
