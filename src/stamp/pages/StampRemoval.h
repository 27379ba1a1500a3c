#pragma once

#include "util/Result.h"

#include <QString>

// Taking Brindle's stamps out of a stamped file again: what was drawn in its
// watermark layer, the stamp forms and layer entries of the pages'
// resources, and the layer itself. Nothing else changes: the page content
// around the stamps, bookmarks, links, forms and metadata stay. Stamps made
// before stamps went into the layer are not recognised.
namespace StampRemoval {

struct Removed
{
    int pages = 0;  // pages whose stamps were removed
    int groups = 0; // layers taken out of the catalog
    bool any() const { return pages > 0 || groups > 0; }
};

// Reads input and, when it holds anything of Brindle's, writes the file
// without it to output, atomically (input is never changed). Answers what
// was removed; nothing is written when there was nothing to remove. A file
// with a fixed stamp (drawn into the page, not in the layer) fails: what
// would be written would still carry it. A protected input opens with
// password (it fails as PasswordNeeded without the right one); the output
// keeps its encryption.
Result<Removed> removeStamps(const QString &input, const QString &output, const QByteArray &password = {});

} // namespace StampRemoval
