#pragma once

#include "util/Result.h"

#include <functional>

class QPDF;
class QPDFObjectHandle;

// The page tree as it really is. Damaged files name a wrong /Count (huge,
// negative) or a wrong /Parent (the page itself, another node): readers
// that trust /Count refuse the file, and readers that inherit a page's
// turn and boxes through /Parent show it otherwise than readers that walk
// the tree down from its root. Crafted files nest it thousands of levels
// deep, where every reader that walks it by recursion (qpdf's page list
// among them) runs out of its thread's stack.
namespace PageTree {

// The most levels of nodes a tree may have on its way from the root to a
// page. A balanced tree of a million pages has six; MuPDF gives up on a page
// below more than a hundred, so a deeper tree would make a copy that not
// every viewer shows, and qpdf's walks stay far within a thread's stack.
inline constexpr int maximumDepth = 100;

// Fails with "the page tree is nested too deeply" when some way down the tree
// passes maximumDepth nodes. Walked without recursion, before anything that
// recurses walks it; a node that lists itself below is left to qpdf, which
// refuses the loop.
Done checkDepth(QPDF &pdf);

// Gives every node the number of pages below it as its /Count and every
// kid the node that lists it as its /Parent, where they differ, so that
// every reader finds the pages, and what they inherit, that the tree holds.
// Each object changed is handed to changed (the catalog for a page tree
// root held in it directly). The tree is walked as qpdf lists the pages.
void repair(QPDF &pdf, const std::function<void(QPDFObjectHandle)> &changed);

} // namespace PageTree
