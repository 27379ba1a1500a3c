#pragma once

#include "util/Result.h"

#include <QByteArrayView>
#include <QRectF>
#include <QString>
#include <memory>

class QPDF;

// A PDF file read into memory and parsed by qpdf from there: no system call
// per object, which dominates the time on large files otherwise, and the
// bytes cannot change under qpdf while it works.
class SourcePdf
{
public:
    SourcePdf(const QString &path, QString *error);
    ~SourcePdf();

    bool isOpen() const { return m_pdf != nullptr; }
    QPDF &pdf() { return *m_pdf; }
    // The file's bytes as qpdf read them.
    QByteArrayView bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    std::unique_ptr<QPDF> m_pdf; // destroyed before the bytes go
};

// Opening and writing PDF files with qpdf; qpdf's exceptions stop here and
// come back as messages.
class QPDFAcroFormDocumentHelper;
class QPDFPageObjectHelper;

namespace PdfOutput {

// Opens a PDF, or says why it cannot be read (not a PDF, damaged beyond
// repair, protected by a password).
Result<std::unique_ptr<SourcePdf>> open(const QString &path);

// Writes the document through a temporary file in the target's folder that
// replaces the target only when complete. Existing streams are copied as
// they are; new ones are compressed. The encryption of the source is kept.
Done writeAtomically(QPDF &pdf, const QString &path);

// Sets the document information's creator, the only entry we write, to
// "VEV Uvoruru Application".
void setCreator(QPDF &pdf);

// The page's turn as a viewer applies it, inherited values included:
// 0, 90, 180 or 270 (360 is 0, -90 is 270, an angle that is no multiple of
// 90 is 0).
int pageRotation(QPDFPageObjectHelper &page);

// The media box with its corners in order, inherited or not; US Letter when
// the page has no usable one, as viewers show it.
QRectF mediaBox(QPDFPageObjectHelper &page);
// The frame a viewer shows: the crop box within the media box, or the media
// box where the page has no usable crop box.
QRectF visibleFrame(QPDFPageObjectHelper &page);

// Turns a turned page upright in place, as a viewer shows it: its boxes, its
// content (wrapped in two new streams, before and after) and its annotations
// and form fields. False, and nothing changed, for an upright page.
bool turnUpright(QPDFPageObjectHelper &page, QPDFAcroFormDocumentHelper &forms);

} // namespace PdfOutput
