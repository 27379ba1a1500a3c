#include "stamp/document/PageTextStamps.h"

#include "model/TextStyle.h"
#include "stamp/base/WatermarkLayer.h"
#include "stamp/document/StampGeneration.h"
#include "stamp/document/TextDrawing.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <charconv>
#include <cmath>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <tuple>

namespace {

// A free function has no class of its own to supply a translation context, so the context name is
// fixed here and must match the one in the translation files.
QString tr(const char *text)
{
    return QCoreApplication::translate("PageTextStamps", text);
}

// The drawings of one glyph, in the order the line draws them.
enum class Part { FillShadow, Fill, OutlineShadow, Outline };
constexpr Part allParts[] = {Part::FillShadow, Part::Fill, Part::OutlineShadow, Part::Outline};

// Both shadows depend on their shape being drawn too: addShadow alone, with neither fillText nor
// drawEdge, draws nothing.
bool partDrawn(const TextStyle &style, Part part)
{
    switch (part) {
    case Part::FillShadow: return style.fillText && style.addShadow;
    case Part::Fill: return style.fillText;
    case Part::OutlineShadow: return style.drawEdge && style.addShadow;
    case Part::Outline: return style.drawEdge;
    }
    return false;
}

struct Glyph
{
    QRawFont font;
    quint32 index = 0;
    double baselineY = 0; // its y in the line's runs
    // Never below 0; it sets how wide the page for this glyph's drawing is, not where the next
    // glyph goes.
    double width = 0;
};

// One use of a glyph in a text: glyph is an index into the list of distinct glyphs, x the position
// the layout gave it. The y is not repeated here because it is part of the glyph itself.
struct PlacedGlyph
{
    int glyph;
    double x;
};

// A glyph of one face and size at one height on the line.
using GlyphKey = std::tuple<QString, quint32, double>;

// QRawFont has no ordering for use in a map, so the face is told apart by family, style and pixel
// size. Fonts that agree in all three share their glyph drawings.
QString fontKey(const QRawFont &font)
{
    return QStringLiteral("%1\n%2\n%3").arg(font.familyName(), font.styleName()).arg(font.pixelSize());
}

// A coordinate as content streams write it, exact to a hundred-thousandth of a
// point; much faster than a stream-formatted number, once per glyph and page.
std::string number(double value)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 5);
    std::string result(text, written.ptr);
    // Zeros go only while a decimal point is left, so 12.50000 becomes 12.5 and 100.00000 becomes
    // 100, not 1. A tiny negative value such as -0.000001 is first written as -0.00000 and ends as
    // 0.
    while (result.find('.') != std::string::npos && (result.back() == '0' || result.back() == '.'))
        result.pop_back();
    return result == "-0" ? "0" : result;
}

// The line of one glyph, drawn with its left edge at x = 0.
FontCatalog::LaidOutLine lineOf(const Glyph &glyph, const FontCatalog::LaidOutLine &line)
{
    QGlyphRun run;
    run.setRawFont(glyph.font);
    run.setGlyphIndexes({glyph.index});
    run.setPositions({QPointF(0, glyph.baselineY)});
    FontCatalog::LaidOutLine result;
    result.runs = {run};
    // The height, baseline and descent are those of the whole line, so every glyph is drawn at the
    // height it has within the line and can later be placed by a sideways shift alone.
    result.extent = FontCatalog::TextExtent{glyph.width, line.extent.height};
    result.baseline = line.baseline;
    result.descent = line.descent;
    return result;
}

// QPdfWriter writes one compressed content stream per page: that stream
// itself becomes the form, so its data is copied as it is, not decoded and
// compressed again.
QPDFObjectHandle pageAsForm(QPDFPageObjectHelper &page, double margin)
{
    QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
    if (contents.isArray() && contents.getArrayNItems() == 1)
        contents = contents.getArrayItem(0);
    // Without exactly one content stream, qpdf builds the form from the page instead. In the usual
    // case form is the content stream itself, so the keys set below change that stream's own
    // dictionary.
    QPDFObjectHandle form = contents.isStream() ? contents : page.getFormXObjectForPage(false);
    QPDFObjectHandle dict = form.getDict();
    if (contents.isStream()) {
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        // A copy, so the form and the page do not share one array object.
        dict.replaceKey("/BBox", page.getMediaBox().shallowCopy());
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        if (resources.isDictionary())
            dict.replaceKey("/Resources", resources);
    }
    // The glyph was drawn margin points in from the page's corner.
    dict.replaceKey("/Matrix", QPDFObjectHandle::newFromMatrix(QPDFObjectHandle::Matrix(1, 0, 0, 1, -margin, -margin)));
    return form;
}

