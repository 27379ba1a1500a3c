#pragma once

#include "model/TemplateValues.h"

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// The template drawn onto a page picture, for the editor's live preview and
// the result preview. Places text and picture by the same formulas, and
// draws the text with the same code, as the PDF output.
namespace WatermarkRenderer {

// A copy of background with the template drawn on it; background itself is
// never changed. One unit is one pixel of the background.
QImage compose(const QImage &background, const TemplateValues &values);

// Where file mode writes the preview: ".corvane_preview.jpg" in the
// process's private temporary folder.
QString previewFilePath();

} // namespace WatermarkRenderer

// Loads the record afresh (it becomes the current template values), composes
// it onto background and then, with bForView, draws the result scaled into
// inRect of destination (both directions independently), or with forPreview
// writes it as the preview JPEG. Answers the composed picture.
QImage DrawWatermark(const QImage &background, bool bForView, const QRectF &inRect, bool forPreview,
                     const QString &srcFilePathName, const QString &tempConfFile, QPainter *destination = nullptr);
