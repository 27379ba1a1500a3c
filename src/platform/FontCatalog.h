#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

class QPaintDevice;

// Fonts by PostScript name, through fontconfig, so that records written on
// another system still draw with the nearest installed face.
namespace FontCatalog {

struct Resolved
{
    QFont font;
    QString postScriptName; // of the face actually used
    bool exact = true;      // false when fontconfig substituted another face
};

// The face named by postScriptName at pointSize. When the name is not
// installed, fontconfig's best substitute is used and a warning goes to
// standard error and the log.
Resolved fontForPostScriptName(const QString &postScriptName, double pointSize);

// The PostScript name of the installed face a font chooser's choice stands
// for (family, style name or weight and slant); empty when fontconfig knows
// no face of that family.
QString postScriptNameOf(const QFont &font);

// The program's "system font": Qt's general user-interface font.
QFont systemFont(double pointSize);
QString systemFontPostScriptName();

// Distance from the baseline down to the lowest descender: negative, as the
// original platform reports it.
double descender(const QFont &font);

// The one measure of a line of text that placement, stamp sizes and the
// previews share: the advance width of the line and the font's line height
// (ascent plus descent), in points.
struct TextExtent
{
    double width = 0;
    double height = 0;
};
TextExtent measureLine(const QFont &font, const QString &text);

// The line shaped for drawing, one unit a point whatever the paint device:
// glyph runs (several when characters the font lacks come from a fallback
// face) positioned with the baseline at y = baseline, y pointing down.
struct LaidOutLine
{
    QList<QGlyphRun> runs;
    TextExtent extent;
    double baseline = 0;
    double descent = 0;
};
LaidOutLine layOutLine(const QFont &font, const QString &text);

// Every font used for stamps is unhinted, so that advances are the same on
// screen pictures and in PDF output.
QFont prepared(QFont font);

// A 72 dpi device: fonts measured or drawn against it have one unit a point.
QPaintDevice *pointDevice();

} // namespace FontCatalog
