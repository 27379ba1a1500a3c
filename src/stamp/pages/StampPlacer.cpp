/*
 * Turns the position settings of a template into PDF matrices and writes the operators that draw
 * the stamp form with them. placements() gives one matrix for a picture or a single text and one
 * per tile for a cover text. stampContent() and showsInside() are static and take such a list, so
 * what is drawn and what is tested agree as long as both get the same one.
 */
#include "stamp/pages/StampPlacer.h"

#include "model/PlacementRules.h"
#include "stamp/base/PdfMatrix.h"
#include "stamp/base/WatermarkLayer.h"

#include <algorithm>
#include <cmath>

namespace {

// The transform as a "cm" operator.
std::string pdfMatrix(const QPDFMatrix &m)
{
    return m.unparse() + " cm\n";
}

QPDFMatrix matrixOf(const Placement::Turn &turn)
{
    return QPDFMatrix(turn.a, turn.b, turn.c, turn.d, turn.e, turn.f);
}

} // namespace

std::vector<QPDFMatrix> StampPlacer::placements(const QRectF &frame, QSizeF stampSize, QSizeF textBox,
                                                QPointF textOrigin) const
{
    const QSizeF size = frame.size();
    const QPointF corner = frame.topLeft();
    if (stampType != StampType::Text) {
        const StampPosition &position = stamp.picture().position;
        // The picture's size is cut to whole units before it is anchored: 200.7 by 99.9 counts as
        // 200 by 99.
        const auto anchor =
            Placement::pictureAnchor(position.location, size, int(std::trunc(stampSize.width())),
                                     int(std::trunc(stampSize.height())), position.offsetH, position.offsetV);
        return {matrixOf(Placement::turnAt(corner + anchor.value_or(Placement::unplacedCorner), position.rotation))};
    }
    const StampPosition &position = stamp.textPosition();
    const int degrees = position.rotation;
    if (!coverImage) {
        const auto anchor = Placement::textAnchor(position.location, size, textBox, position.offsetH, position.offsetV);
        // A location that yields no anchor falls back to unplacedCorner, so there is still one
        // matrix to draw with.
        return {matrixOf(Placement::turnAt(corner + anchor.value_or(Placement::unplacedCorner), degrees, textOrigin))};
    }
    std::vector<QPDFMatrix> tiled;
    const Placement::Tiles tiles = Placement::coverTiles(size, textBox);
    // With steps of 100 and 50, the tile at row 1, column 2 lies at the corner plus (200, 50).
    for (int row = 0; row < tiles.rows; ++row)
        for (int col = 0; col < tiles.cols; ++col)
            tiled.push_back(matrixOf(
                Placement::turnAt(corner + QPointF(col * tiles.colStep, row * tiles.rowStep), degrees, textOrigin)));
    return tiled;
}

std::string StampPlacer::stampContent(const std::vector<QPDFMatrix> &placements, const std::string &name,
                                      const std::string &layer)
{
    std::string draw;
    // Each copy has a q/Q pair of its own; without it the next "cm" would multiply onto the last
    // one.
    for (const QPDFMatrix &placement : placements)
        draw += "q\n" + pdfMatrix(placement) + name + " Do\nQ\n";
    // Marked as an artifact so tagged documents stay valid; a removable
    // stamp in its layer.
    const std::string artifact = "/Artifact <</Type /Pagination /Subtype /Watermark>> BDC\n" + draw + "EMC\n";
    if (layer.empty())
        return "q\n" + artifact + "Q\n";
    return "q\n" + WatermarkLayer::beginContent(layer) + artifact + WatermarkLayer::endContent() + "Q\n";
}

bool StampPlacer::showsInside(const QRectF &frame, const std::vector<QPDFMatrix> &placements, QPDFObjectHandle form)
{
    QPDFObjectHandle dict = form.getDict();
    // Without a usable box the form cannot be ruled out, so it counts as showing.
    if (!dict.getKey("/BBox").isRectangle())
        return true;
    const QPDFObjectHandle::Rectangle box = dict.getKey("/BBox").getArrayAsRectangle();
    const QRectF drawn = QRectF(QPointF(box.llx, box.lly), QPointF(box.urx, box.ury)).normalized();
    QPDFMatrix matrix;
    if (dict.getKey("/Matrix").isMatrix())
        matrix = QPDFMatrix(dict.getKey("/Matrix").getArrayAsMatrix());
    // The form's own matrix applies first, then the placement, as a viewer does on "Do". An empty
    // list of placements shows nothing.
    return std::any_of(placements.begin(), placements.end(), [&](const QPDFMatrix &placement) {
        return PdfMatrix::mapRect(PdfMatrix::then(matrix, placement), drawn).intersects(frame);
    });
}
