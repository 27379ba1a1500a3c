#pragma once

#include <string>

class IncrementalUpdate;
class QPDF;

// What a document keeps of its pages besides the pages themselves, which
// would show them without their watermark: the hidden page templates of
// the catalogue's name tree, and the thumbnails of its XMP metadata (in the
// document's and in its pages' metadata streams). Attachments stay: they
// are files of their own, not copies of the pages. Thumbnails in /Thumb and
// private data in /PieceInfo go with each page stamped.
namespace UnstampedCopies {

// Removes them from pdf, marking the objects edited in place as changed for
// update. Throws what qpdf throws.
void remove(QPDF &pdf, IncrementalUpdate &update);

// The XMP packet without its thumbnails (xmp:Thumbnails, and the picture,
// xmpGImg:image, of any other thumbnail field), all else as it was; xmp
// itself when it holds none. Empty when it does not read as XML yet names
// the thumbnail fields: then no part of it can be trusted to be free of them.
std::string withoutThumbnails(const std::string &xmp);

} // namespace UnstampedCopies
