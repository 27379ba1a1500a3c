/*
 * Finds faces through fontconfig and turns them into Qt fonts, and measures and shapes lines with
 * them. A PostScript name is looked up exactly first and by family and style second; the answer is
 * cached per name, and the size is applied afterwards. The way back, from a chosen QFont to a
 * PostScript name, picks the nearest face of the family. Measuring and shaping share one layout
 * against a 72 dpi device, so a measured box fits the line that is drawn.
 */
#include "platform/FontCatalog.h"

#include "util/Diagnostics.h"
#include "util/Log.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <memory>

namespace FontCatalog {
namespace {

struct PatternFree
{
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// fontconfig's configuration is shared process-wide; its calls are guarded
// so the batch thread and the main thread can look fonts up at once.
QMutex &fontconfigMutex()
{
    // Not recursive: a function that locks it must not call another that does. installedFace and
    // bestSubstitute do not lock, so their callers hold it.
    static QMutex mutex;
    return mutex;
}

QString patternString(FcPattern *pattern, const char *object)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    // The string belongs to the pattern, so it is copied before the pattern is freed.
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

struct Face
{
    QString family;
    QString style;
    QString postScriptName;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
};

int patternInteger(FcPattern *pattern, const char *object, int fallback)
{
    int value = fallback;
    // Anything but a match gives the fallback, a value of another type included.
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

Face faceOf(FcPattern *pattern)
{
    return Face{patternString(pattern, FC_FAMILY),
                patternString(pattern, FC_STYLE),
                patternString(pattern, FC_POSTSCRIPT_NAME),
                patternInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR),
                patternInteger(pattern, FC_SLANT, FC_SLANT_ROMAN),
                patternInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL)};
}

// fontconfig's weight scale onto Qt's (OpenType) one.
QFont::Weight qtWeight(int fcWeight)
{
    // Must stay in ascending order, as the last step reached wins. A weight of 190 lies between
    // demibold (180) and bold (200) and gives DemiBold.
    static const std::pair<int, QFont::Weight> steps[] = {
        {FC_WEIGHT_THIN, QFont::Thin},     {FC_WEIGHT_EXTRALIGHT, QFont::ExtraLight},
        {FC_WEIGHT_LIGHT, QFont::Light},   {FC_WEIGHT_REGULAR, QFont::Normal},
        {FC_WEIGHT_MEDIUM, QFont::Medium}, {FC_WEIGHT_DEMIBOLD, QFont::DemiBold},
        {FC_WEIGHT_BOLD, QFont::Bold},     {FC_WEIGHT_EXTRABOLD, QFont::ExtraBold},
        {FC_WEIGHT_BLACK, QFont::Black},
    };
    QFont::Weight result = QFont::Thin;
    for (const auto &[fc, qt] : steps)
        if (fcWeight >= fc)
            result = qt;
    return result;
}

std::optional<Face> installedFace(const QString &postScriptName)
{
    Pattern pattern(FcPatternCreate());
    const QByteArray name = postScriptName.toUtf8();
    FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8 *>(name.constData()));
    // The width is not asked for, so faceOf fills in the normal one; makeFont does not use it.
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, nullptr);
    // Listing, unlike matching, substitutes nothing: an empty set means that no installed face has
    // this name.
    FcFontSet *set = FcFontList(nullptr, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    std::optional<Face> face;
    if (set && set->nfont > 0)
        face = faceOf(set->fonts[0]);
    if (set)
        FcFontSetDestroy(set);
    return face;
}

// "Helvetica-BoldOblique" asks for family "Helvetica" in style "BoldOblique";
// fontconfig's aliases then find the metric-compatible face installed here.
Face bestSubstitute(const QString &postScriptName)
{
    // "TimesNewRomanPS-BoldMT" splits into "TimesNewRomanPS" and "BoldMT"; the family then becomes
    // "Times New Roman", and the style asks for bold. A name without a dash is all family.
    const qsizetype dash = postScriptName.indexOf(QLatin1Char('-'));
    QString family = dash > 0 ? postScriptName.left(dash) : postScriptName;
    const QString style = dash > 0 ? postScriptName.mid(dash + 1) : QString();
    // "TimesNewRomanPSMT" and friends: drop the PostScript suffixes, split the words.
    family.remove(QRegularExpression(QStringLiteral("(PSMT|PS|MT)$")));
    family.replace(QRegularExpression(QStringLiteral("([a-z])([A-Z])")), QStringLiteral("\\1 \\2"));

    Pattern pattern(FcPatternCreate());
    const QByteArray familyBytes = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(familyBytes.constData()));
    if (style.contains(QLatin1String("Bold"), Qt::CaseInsensitive))
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    // Italic and oblique ask for the same slant; fontconfig settles for the nearest one the family
    // has.
    if (style.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
        || style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive))
        FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ITALIC);
    // Both substitutions must run before the match: the first applies the configured aliases, the
    // second fills in what the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return Face{QStringLiteral("Sans Serif"), {}, {}};
    return faceOf(match.get());
}