// The glyphs the distinct texts of a file place, each drawn once.
struct GlyphSet
{
    std::vector<Glyph> glyphs;
    std::map<GlyphKey, int> known;

    // The glyphs of the line, where the line places them.
    std::vector<PlacedGlyph> place(const FontCatalog::LaidOutLine &line)
    {
        std::vector<PlacedGlyph> placed;
        for (const QGlyphRun &run : line.runs) {
            const QRawFont font = run.rawFont();
            const QString face = fontKey(font);
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const GlyphKey key{face, indexes.at(i), positions.at(i).y()};
                auto found = known.find(key);
                if (found == known.end()) {
                    const double advance = font.advancesForGlyphIndexes({indexes.at(i)}).value(0).x();
                    const double width = std::max(advance, font.boundingRect(indexes.at(i)).right());
                    found = known.emplace(key, static_cast<int>(glyphs.size())).first;
                    glyphs.push_back(Glyph{font, indexes.at(i), positions.at(i).y(), std::max(0.0, width)});
                }
                placed.push_back(PlacedGlyph{found->second, positions.at(i).x()});
            }
        }
        return placed;
    }
};

// The distinct texts of a file's wanted pages, the glyphs each places, and
// which text each page gets.
struct DistinctTexts
{
    std::vector<DecodedTemplate> texts;
    std::vector<std::vector<PlacedGlyph>> placed;
    GlyphSet glyphs;
    std::vector<int> textOfPage; // -1 for a page without stamp
};

Result<DistinctTexts> distinctTexts(const DecodedTemplate &stamp, const QString &fileName,
                                    const std::vector<bool> &wanted, const BatesNumbering &bates)
{
    DistinctTexts distinct;
    distinct.textOfPage.assign(wanted.size(), -1);
    QHash<QString, int> textIndex;
    const int pageCount = static_cast<int>(wanted.size());
    qint64 stampedBefore = 0;
    for (size_t page = 0; page < wanted.size(); ++page) {
        if (!wanted[page])
            continue;
        const TextPlaceholders::PageContext context{static_cast<int>(page) + 1, pageCount, fileName,
                                                    bates.numberAt(stampedBefore++)};
        const QString text = TextPlaceholders::withPage(stamp.text().text, context);
        auto found = textIndex.constFind(text);
        if (found == textIndex.cend()) {
            DecodedTemplate drawn = stamp.forPage(context);
            if (const Done drawable = StampGeneration::textIsDrawable(drawn.text()); !drawable)
                return Failure{
                    drawable.failure().kind,
                    QCoreApplication::translate("PageTextStamps", "The text stamp of page %1 could not be made: %2")
                        .arg(page + 1)
                        .arg(drawable.reason())};
            found = textIndex.insert(text, static_cast<int>(distinct.texts.size()));
            distinct.placed.push_back(distinct.glyphs.place(drawn.text().line));
            distinct.texts.push_back(std::move(drawn));
        }
        distinct.textOfPage[page] = *found;
    }
    return distinct;
}

// Every drawing of every glyph, each a page of one document, drawn margin
// points in from the corner; none when there is nothing to draw.
Result<std::shared_ptr<StampDocument>> drawGlyphs(const std::vector<Glyph> &glyphs, const TextStyle &style,
                                                  const std::vector<Part> &parts, double lineHeight, double margin)
{
    QList<QSizeF> boxes;
    for (const Glyph &glyph : glyphs)
        for (size_t part = 0; part < parts.size(); ++part)
            boxes.append(QSizeF(glyph.width + 2 * margin, lineHeight + 2 * margin));
    // A template that neither fills nor outlines its text draws nothing:
    // its stamps are empty pages, as the whole text's stamp is.
    if (boxes.isEmpty())
        return std::shared_ptr<StampDocument>();
    TextDrawing::GlyphPaths glyphPaths;
    Result<StampDocument> drawn = StampGeneration::drawStampDocument(boxes, [&](int page, QPainter &painter) {
        const Glyph &glyph = glyphs[static_cast<size_t>(page) / parts.size()];
        const Part part = parts[static_cast<size_t>(page) % parts.size()];
        TextStyle pieceStyle = style;
        pieceStyle.line = lineOf(glyph, style.line);
        TextDrawing::Options options;
        options.shadowOffset = style.shadowOffset;
        options.minimumShadowResolution = 4;
        options.keepTextSearchable = true;
        options.glyphPaths = &glyphPaths;
        options.fillPass = part == Part::Fill || part == Part::FillShadow;
        options.outlinePass = !options.fillPass;
        options.shadows = part == Part::FillShadow || part == Part::OutlineShadow;
        options.shapes = !options.shadows;
        painter.translate(margin, margin);
        TextDrawing::drawText(painter, pieceStyle, options);
    });
    if (!drawn)
        return Failure{
            drawn.failure().kind,
            QCoreApplication::translate("PageTextStamps", "The text stamps could not be made: %1").arg(drawn.reason())};
    return std::make_shared<StampDocument>(std::move(*drawn));
}

} // namespace

