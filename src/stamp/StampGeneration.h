#pragma once

#include "model/TemplateValues.h"

#include <QPointF>
#include <QString>

// The one-page stamp documents made from a template before a job stamps
// anything: the text stamp and the picture stamp.
namespace StampGeneration {

// Loads the record (placeholders expanded, so the date is the job's date),
// removes both stamp documents, then writes the text stamp when the text is
// not empty and the picture stamp when the picture file exists. Answers the
// loaded values: the job's own copy, which compositing reads.
TemplateValues GeneratePDFWatermark(const QString &recordPath);

// 0 written, 1 the path is unusable, -1 the document could not be created.
// Failures are reported on standard error.
int CreateTextStamp(const TemplateValues &values, const QString &path);
int CreateImageStamp(const TemplateValues &values, const QString &path);

// Where the lower left corner of the text's box lies in the text stamp: a
// shadow thrown left or down gets room inside the page.
QPointF textOriginInStamp(const TemplateValues &values);

bool hasText(const TemplateValues &values);
bool hasPicture(const TemplateValues &values);

} // namespace StampGeneration
