#include "stamp/pages/PageCoverage.h"

#include "stamp/base/PdfMatrix.h"

#include <optional>
#include <qpdf/Constants.h>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <string>
#include <vector>

namespace {

// How far content is read. Forms drawn are followed up to a number for a
// page, however they nest: a file that draws forms in forms many times over
// cannot make it endless. And what covers a page is drawn before most of
// what it shows, as a scan's picture or a background is, since it would
// hide that too: reading stops after a few visible marks that cover
// nothing, so that a page of text is not read to its end.
struct Budget
{
    int forms = 64;
    int marks = 8;
};
// Writers round page sizes; a picture a fraction of a point short still covers.
constexpr qreal tolerance = 0.5;

QPDFMatrix transformOf(QPDFObjectHandle matrix)
{
    if (!matrix.isMatrix())
        return {};
    return QPDFMatrix(matrix.getArrayAsMatrix());
}

std::optional<QRectF> rectangleOf(QPDFObjectHandle array)
{
    if (!array.isRectangle())
        return std::nullopt;
    const QPDFObjectHandle::Rectangle r = array.getArrayAsRectangle();
    return QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
}

// The rectangle t maps r onto, where t turns by quarter turns only (any
// other angle maps it onto no rectangle).
std::optional<QRectF> mapped(const QPDFMatrix &t, const QRectF &r)
{
    const bool straight = qFuzzyIsNull(t.b) && qFuzzyIsNull(t.c);
    const bool quarterTurned = qFuzzyIsNull(t.a) && qFuzzyIsNull(t.d);
    if (!straight && !quarterTurned)
        return std::nullopt;
    return PdfMatrix::mapRect(t, r);
}

bool contains(const std::optional<QRectF> &outer, const QRectF &inner)
{
    return outer && !outer->isEmpty() && outer->adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(inner);
}

// A picture that shows no page content through it.
bool isOpaqueImage(QPDFObjectHandle dict)
{
    QPDFObjectHandle smaskInData = dict.getKey("/SMaskInData");
    QPDFObjectHandle imageMask = dict.getKey("/ImageMask");
    return dict.getKey("/SMask").isNull() && dict.getKey("/Mask").isNull()
           && !(imageMask.isBool() && imageMask.getBoolValue())
           && !(smaskInData.isNumber() && smaskInData.getNumericValue() != 0);
}

// Reads content as a viewer draws it, far enough to see whether something
// opaque is painted over the whole frame: the transforms, the clip where it
// is a rectangle, the transparency an ExtGState sets, filled rectangles and
// pictures.
class CoverFinder : public QPDFObjectHandle::ParserCallbacks
{
public:
    CoverFinder(const QRectF &frame, QPDFObjectHandle resources, const QPDFMatrix &ctm, const QRectF &clip,
                Budget &budget)
        : m_frame(frame)
        , m_resources(resources)
        , m_budget(budget)
    {
        m_states.push_back({ctm, clip, true, 0});
    }

    bool covers() const { return m_covers; }

    void handleObject(QPDFObjectHandle object) override
    {
        if (!object.isOperator()) {
            m_operands.push_back(object);
            return;
        }
        operate(object.getOperatorValue());
        m_operands.clear();
        if (m_covers || m_budget.marks <= 0)
            terminateParsing();
    }
    void handleEOF() override {}

private:
    struct State
    {
        QPDFMatrix ctm;
        // Empty where the clip is no rectangle: then nothing is known to cover.
        QRectF clip;
        bool opaque;
        // The text rendering mode: 3 and 7 show nothing.
        int textRendering;
    };
    enum class Path { None, Rectangle, Other };

    State &state() { return m_states.back(); }

    std::vector<double> numbers() const
    {
        std::vector<double> result;
        for (QPDFObjectHandle operand : m_operands)
            if (operand.isNumber())
                result.push_back(operand.getNumericValue());
        return result;
    }

