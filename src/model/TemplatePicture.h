#pragma once

#include "util/Result.h"

#include <QSize>
#include <QString>

// The picture a template names, checked as the job reads it. A template
// whose picture path is set but names no picture that reads whole cannot be
// drawn whole, and fails rather than stamping its text alone.
namespace TemplatePicture {

// The picture's natural size in pixels, the size a chosen picture gets, or
// "the picture PATH cannot be read"; cause, when given, then gets why in
// detail (that the file is missing, no picture, or ends early).
Result<QSize> naturalSize(const QString &path, QString *cause = nullptr);

} // namespace TemplatePicture
