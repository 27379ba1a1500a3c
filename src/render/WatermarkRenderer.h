#pragma once

#include "model/DecodedTemplate.h"

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// The template drawn onto a page picture, for the editor's live preview and
// the result preview. Places text and picture by the same formulas, and
// draws the text with the same code, as the PDF output.
namespace WatermarkRenderer {

// A copy of background with the template drawn on it; background itself is
// never changed. One point is one pixel of the background, or as many as its
// devicePixelRatio says; the copy has a ratio of 1. The picture comes
// from PictureCache: decoded again only when its file has changed. A text
// that names the page or the file shows them as on page; a stamp behind the
// content is drawn on white paper with the page multiplied over it, so white
// shows the stamp and ink covers it, as the output shows on white pages. A
// picture that cannot be drawn is left out, and why goes to pictureProblem.
QImage compose(const QImage &background, const DecodedTemplate &stamp,
               const TextPlaceholders::PageContext &page = TextPlaceholders::samplePage(),
               QString *pictureProblem = nullptr);

// Where file mode writes the preview: ".corvane_preview.jpg" in the
// process's private temporary folder; empty when there is none.
QString previewFilePath();

// A line for the previews, which show the stamp as it prints and as it
// shows on screen at once: a removable stamp printed only or shown on screen
// only says so. Empty for any other, and for a fixed stamp, which does not
// go into the layer and so ignores its usage.
QString layerNote(const DecodedTemplate &stamp);

// The line for the previews when the picture cannot be drawn, saying why;
// empty for no problem.
QString pictureNote(const QString &problem);

} // namespace WatermarkRenderer

struct DrawnWatermark
{
    QImage picture;        // the composed picture
    TemplateValues loaded; // the record as read, for the current template values
    QString layerNote;     // WatermarkRenderer::layerNote of the record read
    QString pictureNote;   // WatermarkRenderer::pictureNote of the drawing

    // The lines the previews write under the page: the picture's, then the
    // layer's.
    QString note() const;
};

// Loads the record afresh, composes it onto background as page pageNumber
// of sourcePath (of the editor's sample without one) and then, with
// intoView, draws the result scaled into inRect of destination (both
// directions independently), or with forPreview writes it as the preview
// JPEG. Answers the composed picture and the values read, which the owner of
// the current template values takes over. A protected source is counted
// with password.
DrawnWatermark drawWatermark(const QImage &background, bool intoView, const QRectF &inRect, bool forPreview,
                             const QString &sourcePath, const QString &recordPath, QPainter *destination = nullptr,
                             int pageNumber = 1, const QByteArray &password = {});
