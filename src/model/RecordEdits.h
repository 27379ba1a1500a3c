#pragma once

#include "platform/KeyedArchive.h"

#include <QLocale>
#include <QSize>
#include <QString>
#include <optional>

class EditedRecord;
class QFont;

// What the template editor's edits write into the record: the rules of a
// typed font size and of the font it names, and the keys each compound edit
// sets, in the kinds the record stores them.
namespace RecordEdits {

// A font size is above 0 and up to this many points.
inline constexpr double largestFontSize = 1000;

// The font a record without a readable one is edited from.
KeyedArchive::Font defaultFont();

// The record's font as stored; a font that cannot be read has no name and
// size 0.
KeyedArchive::Font currentFont(const EditedRecord &record);

// A typed size in the user's notation or in C's, so that "12,5" and "12.5"
// both work under a German locale; nothing for text that is not a finite
// number above 0 and up to largestFontSize.
std::optional<double> parseFontSize(const QString &typed, const QLocale &locale = QLocale());

// The font the font fields name once a size is entered: the name typed, else
// the current font's, else the default's.
KeyedArchive::Font typedFont(const QString &typedName, double size, const KeyedArchive::Font &current);

// The font a choice in the font chooser stands for: its face's PostScript
// name, else its family without spaces; its size, else the default size.
KeyedArchive::Font chosenFont(const QFont &chosen);

// The editor writes every font as a plain one, whatever flags it was read with.
void setFont(EditedRecord &record, const KeyedArchive::Font &font);

// The shadow's offsets and blur, drawn to the fraction, are stored as 32-bit
// floats. What the output uses as its integer part is stored whole, toward
// zero, in the kind the record holds it: the placement offsets, the
// picture's size and rotation as integers, the text's rotation as a real
// (30.0).
void setFloat(EditedRecord &record, const QString &key, double value);
void setInteger(EditedRecord &record, const QString &key, double value);
void setWholeReal(EditedRecord &record, const QString &key, double value);

// The keys of one of the two placements, the text's and the picture's.
struct PlacementKeys
{
    const QString &location;
    const QString &offsetH;
    const QString &offsetV;
};
extern const PlacementKeys textPlacement;
extern const PlacementKeys picturePlacement;

// Choosing a placement, even the one already chosen, puts the stamp back on
// it: both of its offsets become 0.
void setPlacement(EditedRecord &record, const PlacementKeys &keys, int code);

// A picture is at least 1 by 1 point.
inline constexpr double smallestPictureSide = 1;

// The picture at path with its pixel size. A size under 1 by 1 (a file that
// is no picture) is refused: false, and the record keeps its picture.
bool setPicture(EditedRecord &record, const QString &path, QSize size);
// The picture's width or height (key), its integer part; a value under 1 is
// refused: false, and the record keeps the side it has.
bool setPictureSide(EditedRecord &record, const QString &key, double value);
// No picture: an empty path and a size of 0 by 0.
void clearPicture(EditedRecord &record);

} // namespace RecordEdits
