#pragma once

#include "model/PageSelection.h"
#include "stamp/FileStamper.h"
#include "stamp/document/StampFiles.h"
#include "stamp/document/StampGeneration.h"

#include <QString>

// Stamps a file as a batch job does: the record loaded, its stamp
// documents made in a job's own scratch folder, the file stamped;
// replacing takes Brindle's earlier stamps out first.
namespace JobStamping {

inline Done stamp(const QString &record, const QString &source, const QString &output,
                  const PageSelection &pages = Placement::PageRange::All, bool replace = false,
                  const StampOptions &options = {})
{
    const Result<StampFiles> files = StampFiles::create();
    if (!files)
        return files.failure();
    const Result<DecodedTemplate> loaded = StampGeneration::makeStampDocuments(record, *files);
    if (!loaded)
        return loaded.failure();
    return (replace ? restampFile : stampFile)(source, output, *loaded, *files, pages, options);
}

} // namespace JobStamping