QFont makeFont(const Face &face, double pointSize)
{
    QFont font(face.family);
    font.setWeight(qtWeight(face.weight));
    font.setItalic(face.slant != FC_SLANT_ROMAN);
    // The style name tells apart faces that weight and slant alone cannot.
    if (!face.style.isEmpty())
        font.setStyleName(face.style);
    // Qt accepts only sizes above zero, so any other size becomes 12 points.
    font.setPointSizeF(pointSize > 0 ? pointSize : 12.0);
    return prepared(font);
}

} // namespace

QFont prepared(QFont font)
{
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

Resolved fontForPostScriptName(const QString &postScriptName, double pointSize)
{
    // Previews look the same face up at every redraw: fontconfig is asked
    // once per name, and a substitute is reported once.
    static QHash<QString, std::pair<Face, bool>> known;
    Face face;
    bool exact = true;
    bool firstLookup = false;
    {
        QMutexLocker locker(&fontconfigMutex());
        auto it = known.find(postScriptName);
        if (it == known.end()) {
            firstLookup = true;
            if (std::optional<Face> installed = installedFace(postScriptName))
                it = known.insert(postScriptName, {*installed, true});
            else
                it = known.insert(postScriptName, {bestSubstitute(postScriptName), false});
        }
        // Copied while the lock is held, because another thread's insert may move the entries and
        // invalidate the iterator.
        face = it->first;
        exact = it->second;
    }
    // Reported after the lock is released, so that writing the warning does not hold up other
    // lookups.
    if (!exact && firstLookup) {
        const QString warning =
            QStringLiteral("Font \"%1\" is not installed; using \"%2\" instead.")
                .arg(postScriptName, face.postScriptName.isEmpty() ? face.family : face.postScriptName);
        Diagnostics::report(warning);
        Log::write(warning);
    }
    return Resolved{makeFont(face, pointSize), face.postScriptName, exact};
}

QString postScriptNameOf(const QFont &font)
{
    Pattern pattern(FcPatternCreate());
    const QByteArray family = font.family().toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
    // Back to fontconfig's scale, in which the faces are compared: Qt's 700 becomes 200.
    const int weight = FcWeightFromOpenType(font.weight());
    const int slant = font.italic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    // Qt's stretch and fontconfig's width are both percentages of normal, so they compare
    // directly.
    const int width = font.stretch() == QFont::AnyStretch ? FC_WIDTH_NORMAL : font.stretch();
    // The face of the chosen style, else the nearest in width, slant and weight.
    const auto distance = [&](const Face &face) {
        // Below every other distance, which is zero or more, so the named style wins.
        if (!font.styleName().isEmpty() && face.style == font.styleName())
            return -1;
        // Asked for bold upright at normal width, a regular upright face is 120 away (200 less
        // 80), a bold condensed one 250 (10 times 25) and a bold italic one 1000, so the regular
        // face is taken.
        return std::abs(face.weight - weight) + (face.slant == slant ? 0 : 1000) + 10 * std::abs(face.width - width);
    };
    QMutexLocker locker(&fontconfigMutex());
    FcObjectSet *objects =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    std::optional<Face> best;
    for (int i = 0; set && i < set->nfont; ++i) {
        const Face face = faceOf(set->fonts[i]);
        // Faces without a PostScript name cannot be an answer. On equal distance the first one
        // listed stays.
        if (!face.postScriptName.isEmpty() && (!best || distance(face) < distance(*best)))
            best = face;
    }
    if (set)
        FcFontSetDestroy(set);
    return best ? best->postScriptName : QString();
}

QFont systemFont(double pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    return prepared(font);
}

QString systemFontPostScriptName()
{
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QMutexLocker locker(&fontconfigMutex());
    Face face = bestSubstitute(general.family());
    // Falls back to the family without its spaces, so "Noto Sans" would give "NotoSans".
    if (face.postScriptName.isEmpty())
        face.postScriptName = general.family().remove(QLatin1Char(' '));
    return face.postScriptName;
}

QPaintDevice *pointDevice()
{
    // Built once and kept until the program ends; callers must not delete it. 72 dots an inch are
    // 72 / 0.0254, about 2835, dots a metre.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

double descender(const QFont &font)
{
    // Qt counts the descent as positive, hence the sign; layOutLine turns it back for its own
    // result.
    return -QFontMetricsF(font, pointDevice()).descent();
}

TextExtent measureLine(const QFont &font, const QString &text)
{
    return layOutLine(font, text).extent;
}

LaidOutLine layOutLine(const QFont &font, const QString &text)
{
    LaidOutLine result;
    const QFontMetricsF metrics(font, pointDevice());
    result.descent = -descender(font);
    // An empty text still has the font's descent, but no runs and a box of zero by zero.
    if (text.isEmpty())
        return result;
    QTextLayout layout(text, font, pointDevice());
    QTextOption option;
    // Without wrapping, the single createLine call below takes in the whole text.
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return result;
    result.runs = layout.glyphRuns();
    result.baseline = line.ascent();
    // The height comes from the font itself, not from the line, so a fallback face for a few
    // characters does not change the box.
    result.extent = TextExtent{line.naturalTextWidth(), metrics.ascent() + metrics.descent()};
    return result;
}

} // namespace FontCatalog
