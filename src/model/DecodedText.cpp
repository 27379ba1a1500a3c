// The drawing's half of DecodedTemplate: the text's font looked up, its
// colours decoded and the line shaped (linked with brindle_drawing).
#include "model/DecodedTemplate.h"

#include "model/TextStyle.h"
#include "model/ValueConversion.h"
#include "platform/KeyedArchive.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace {

using namespace ValueConversion;

QColor decodedColor(const QVariant &archive)
{
    const auto color = KeyedArchive::unarchiveColor(archive.toByteArray());
    if (!color)
        return QColor(0, 0, 0);
    return QColor::fromRgbF(float(color->red), float(color->green), float(color->blue), float(color->alpha));
}

// Sizes beyond this draw nothing useful and cost without bound.
constexpr double maximumFontSize = 1000;
// Farther than any page reaches; a record may hold anything.
constexpr int maximumShadowOffset = 10000;

// The font of the text, or why the stored value gives none, naming it.
Result<FontCatalog::Resolved> textFont(const QVariant &stored)
{
    const auto refuse = [](const QString &why) {
        return failure(Failure::Kind::Invalid, why);
    };
    switch (stored.metaType().id()) {
    case QMetaType::UnknownType:
        return refuse(QCoreApplication::translate("DecodedTemplate", "The template has no text font."));
    case QMetaType::QByteArray: break;
    case QMetaType::QString:
        return refuse(
            QCoreApplication::translate("DecodedTemplate", "The template's text font is the text \"%1\", not a font.")
                .arg(stored.toString().left(60)));
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return refuse(
            QCoreApplication::translate("DecodedTemplate", "The template's text font is the number %1, not a font.")
                .arg(stored.toString()));
    default:
        return refuse(QCoreApplication::translate("DecodedTemplate", "The template's text font is a %1, not a font.")
                          .arg(QString::fromLatin1(stored.typeName())));
    }
    // The font database aborts the program without a GUI application;
    // brindle-cli starts one for a template with a text, but its record may
    // have changed since it looked.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return refuse(QCoreApplication::translate("DecodedTemplate",
                                                  "The template's text cannot be drawn without a GUI application."));
    const auto archived = KeyedArchive::unarchiveFont(stored.toByteArray());
    if (!archived)
        return refuse(QCoreApplication::translate("DecodedTemplate", "The template's text font cannot be read: %1.")
                          .arg(archived.reason()));
    const double size = archived->pointSize;
    if (!std::isfinite(size) || size <= 0 || size > maximumFontSize)
        return refuse(
            QCoreApplication::translate("DecodedTemplate",
                                        "The template's text font size %1 is not a size above 0 and up to %2 points.")
                .arg(size)
                .arg(maximumFontSize));
    return FontCatalog::fontForPostScriptName(archived->postScriptName, size);
}

// True when some glyph of the line has a shape: a text of characters that
// no installed font has, or of spaces only, draws nothing.
bool drawsSomething(const FontCatalog::LaidOutLine &line)
{
    // A text drawn on every page asks for the same few glyphs again and
    // again; outlining one takes the font engine a while. Faces are told
    // apart by their engine, which the key keeps alive; engines belong to
    // their thread, and so does the cache.
    thread_local QHash<std::pair<QRawFont, quint32>, bool> shaped;
    for (const QGlyphRun &run : line.runs) {
        const QRawFont font = run.rawFont();
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0)
                continue;
            const std::pair<QRawFont, quint32> key{font, glyph};
            auto known = shaped.constFind(key);
            if (known == shaped.cend()) {
                if (shaped.size() > 100000)
                    shaped.clear();
                known = shaped.insert(key, !font.pathForGlyph(glyph).isEmpty());
            }
            if (*known)
                return true;
        }
    }
    return false;
}

// Shapes the text in the font found for it.
void layOut(TextStyle &style)
{
    if (!style.font)
        return;
    style.line = FontCatalog::layOutLine(*style.font, style.text);
    if (!style.text.isEmpty() && !drawsSomething(style.line))
        style.fontFailure = QCoreApplication::translate("DecodedTemplate",
                                                        "No installed font can draw any character of the text \"%1\".")
                                .arg(style.text.left(60));
}

