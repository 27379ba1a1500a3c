#include "stamp/SourceNormalisation.h"

#include "stamp/PdfOutput.h"

#include <cstdio>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

bool writeUprightCopy(const QString &source, const QString &output)
{
    if (source.isEmpty()) {
        std::fputs("Couldn't create URL for input file!\n", stderr);
        return false;
    }
    // Not a PDF counts as not turned; compositing reports it.
    auto opened = PdfOutput::open(source);
    if (!opened || output.isEmpty())
        return false;
    QPDF *pdf = &(*opened)->pdf();
    try {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
        if (pages.empty() || PdfOutput::pageRotation(pages.front()) == 0)
            return false;
        // Every turned page is drawn upright in place, annotations and form
        // fields with it; everything else in the document stays as it is.
        QPDFAcroFormDocumentHelper forms(*pdf);
        for (QPDFPageObjectHelper &page : pages)
            PdfOutput::turnUpright(page, forms);
        PdfOutput::setCreator(*pdf);
    } catch (const std::exception &) {
        return false;
    }
    return PdfOutput::writeAtomically(*pdf, output).ok();
}
