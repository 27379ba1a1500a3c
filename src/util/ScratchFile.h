#pragma once

#include "util/Result.h"

#include <QByteArrayView>
#include <QString>

// A file that may be lost in a crash but must never be read half-written: a
// job's stamp documents in its private folder, an entry of a cache. It is
// written whole into a temporary file beside the target and renamed over it,
// without the sync that a user's file gets (AtomicFile): nothing is lost
// with it that cannot be made again.
namespace ScratchFile {

// Replaces path with bytes; on failure nothing of them is left.
Done write(const QString &path, QByteArrayView bytes);

} // namespace ScratchFile
