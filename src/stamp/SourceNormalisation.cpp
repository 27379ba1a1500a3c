#include "stamp/SourceNormalisation.h"

#include "stamp/PdfOutput.h"

#include <cstdio>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace {

int rotationOf(QPDFPageObjectHelper &page)
{
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isInteger())
        return 0;
    return static_cast<int>(((rotate.getIntValue() % 360) + 360) % 360);
}

} // namespace

bool SourceFileRotated(const QString &source, const QString &output)
{
    if (source.isEmpty()) {
        std::fputs("Couldn't create URL for input file!\n", stderr);
        return false;
    }
    // Not a PDF counts as not turned; compositing reports it.
    std::unique_ptr<OpenedPdf> opened = PdfOutput::open(source, nullptr);
    if (!opened || output.isEmpty())
        return false;
    QPDF *pdf = &opened->pdf();
    try {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
        if (pages.empty() || rotationOf(pages.front()) == 0)
            return false;
        // Every turned page is drawn upright in place, annotations and form
        // fields with it; everything else in the document stays as it is.
        QPDFAcroFormDocumentHelper forms(*pdf);
        for (QPDFPageObjectHelper &page : pages)
            if (rotationOf(page) != 0)
                page.flattenRotation(&forms);
        PdfOutput::setCreator(*pdf, QStringLiteral("VEV Uvoruru Application"));
    } catch (const std::exception &) {
        return false;
    }
    return PdfOutput::writeAtomically(*pdf, output, nullptr);
}
