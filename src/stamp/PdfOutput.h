#pragma once

#include <QString>
#include <memory>

class QPDF;

// Opening and writing PDF files with qpdf; qpdf's exceptions stop here and
// come back as messages.
namespace PdfOutput {

// Opens a PDF; null with the reason in error when it cannot be read (not a
// PDF, damaged beyond repair, protected by a password).
std::unique_ptr<QPDF> open(const QString &path, QString *error);

// Writes the document through a temporary file in the target's folder that
// replaces the target only when complete. Existing streams are copied as
// they are; new ones are compressed. The encryption of the source is kept.
bool writeAtomically(QPDF &pdf, const QString &path, QString *error);

// Sets the document information's creator, the only entry we write.
void setCreator(QPDF &pdf, const QString &creator);

} // namespace PdfOutput
