#pragma once

#include <functional>

class QPDF;
class QPDFObjectHandle;

// The page tree as it really is. Damaged files name a wrong /Count (huge,
// negative) or a wrong /Parent (the page itself, another node): readers
// that trust /Count refuse the file, and readers that inherit a page's
// turn and boxes through /Parent show it otherwise than readers that walk
// the tree down from its root.
namespace PageTree {

// Gives every node the number of pages below it as its /Count and every
// kid the node that lists it as its /Parent, where they differ, so that
// every reader finds the pages, and what they inherit, that the tree holds.
// Each object changed is handed to changed (the catalog for a page tree
// root held in it directly). The tree is walked as qpdf lists the pages.
void repair(QPDF &pdf, const std::function<void(QPDFObjectHandle)> &changed);

} // namespace PageTree