    // Painted where the clip lets it, r (in the current user space) covers the frame.
    bool coversFrame(const QRectF &r)
    {
        return state().opaque && contains(mapped(state().ctm, r), m_frame) && contains(state().clip, m_frame);
    }

    void endPath()
    {
        if (m_clipPending) {
            const std::optional<QRectF> clip =
                m_path == Path::Rectangle ? mapped(state().ctm, m_pathRect) : std::nullopt;
            state().clip = clip ? state().clip.intersected(*clip) : QRectF();
        }
        m_clipPending = false;
        m_path = Path::None;
    }

    QPDFObjectHandle resource(const char *category)
    {
        if (m_operands.size() != 1 || !m_operands.front().isName() || !m_resources.isDictionary())
            return {};
        QPDFObjectHandle entries = m_resources.getKey(category);
        return entries.isDictionary() ? entries.getKey(m_operands.front().getName()) : QPDFObjectHandle();
    }

    void setGraphicsState()
    {
        QPDFObjectHandle gs = resource("/ExtGState");
        if (!gs.isDictionary())
            return;
        QPDFObjectHandle alpha = gs.getKey("/ca");
        QPDFObjectHandle mask = gs.getKey("/SMask");
        QPDFObjectHandle blend = gs.getKey("/BM");
        if (alpha.isNumber())
            state().opaque = alpha.getNumericValue() >= 1;
        if (!mask.isNull() && !mask.isNameAndEquals("/None"))
            state().opaque = false;
        if (!blend.isNull() && !blend.isNameAndEquals("/Normal") && !blend.isNameAndEquals("/Compatible"))
            state().opaque = false;
    }

    // Something visible was drawn, covering the page or not.
    void marked(bool covering)
    {
        m_covers = covering;
        if (!covering)
            --m_budget.marks;
    }

    void drawXObject()
    {
        QPDFObjectHandle xobject = resource("/XObject");
        if (!xobject.isStream())
            return;
        QPDFObjectHandle dict = xobject.getDict();
        if (dict.getKey("/Subtype").isNameAndEquals("/Image")) {
            marked(isOpaqueImage(dict) && coversFrame(QRectF(0, 0, 1, 1)));
            return;
        }
        if (!dict.getKey("/Subtype").isNameAndEquals("/Form") || m_budget.forms <= 0 || !state().opaque) {
            marked(false);
            return;
        }
        --m_budget.forms;
        const QPDFMatrix ctm = PdfMatrix::then(transformOf(dict.getKey("/Matrix")), state().ctm);
        const std::optional<QRectF> box = rectangleOf(dict.getKey("/BBox"));
        const std::optional<QRectF> boxOnPage = box ? mapped(ctm, *box) : std::nullopt;
        QPDFObjectHandle own = dict.getKey("/Resources");
        CoverFinder inner(m_frame, own.isDictionary() ? own : m_resources, ctm,
                          boxOnPage ? state().clip.intersected(*boxOnPage) : QRectF(), m_budget);
        QPDFObjectHandle::parseContentStream(xobject, &inner);
        m_covers = inner.covers();
    }

    void operate(const std::string &op)
    {
        if (op == "q") {
            m_states.push_back(state());
        } else if (op == "Q") {
            if (m_states.size() > 1)
                m_states.pop_back();
        } else if (op == "cm") {
            if (const std::vector<double> m = numbers(); m.size() == 6)
                state().ctm = PdfMatrix::then(QPDFMatrix(m[0], m[1], m[2], m[3], m[4], m[5]), state().ctm);
        } else if (op == "gs") {
            setGraphicsState();
        } else if (op == "re") {
            const std::vector<double> r = numbers();
            m_path = m_path == Path::None && r.size() == 4 ? Path::Rectangle : Path::Other;
            if (r.size() == 4)
                m_pathRect = QRectF(r[0], r[1], r[2], r[3]).normalized();
        } else if (op == "m" || op == "l" || op == "c" || op == "v" || op == "y" || op == "h") {
            m_path = Path::Other;
        } else if (op == "W" || op == "W*") {
            m_clipPending = true;
        } else if (op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" || op == "b" || op == "b*") {
            marked(m_path == Path::Rectangle && coversFrame(m_pathRect));
            endPath();
        } else if (op == "S" || op == "s") {
            marked(false);
            endPath();
        } else if (op == "n") {
            endPath();
        } else if (op == "Do") {
            drawXObject();
        } else if (op == "Tr") {
            if (const std::vector<double> mode = numbers(); mode.size() == 1)
                state().textRendering = int(mode.front());
        } else if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
            // Invisible text, as a scan's recognised text is, marks nothing.
            if (state().textRendering != 3 && state().textRendering != 7)
                marked(false);
        } else if (op == "sh" || op == "EI") {
            marked(false);
        }
    }

