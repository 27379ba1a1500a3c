#pragma once

#include "model/DecodedTemplate.h"
#include "model/PageSelection.h"
#include "stamp/document/PageTextStamps.h"
#include "stamp/output/IncrementalUpdate.h"
#include "stamp/output/StampVerification.h"
#include "stamp/pages/ContentWrapping.h"
#include "stamp/pages/PageCompositing.h"
#include "stamp/pages/StampPlacer.h"
#include "stamp/source/PageBalance.h"
#include "util/Result.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <string>
#include <tuple>
#include <vector>

class QPDF;
class QPDFAcroFormDocumentHelper;
class SourcePdf;

// The stamping of one source document's pages, in phases over the state
// the pages share: prepare() reads the pages and makes the stamp, each
// stampPage() stamps one page, finish() sets what the document needs once
// its pages are stamped. What it made is then written by OutputCommit,
// from document(), updateToWrite() and stampsToVerify(). The phases throw
// what qpdf throws.
class PageStamper
{
public:
    // stampDocument is where the stamp is copied from; null when the stamps
    // are made per page (a text that names the page or the file, named
    // fileName). Both documents are read until the output is written.
    PageStamper(SourcePdf &source, SourcePdf *stampDocument, StampType stampType, const DecodedTemplate &stamp,
                const StampOptions &options, const QString &fileName);
    ~PageStamper();

    // The pages, checked, and the stamp for those of pageRange.
    Done prepare(const PageSelection &pageRange);
    size_t pageCount() const { return m_pages.size(); }
    void stampPage(size_t index);
    Done finish();

    QPDF &document() { return m_pdf; }
    // The update the output is written as, or null where it is written whole.
    const IncrementalUpdate *updateToWrite() const;
    // What the output must draw: this stamping's stamps and the earlier ones
    // it wrapped.
    std::vector<StampVerification::PageStamp> stampsToVerify() const;
    // What the user should know of the copy, a line each.
    QString warnings(bool writtenAsUpdate) const;

private:
    // What one page's stamp is drawn with.
    struct PageStampParts
    {
        QPDFObjectHandle form;
        QSizeF textBox;
        QPointF textOrigin;
        std::string name;
        std::string layerName;
    };
    // Pages of one frame get the same drawing: it is made once per frame
    // (writing its numbers is most of the work of a light page).
    using DrawingKey = std::tuple<qreal, qreal, qreal, qreal, qreal, qreal, qreal, qreal, std::string, std::string>;
    struct Drawing
    {
        std::vector<QPDFMatrix> placements;
        std::string content;
    };

    Done readPages();
    Done makeStamp();
    qint64 repairedLength() const;
    void markChanged(QPDFObjectHandle object);
    PageStampParts partsFor(size_t index, bool stamped);
    void wrapContent(size_t index, const PageBalance &balance, bool turned, const PageStampParts &parts);
    const std::string &drawingFor(size_t index, const PageStampParts &parts);

    QPDF &m_pdf;
    SourcePdf *const m_stampDocument;
    const StampType m_stampType;
    const DecodedTemplate &m_stamp;
    const StampOptions &m_options;
    const QString m_fileName;
    const StampPlacer m_placer;
    const bool m_isSigned;
    IncrementalUpdate m_update;
    bool m_rewriteWhole;

    std::vector<QPDFPageObjectHelper> m_pages;
    StreamPool m_streams;
    std::vector<bool> m_inRange;
    std::vector<bool> m_coveredPages;
    bool m_xfa = false;
    QRectF m_stampBox;
    QPDFObjectHandle m_form;
    // The per-page stamps' data is read from their own document until the output is written.
    std::optional<PageTextStamps> m_pageStamps;
    QPDFObjectHandle m_layer;
    bool m_behind = false;
    QPointF m_textOrigin;
    std::unique_ptr<QPDFAcroFormDocumentHelper> m_forms;
    std::vector<PageBalance> m_balances;
    std::map<DrawingKey, Drawing> m_drawings;
    std::map<QPDFObjGen, StampVerification::StampContent> m_formContents;
    std::vector<bool> m_offPage;
    std::vector<StampVerification::PageStamp> m_expected;
};
