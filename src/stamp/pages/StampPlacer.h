#pragma once

#include "model/DecodedTemplate.h"
#include "stamp/pages/PageCompositing.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <vector>

// Where the stamp form goes on a page, and the content that draws it there.
struct StampPlacer
{
    StampType stampType;
    const DecodedTemplate &stamp;
    bool coverImage;

    // The marked-content sections the drawing opens around the stamp: its
    // artifact, and the layer of a removable stamp.
    static int sectionsAround(const std::string &layer) { return layer.empty() ? 1 : 2; }

    // Where the stamp form is drawn, whose text has the box textBox, on a
    // page with the given frame (a PDF rectangle: its top left is the lower
    // left corner): a transform for each copy (the tiles of a cover image).
    // The text's box starts at textOrigin inside the stamp, which leaves room
    // around it for what the drawing covers; the box, not the stamp page, is
    // placed and turned, exactly as the preview draws it.
    std::vector<QPDFMatrix> placements(const QRectF &frame, QSizeF stampSize, QSizeF textBox, QPointF textOrigin) const;

    // The content that draws the stamp form named name at placements, in the
    // layer named layer.
    static std::string stampContent(const std::vector<QPDFMatrix> &placements, const std::string &name,
                                    const std::string &layer);

    // Some copy of form, drawn at placements, can show inside frame: nothing
    // outside the form's box is drawn.
    static bool showsInside(const QRectF &frame, const std::vector<QPDFMatrix> &placements, QPDFObjectHandle form);
};
