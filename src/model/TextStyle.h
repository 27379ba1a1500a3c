#pragma once

#include "platform/FontCatalog.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

// A template's text, ready to measure and draw: the font found for its
// PostScript name, the colours decoded from their archives, and the switches.
struct TextStyle
{
    QString text;
    std::optional<QFont> font;    // none when the font archive cannot be read
    QString fontFailure;          // why there is no font
    bool fontSubstituted = false; // the named face is not installed; a substitute draws
    QString passFailure;          // why neither pass draws the text: a switch of the record is no switch
    QColor fillColor;
    QColor edgeColor;
    double alpha = 1; // "transparence": applies to fill, outline and shadows
    bool fillText = false;
    bool drawEdge = false;
    double edgeWidth = 1;
    bool addShadow = false;
    QPointF shadowOffset;  // right and up
    double shadowBlur = 0; // 0 to maximumShadowBlur
    QColor shadowColor;

    // The largest shadow blur radius, in points, that previews and output draw;
    // larger values in a record are drawn with this one.
    static constexpr double maximumShadowBlur = 100;

    // The text shaped in the font, and its box (advance width, line height):
    // empty without text or font.
    FontCatalog::LaidOutLine line;
    QSizeF box() const { return QSizeF(line.extent.width, line.extent.height); }

    // The text stamp's page around the box, for a text whose stamp was
    // drawn before (a stamp document from the cache): its font is neither
    // looked up nor is its text laid out or measured again.
    std::optional<QRectF> drawnArea;
};
