#pragma once

#include <QString>

// A source whose first page is turned by 90, 180 or 270 degrees is rewritten
// upright into output. True when output was written and is to be stamped
// instead of the source. Stamping does not need it: compositing turns pages
// upright in the same pass.
bool writeUprightCopy(const QString &source, const QString &output);
