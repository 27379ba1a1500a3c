#include "stamp/source/Signatures.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>

namespace Signatures {

bool isSigned(QPDF &pdf)
{
    try {
        QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
        if (!form.isDictionary())
            return false;
        // Bit 1 of /SigFlags: the document holds at least one signature.
        QPDFObjectHandle flags = form.getKey("/SigFlags");
        if (flags.isInteger() && (flags.getIntValue() & 1) != 0)
            return true;
        for (QPDFFormFieldObjectHelper field : QPDFAcroFormDocumentHelper(pdf).getFormFields())
            if (field.getFieldType() == "/Sig" && field.getValue().isDictionary())
                return true;
    } catch (const std::exception &) {
        // A form qpdf cannot read signs nothing it could check.
    }
    return false;
}

} // namespace Signatures
