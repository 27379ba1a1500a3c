#pragma once

class QPDF;

// Whether a source carries a digital signature. Rewriting such a document
// breaks its signatures; keeping them needs its bytes kept as they are.
namespace Signatures {

// A signature field holds a signature, or the form says signatures exist.
bool isSigned(QPDF &pdf);

} // namespace Signatures
