#pragma once

#include <qpdf/QPDFPageObjectHelper.hh>
#include <vector>

// How many graphics-state saves a page's content leaves open and how many
// restores it makes beyond its saves: what a stamp drawn after it must undo.
struct PageBalance
{
    int extraRestores = 0;
    int netDepth = 0;
};

// The balance of every page whose flag in wanted is set (the others stay
// zero). The content is read here and decoded and counted on all cores.
std::vector<PageBalance> pageBalances(std::vector<QPDFPageObjectHelper> &pages, const std::vector<bool> &wanted);
