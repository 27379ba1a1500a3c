#include "stamp/source/PageTree.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <set>

namespace PageTree {
namespace {

class Repair
{
public:
    explicit Repair(const std::function<void(QPDFObjectHandle)> &changed)
        : m_changed(changed)
    {}

    // The pages below node, its /Count and its kids' /Parent set right.
    // owner is the object that holds node's entries.
    long long pagesBelow(QPDFObjectHandle node, QPDFObjectHandle owner)
    {
        // qpdf refuses a tree with a loop when it lists the pages; this
        // walk only guards against one.
        if (node.isIndirect() && !m_visited.insert(node.getObjGen()).second)
            return 0;
        long long count = 0;
        QPDFObjectHandle kids = node.getKey("/Kids");
        for (QPDFObjectHandle kid : kids.isArray() ? kids.getArrayAsVector() : std::vector<QPDFObjectHandle>()) {
            if (kid.isDictionary() && kid.hasKey("/Kids")) {
                count += pagesBelow(kid, kid.isIndirect() ? kid : owner);
            } else {
                ++count;
            }
            if (kid.isDictionary() && !sameObject(kid.getKey("/Parent"), node)) {
                kid.replaceKey("/Parent", node);
                m_changed(kid.isIndirect() ? kid : owner);
            }
        }
        QPDFObjectHandle written = node.getKey("/Count");
        if (!written.isInteger() || written.getIntValue() != count) {
            node.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
            m_changed(owner);
        }
        return count;
    }

private:
    static bool sameObject(QPDFObjectHandle a, QPDFObjectHandle b)
    {
        return a.isIndirect() && b.isIndirect() && a.getObjGen() == b.getObjGen();
    }

    const std::function<void(QPDFObjectHandle)> &m_changed;
    std::set<QPDFObjGen> m_visited;
};

} // namespace

void repair(QPDF &pdf, const std::function<void(QPDFObjectHandle)> &changed)
{
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle pages = root.getKey("/Pages");
    if (!pages.isDictionary())
        return;
    QPDFObjectHandle owner = pages.isIndirect() ? pages : root;
    // The root has no parent to inherit from.
    if (pages.hasKey("/Parent")) {
        pages.removeKey("/Parent");
        changed(owner);
    }
    Repair(changed).pagesBelow(pages, owner);
}

} // namespace PageTree