Result<PageTextStamps> PageTextStamps::make(const DecodedTemplate &stamp, const QString &fileName,
                                            const std::vector<bool> &wanted, QPDF &target, const BatesNumbering &bates)
{
    Result<DistinctTexts> distinct = distinctTexts(stamp, fileName, wanted, bates);
    if (!distinct)
        return distinct.failure();
    PageTextStamps stamps;
    stamps.m_stampOfPage = distinct->textOfPage;
    const std::vector<DecodedTemplate> &texts = distinct->texts;
    const std::vector<std::vector<PlacedGlyph>> &placed = distinct->placed;
    if (texts.empty())
        return stamps;

    // Every drawing of every glyph, drawn far enough in from the corner that
    // its shadow and outline stay on it.
    const TextStyle &style = texts.front().text();
    std::vector<Part> parts;
    for (const Part part : allParts)
        if (partDrawn(style, part))
            parts.push_back(part);
    const double lineHeight = texts.front().text().box().height();
    const double margin = std::ceil(lineHeight + std::abs(style.shadowOffset.x()) + std::abs(style.shadowOffset.y())
                                    + 2 * style.shadowBlur + style.edgeWidth + 4);
    Result<std::shared_ptr<StampDocument>> drawn =
        drawGlyphs(distinct->glyphs.glyphs, style, parts, lineHeight, margin);
    if (!drawn)
        return drawn.failure();
    stamps.m_document = std::move(*drawn);

    try {
        std::vector<QPDFPageObjectHelper> pages;
        if (stamps.m_document)
            pages = QPDFPageDocumentHelper(*stamps.m_document->pdf).getAllPages();
        // One resource dictionary names every drawing; all stamps share it.
        QPDFObjectHandle drawings = QPDFObjectHandle::newDictionary();
        for (size_t page = 0; page < pages.size(); ++page) {
            QPDFObjectHandle form = target.copyForeignObject(pageAsForm(pages[page], margin));
            drawings.replaceKey("/G" + std::to_string(page), form);
        }
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", drawings);
        resources = target.makeIndirectObject(resources);

        for (size_t text = 0; text < texts.size(); ++text) {
            const QPointF origin = StampGeneration::textOriginInStamp(texts[text]);
            std::string content;
            for (size_t part = 0; part < parts.size(); ++part)
                for (const PlacedGlyph &glyph : placed[text])
                    content += "q 1 0 0 1 " + number(origin.x() + glyph.x) + ' ' + number(origin.y()) + " cm /G"
                               + std::to_string(static_cast<size_t>(glyph.glyph) * parts.size() + part) + " Do Q\n";
            QPDFObjectHandle form = target.newStream(content);
            QPDFObjectHandle dict = form.getDict();
            dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
            // The page of the text stamp, which clips what it draws.
            const QSizeF box = StampGeneration::textStampBox(texts[text]);
            dict.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(
                                         QPDFObjectHandle::Rectangle(0, 0, box.width(), box.height())));
            dict.replaceKey("/Resources", resources);
            WatermarkLayer::markStampForm(form);
            stamps.m_forms.push_back(form);
            stamps.m_boxes.push_back(texts[text].text().box());
            stamps.m_origins.push_back(origin);
        }
    } catch (const std::exception &e) {
        return failure(Failure::Kind::Unwritable,
                       tr("The text stamps could not be made: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    return stamps;
}
