#pragma once

#include "model/BatesNumbering.h"
#include "model/DecodedTemplate.h"
#include "util/Result.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <qpdf/QPDFObjectHandle.hh>
#include <vector>

class QPDF;
struct StampDocument;

// The text stamps of a template whose text names the page or the file, for
// one file: one stamp per distinct text among the pages that get a stamp,
// made when the file is stamped. Each glyph the texts use is drawn once per
// drawing pass (shadow and shape of the fill and of the outline); a text's
// stamp places those drawings where the line's layout puts its glyphs, every
// glyph's shadow before any glyph's shape as the whole line is drawn. So a
// long file costs a few drawings and one small placement list per page.
class PageTextStamps
{
public:
    // Makes the stamps for the pages of target whose flag in wanted is set
    // and enters them into target as form XObjects; drawing, so called
    // through StampDrawing::pageTextStamps where the drawing is not linked. fileName is the source's
    // name, without its folder; the wanted pages take the Bates numbers of
    // bates in turn, the first wanted page its start.
    static Result<PageTextStamps> make(const DecodedTemplate &stamp, const QString &fileName,
                                       const std::vector<bool> &wanted, QPDF &target, const BatesNumbering &bates = {});

    // The stamp of a wanted page, the box of its text and where that box
    // lies in the stamp (StampGeneration::textOriginInStamp).
    QPDFObjectHandle form(size_t pageIndex) const;
    QSizeF textBox(size_t pageIndex) const;
    QPointF textOrigin(size_t pageIndex) const;

private:
    // The glyph drawings in target read their data from here until target
    // is written.
    std::shared_ptr<StampDocument> m_document;
    std::vector<QPDFObjectHandle> m_forms;
    std::vector<QSizeF> m_boxes;
    std::vector<QPointF> m_origins;
    std::vector<int> m_stampOfPage; // -1 for a page without stamp
};
