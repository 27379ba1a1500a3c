#pragma once

#include "model/TemplateValues.h"

#include <QString>

// Writing the watermarked copy of one PDF file: every page of the source,
// upright, with the stamp document drawn on the pages of the page range.
enum STAMP_TYPE : int { STAMP_TEXT = 0, STAMP_IMAGE = 1 };

struct CompositeResult
{
    // 1 when a path is unusable, otherwise 0 (also on failure, as before).
    int code = 0;
    // Why no output was written; empty when the output was written.
    QString failure;
    bool written() const { return code == 0 && failure.isEmpty(); }
};

// Stamps input into output (written atomically; the source is never
// changed). Messages go to standard error as well.
CompositeResult MyCreateStamp(const QString &input, const QString &output, const QString &stampPath, int stampType,
                              const TemplateValues &values, int pageRange);
