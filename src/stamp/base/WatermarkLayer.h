#pragma once

#include "model/DecodedTemplate.h"

#include <functional>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>

class QPDF;

// The optional content group every stamp is drawn in: viewers list it as
// "Watermark" in their layers panel and can hide it, its usage says whether
// it shows on screen and whether it prints, and the stamps can be found and
// removed again by it. A private key on the group tells ours from a group of
// the same name that another program made.
namespace WatermarkLayer {

// Told of every object of the document that is edited in place, so an
// incremental update writes it; new objects need no telling.
using Changed = std::function<void(QPDFObjectHandle)>;

// Brindle's group of the document, listed in the catalog's optional content
// properties: made when there is none yet, so that a file stamped twice
// keeps one layer. Its usage and its state in the default configuration are
// set to usage either way: the last stamping decides.
QPDFObjectHandle group(QPDF &pdf, LayerUsage usage, const Changed &changed);

// A group Brindle made.
bool isBrindleGroup(QPDFObjectHandle object);

// Marks a stamp form copied into a document as Brindle's, so that removing
// the stamps can take it out of the pages' resources; and tells such a form.
void markStampForm(QPDFObjectHandle form);
bool isStampForm(QPDFObjectHandle object);

// The operators that open the layer's marked content for the group named
// name in the page's /Properties, and the one that closes it.
std::string beginContent(const std::string &name);
std::string endContent();

// Takes Brindle's groups out of the catalog's optional content properties
// (its lists, its configurations) and whatever Brindle made there, so the
// document's own optional content is as it was before (none when it had
// none). Answers how many groups were listed.
int removeGroups(QPDF &pdf);

} // namespace WatermarkLayer
