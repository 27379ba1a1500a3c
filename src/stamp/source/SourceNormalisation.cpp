#include "stamp/source/SourceNormalisation.h"

#include "stamp/base/PageGeometry.h"
#include "stamp/base/PdfWriter.h"
#include "stamp/source/PageTree.h"
#include "stamp/source/SourcePdf.h"
#include "util/Diagnostics.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

bool writeUprightCopy(const QString &source, const QString &output)
{
    if (source.isEmpty()) {
        Diagnostics::report(QStringLiteral("Couldn't create URL for input file!"));
        return false;
    }
    // Not a PDF counts as not turned; compositing reports it.
    auto opened = SourcePdf::open(source);
    if (!opened || output.isEmpty())
        return false;
    QPDF *pdf = &(*opened)->pdf();
    try {
        PageTree::repair(*pdf, [](QPDFObjectHandle) {});
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
        if (pages.empty() || PageGeometry::pageRotation(pages.front()) == 0)
            return false;
        // Every turned page is drawn upright in place, annotations and form
        // fields with it; everything else in the document stays as it is.
        QPDFAcroFormDocumentHelper forms(*pdf);
        for (QPDFPageObjectHelper &page : pages)
            PageGeometry::turnUpright(page, forms);
        PdfWriter::setCreator(*pdf);
    } catch (const std::exception &) {
        return false;
    }
    return PdfWriter::writeAtomically(*pdf, output).ok();
}
