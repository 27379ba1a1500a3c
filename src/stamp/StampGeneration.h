#pragma once

#include "model/DecodedTemplate.h"
#include "stamp/StampFiles.h"
#include "util/Result.h"

#include <QString>

// The one-page stamp documents made from a template before a job stamps
// anything: the text stamp and the picture stamp.
namespace StampGeneration {

// Loads the record (placeholders expanded, so the date is the job's date),
// removes both stamp documents of files, then writes the text stamp when the
// text is not empty and the picture stamp when the picture file exists.
// Answers the loaded values, the job's own copy that compositing reads, or
// why a stamp document that was due could not be made.
Result<DecodedTemplate> GeneratePDFWatermark(const QString &recordPath, const StampFiles &files);

// The messages of a failure also go to standard error.
Done CreateTextStamp(const DecodedTemplate &stamp, const QString &path);
Done CreateImageStamp(const DecodedTemplate &stamp, const QString &path);

} // namespace StampGeneration
