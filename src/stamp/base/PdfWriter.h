#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>

class AtomicFile;
class QPDF;

// Writing a finished document with qpdf; qpdf's exceptions stop here and
// come back as messages.
namespace PdfWriter {

// The document written whole, as a new file: only the objects it uses (in
// object streams where it is mostly small objects), nothing of an earlier
// revision. Existing streams are copied as they are; new ones are
// compressed. The encryption of the source is kept.
Result<QByteArray> serialize(QPDF &pdf);

// The same appended to an open file as it is made, never held whole; fails
// with the file's reason where it cannot take the bytes.
Done write(QPDF &pdf, AtomicFile &file);

// The same through a temporary file in the target's folder that replaces
// the target only when complete.
Done writeAtomically(QPDF &pdf, const QString &path);

// Sets the document information's creator, the only entry we write, to
// "VEV Uvoruru Application".
void setCreator(QPDF &pdf);

} // namespace PdfWriter