    const QRectF m_frame;
    QPDFObjectHandle m_resources;
    Budget &m_budget;
    std::vector<State> m_states;
    std::vector<QPDFObjectHandle> m_operands;
    Path m_path = Path::None;
    QRectF m_pathRect;
    bool m_clipPending = false;
    bool m_covers = false;
};

// The annotation's appearance on screen, where it covers the frame.
bool annotationCovers(QPDFObjectHandle annotation, const QRectF &frame, Budget &budget)
{
    if (!annotation.isDictionary() || annotation.getKey("/Subtype").isNameAndEquals("/Popup"))
        return false;
    QPDFObjectHandle flags = annotation.getKey("/F");
    if (flags.isInteger() && (flags.getIntValue() & (an_hidden | an_no_view)) != 0)
        return false;
    QPDFObjectHandle alpha = annotation.getKey("/CA");
    if (alpha.isNumber() && alpha.getNumericValue() < 1)
        return false;
    const std::optional<QRectF> rect = rectangleOf(annotation.getKey("/Rect"));
    if (!contains(rect, frame))
        return false;
    QPDFObjectHandle appearance = annotation.getKey("/AP");
    appearance = appearance.isDictionary() ? appearance.getKey("/N") : QPDFObjectHandle();
    if (appearance.isDictionary()) {
        QPDFObjectHandle state = annotation.getKey("/AS");
        appearance = state.isName() ? appearance.getKey(state.getName()) : QPDFObjectHandle();
    }
    if (!appearance.isStream())
        return false;
    // The appearance's box, as its matrix turns it, is fitted to the
    // annotation's rectangle.
    QPDFObjectHandle dict = appearance.getDict();
    const QPDFMatrix matrix = transformOf(dict.getKey("/Matrix"));
    const std::optional<QRectF> box = rectangleOf(dict.getKey("/BBox"));
    if (!box)
        return false;
    const QRectF turned = PdfMatrix::mapRect(matrix, *box);
    if (turned.width() <= 0 || turned.height() <= 0)
        return false;
    const qreal sx = rect->width() / turned.width();
    const qreal sy = rect->height() / turned.height();
    const QPDFMatrix fitted(sx, 0, 0, sy, rect->left() - turned.left() * sx, rect->top() - turned.top() * sy);
    // Each annotation is drawn over all before it: its own marks count.
    budget.marks = Budget().marks;
    CoverFinder finder(frame, dict.getKey("/Resources"), PdfMatrix::then(matrix, fitted), *rect, budget);
    QPDFObjectHandle::parseContentStream(appearance, &finder);
    return finder.covers();
}

} // namespace

bool PageCoverage::coversFrame(QPDFPageObjectHelper &page, const QRectF &frame)
{
    try {
        Budget budget;
        CoverFinder finder(frame, page.getAttribute("/Resources", false), QPDFMatrix(), frame, budget);
        page.parsePageContents(&finder);
        if (finder.covers())
            return true;
        QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
        if (!annotations.isArray())
            return false;
        for (QPDFObjectHandle annotation : annotations.getArrayAsVector())
            if (annotationCovers(annotation, frame, budget))
                return true;
    } catch (const std::exception &) {
        // Read no further: what cannot be read is not known to cover.
    }
    return false;
}