// What a switch of the record holds, naming its key, for a message.
QString switchValue(const QString &key, const QVariant &stored)
{
    const auto said = [&key](const char *text) {
        return QCoreApplication::translate("DecodedTemplate", text).arg(key);
    };
    switch (stored.metaType().id()) {
    case QMetaType::UnknownType: return said(QT_TRANSLATE_NOOP("DecodedTemplate", "\"%1\" is missing"));
    case QMetaType::Bool: return said(QT_TRANSLATE_NOOP("DecodedTemplate", "\"%1\" is NO"));
    case QMetaType::QString:
        return said(QT_TRANSLATE_NOOP("DecodedTemplate", "\"%1\" is the text \"%2\"")).arg(stored.toString().left(60));
    case QMetaType::QByteArray: return said(QT_TRANSLATE_NOOP("DecodedTemplate", "\"%1\" is data"));
    case QMetaType::QVariantList: return said(QT_TRANSLATE_NOOP("DecodedTemplate", "\"%1\" is an array"));
    case QMetaType::QDateTime: return said(QT_TRANSLATE_NOOP("DecodedTemplate", "\"%1\" is a date"));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return said(QT_TRANSLATE_NOOP("DecodedTemplate", "\"%1\" is the number %2")).arg(stored.toString());
    default: return said(QT_TRANSLATE_NOOP("DecodedTemplate", "\"%1\" is a dictionary"));
    }
}

// A switch as the editor writes it: YES or NO, or a number.
bool isSwitch(const QVariant &stored)
{
    switch (stored.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

// Why a text draws nothing at all: neither pass is on because the record
// holds no switch for one (a damaged key, a value of another kind). Both
// set to NO is a choice, and draws nothing as asked.
QString passFailure(const TemplateValues &values, const TextStyle &style)
{
    if (style.text.isEmpty() || style.fillText || style.drawEdge
        || (isSwitch(values.fillText) && isSwitch(values.drawEdge)))
        return {};
    return QCoreApplication::translate("DecodedTemplate",
                                       "The template's text draws nothing: %1 and %2; one of them must be YES.")
        .arg(switchValue(TemplateKeys::fillTextKey, values.fillText),
             switchValue(TemplateKeys::drawEdgeKey, values.drawEdge));
}

TextStyle textStyle(const TemplateValues &values, bool resolveFont)
{
    TextStyle style;
    style.text = stringValue(values.text);
    // No text, no font: a picture template needs no font database.
    if (!style.text.isEmpty() && resolveFont) {
        const Result<FontCatalog::Resolved> font = textFont(values.textFont);
        if (font) {
            style.font = font->font;
            style.fontSubstituted = !font->exact;
        } else {
            style.fontFailure = font.reason();
        }
    }
    style.fillColor = decodedColor(values.textColor);
    style.edgeColor = decodedColor(values.edgeColor);
    style.shadowColor = decodedColor(values.shadowColor);
    style.alpha = realValue(values.transparency);
    style.fillText = boolValue(values.fillText);
    style.drawEdge = boolValue(values.drawEdge);
    style.passFailure = passFailure(values, style);
    style.edgeWidth = integerPart(values.edgeThickness);
    style.addShadow = boolValue(values.addShadow);
    const auto saturated = [](double offset) {
        return std::isfinite(offset) ? std::clamp(offset, -double(maximumShadowOffset), double(maximumShadowOffset))
                                     : 0.0;
    };
    style.shadowOffset = QPointF(saturated(realValue(values.shadowH)), saturated(realValue(values.shadowV)));
    const double blur = realValue(values.shadowBlur);
    style.shadowBlur = std::isfinite(blur) ? std::clamp(blur, 0.0, TextStyle::maximumShadowBlur) : 0.0;
    layOut(style);
    return style;
}

} // namespace

DecodedTemplate::DecodedTemplate(const TemplateValues &values)
    : DecodedTemplate(values, Unresolved{})
{
    auto text = std::make_shared<TextStyle>(textStyle(values, true));
    m_textBox = text->box();
    m_text = std::move(text);
}

TextStyle DecodedTemplate::text() const
{
    if (m_text)
        return *m_text;
    // Drawn before: the switches and colours, no font.
    TextStyle drawn = textStyle(m_stored, false);
    drawn.line.extent = FontCatalog::TextExtent{m_textBox.width(), m_textBox.height()};
    drawn.drawnArea = m_drawnArea;
    return drawn;
}

DecodedTemplate DecodedTemplate::forPage(const TextPlaceholders::PageContext &page) const
{
    DecodedTemplate drawn = *this;
    if (!hasPagePlaceholders() || !m_text)
        return drawn;
    auto text = std::make_shared<TextStyle>(*m_text);
    text->text = TextPlaceholders::withPage(m_text->text, page);
    // A failure of the font itself stays; one of the characters is judged anew.
    if (text->font)
        text->fontFailure.clear();
    layOut(*text);
    drawn.m_textString = text->text;
    drawn.m_textBox = text->box();
    drawn.m_text = std::move(text);
    return drawn;
}
