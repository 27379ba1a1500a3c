#pragma once

#include "model/TemplateValues.h"

#include <QString>

// Stamps one source file as a batch job does: normalise a turned source,
// then the text stamp, the picture stamp, or both through the intermediate
// file (picture over text). The stamp documents must have been generated.
struct FileStampResult
{
    bool written = false; // an output file was written
    QString failure;      // why not, when a stamp was due; empty otherwise
};

struct StampPlan
{
    bool hasText = false;
    bool hasPicture = false;
};

FileStampResult stampFile(const QString &source, const QString &output, const TemplateValues &values,
                          const StampPlan &plan, int pageRange);
