#pragma once

#include "model/TemplateValues.h"
#include "model/TextPlaceholders.h"
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

struct TextStyle;

// Where a stamp goes on the page and how it is turned, in whole units as
// the record's numbers are meant.
struct StampPosition
{
    int location = 0; // placement code, 8 "Top Left" to 16 "Bottom Right"
    int offsetH = 0;
    int offsetV = 0;
    int rotation = 0; // degrees counter-clockwise, less whole turns
};

struct PictureStyle
{
    QString path;
    StampPosition position;
    double alpha = 1;
    int width = 0;
    int height = 0;
};

// How viewers treat the layer every stamp is drawn in; the values are the
// numbers "layer usage" stores, any other means the first.
enum class LayerUsage : int { ViewAndPrint = 0, PrintOnly = 1, ViewOnly = 2 };

// A template's values converted once for drawing and stamping: the text with
// its font resolved and its colours decoded, integer parts where the record's
// numbers are meant whole. The stored values stay beside them, so what
// nobody changed is written back as it was read.
//
// What placing the stamps reads is plain values; the text as the drawing
// has it (TextStyle: its font, colours and shaped line) comes with the
// drawing, which a program that only places stamps drawn before never
// loads (StampDrawing): DecodedTemplate(values), text() and forPage() are
// the drawing's (model/DecodedText.cpp).
class DecodedTemplate
{
public:
    DecodedTemplate() = default;
    explicit DecodedTemplate(const TemplateValues &values);
    // The template whose text stamp was drawn before with the text's box
    // and the stamp's page around it: the font is not looked up, nor the
    // text laid out (TextStyle::drawnArea).
    static DecodedTemplate withDrawnText(const TemplateValues &values, QSizeF textBox, QRectF textArea);

    const TemplateValues &stored() const { return m_stored; }
    // The text as the drawing has it; without font for a text drawn before.
    TextStyle text() const;
    // The text's box (advance width, line height): empty without text or font.
    QSizeF textBox() const { return m_textBox; }
    // The text stamp's page around the box, for a text drawn before.
    const std::optional<QRectF> &drawnTextArea() const { return m_drawnArea; }
    const StampPosition &textPosition() const { return m_textPosition; }
    bool coverImage() const { return m_coverImage; }
    const PictureStyle &picture() const { return m_picture; }
    bool behindContent() const { return m_behindContent; }
    // The stamp goes into Brindle's layer, which viewers can hide and which
    // can be taken out again; the layer's usage applies then only.
    bool isRemovable() const { return m_removable; }
    void setRemovable(bool removable) { m_removable = removable; }
    LayerUsage layerUsage() const { return m_layerUsage; }

    // A text stamp is due: the text is not empty.
    bool hasText() const { return !m_textString.isEmpty(); }
    // A picture stamp is due: the picture path is not empty. A path that
    // names no picture fails the template; it never leaves the text alone.
    bool hasPicture() const { return !m_picture.path.isEmpty(); }

    // The text names the page or the file, so each page may need a stamp of
    // its own.
    bool hasPagePlaceholders() const { return TextPlaceholders::hasPagePlaceholders(m_textString); }
    // The text carries a Bates number.
    bool hasBatesNumber() const { return TextPlaceholders::hasBatesNumber(m_textString); }
    // The template as drawn on that page: its text with the page placeholders
    // expanded and laid out again; itself when the text has none.
    DecodedTemplate forPage(const TextPlaceholders::PageContext &page) const;

private:
    // The values placing reads, without the text's font.
    struct Unresolved
    {};
    DecodedTemplate(const TemplateValues &values, Unresolved);

    TemplateValues m_stored;
    QString m_textString;
    QSizeF m_textBox;
    std::optional<QRectF> m_drawnArea;
    // Set by the drawing, which resolved the font: shared by the copies.
    std::shared_ptr<const TextStyle> m_text;
    StampPosition m_textPosition;
    bool m_coverImage = false;
    PictureStyle m_picture;
    bool m_behindContent = false;
    LayerUsage m_layerUsage = LayerUsage::ViewAndPrint;
    bool m_removable = false;
};
