#include "stamp/source/PageTree.h"

#include <QCoreApplication>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <set>
#include <vector>

namespace PageTree {
namespace {

// A kid that is a node of the tree, not a page: qpdf's test.
bool isNode(QPDFObjectHandle kid)
{
    return kid.isDictionary() && kid.hasKey("/Kids");
}

std::vector<QPDFObjectHandle> kidsOf(QPDFObjectHandle node)
{
    QPDFObjectHandle kids = node.getKey("/Kids");
    return kids.isArray() ? kids.getArrayAsVector() : std::vector<QPDFObjectHandle>();
}

bool sameObject(QPDFObjectHandle a, QPDFObjectHandle b)
{
    return a.isIndirect() && b.isIndirect() && a.getObjGen() == b.getObjGen();
}

// A node on the way down, with the kids still to look at.
struct Level
{
    QPDFObjectHandle node;
    QPDFObjectHandle owner; // the object that holds node's entries
    std::vector<QPDFObjectHandle> kids;
    size_t next = 0;
    long long pages = 0; // counted below it so far
    int height = 1;      // the most levels below it so far, itself included
};

} // namespace

Done checkDepth(QPDF &pdf)
{
    const Failure tooDeep{Failure::Kind::Unreadable,
                          QCoreApplication::translate("PageTree", "the page tree is nested too deeply")};
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!root.isDictionary())
        return {};
    // A node reached again by another way is not walked again: its height is
    // known. Without that, a few hundred nodes that each list the next twice
    // would be walked more often than there are atoms.
    std::map<QPDFObjGen, int> heights;
    std::set<QPDFObjGen> onTheWay;
    std::vector<Level> way{{root, root, kidsOf(root)}};
    if (root.isIndirect())
        onTheWay.insert(root.getObjGen());
    while (!way.empty()) {
        Level &level = way.back();
        if (level.next < level.kids.size()) {
            QPDFObjectHandle kid = level.kids[level.next++];
            if (!isNode(kid))
                continue;
            const int depth = int(way.size());
            if (kid.isIndirect()) {
                if (onTheWay.count(kid.getObjGen()))
                    continue;
                if (const auto known = heights.find(kid.getObjGen()); known != heights.end()) {
                    if (depth + known->second > maximumDepth)
                        return tooDeep;
                    level.height = std::max(level.height, known->second + 1);
                    continue;
                }
                onTheWay.insert(kid.getObjGen());
            }
            if (depth + 1 > maximumDepth)
                return tooDeep;
            way.push_back({kid, kid, kidsOf(kid)});
            continue;
        }
        const Level done = std::move(level);
        way.pop_back();
        if (done.node.isIndirect()) {
            onTheWay.erase(done.node.getObjGen());
            heights[done.node.getObjGen()] = done.height;
        }
        if (!way.empty())
            way.back().height = std::max(way.back().height, done.height + 1);
    }
    return {};
}

void repair(QPDF &pdf, const std::function<void(QPDFObjectHandle)> &changed)
{
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle pages = root.getKey("/Pages");
    if (!pages.isDictionary())
        return;
    QPDFObjectHandle rootOwner = pages.isIndirect() ? pages : root;
    // The root has no parent to inherit from.
    if (pages.hasKey("/Parent")) {
        pages.removeKey("/Parent");
        changed(rootOwner);
    }
    // qpdf refuses a tree with a loop when it lists the pages; this walk
    // only guards against one.
    std::set<QPDFObjGen> visited;
    if (pages.isIndirect())
        visited.insert(pages.getObjGen());
    std::vector<Level> way{{pages, rootOwner, kidsOf(pages)}};
    while (!way.empty()) {
        Level &level = way.back();
        if (level.next < level.kids.size()) {
            QPDFObjectHandle kid = level.kids[level.next++];
            if (kid.isDictionary() && !sameObject(kid.getKey("/Parent"), level.node)) {
                kid.replaceKey("/Parent", level.node);
                changed(kid.isIndirect() ? kid : level.owner);
            }
            if (!isNode(kid)) {
                ++level.pages;
                continue;
            }
            if (kid.isIndirect() && !visited.insert(kid.getObjGen()).second)
                continue;
            way.push_back({kid, kid.isIndirect() ? kid : level.owner, kidsOf(kid)});
            continue;
        }
        QPDFObjectHandle written = level.node.getKey("/Count");
        if (!written.isInteger() || written.getIntValue() != level.pages) {
            level.node.replaceKey("/Count", QPDFObjectHandle::newInteger(level.pages));
            changed(level.owner);
        }
        const long long pagesBelow = level.pages;
        way.pop_back();
        if (!way.empty())
            way.back().pages += pagesBelow;
    }
}

} // namespace PageTree
