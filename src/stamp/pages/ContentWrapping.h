#pragma once

#include <map>
#include <memory>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>

class QPDF;
class QPDFAcroFormDocumentHelper;
class QPDFPageObjectHelper;

// Content streams with the same text are one object, shared by the pages.
class StreamPool
{
public:
    explicit StreamPool(QPDF &pdf)
        : m_pdf(pdf)
    {}
    QPDFObjectHandle stream(const std::string &content);

    // The shared stream with the text of made, a stream just made in memory
    // (its data is unfiltered): made itself the first time.
    QPDFObjectHandle share(QPDFObjectHandle made);

private:
    QPDF &m_pdf;
    std::map<std::string, QPDFObjectHandle> m_streams;
};

// What stamping does to a page's own content before the stamp is drawn.
namespace ContentWrapping {

// The page's content between the given streams, in a new direct array, so
// that a content array shared with other pages is left alone.
void surroundContent(QPDFPageObjectHelper &page, QPDFObjectHandle before, QPDFObjectHandle after);

// Puts the page's content into a form XObject of its own and draws that in
// its place. A form is read on its own, so content that ends inside a
// string, array, dictionary or inline image cannot take what is drawn after
// it along. Items of /Contents that are no streams are left out; decodes
// tells whether the content decodes to its end.
void drawContentOnItsOwn(QPDF &pdf, QPDFPageObjectHelper &page, StreamPool &streams, bool decodes);

// Turns the page upright in one pass with the stamping. The two streams
// qpdf wraps each page's content in are the same for pages of the same box
// and angle; they are shared, as the stamp drawings are, so a long turned
// file gets no new objects per page.
void turnUprightSharing(QPDFPageObjectHelper &page, QPDFAcroFormDocumentHelper &forms, StreamPool &streams);

} // namespace ContentWrapping
