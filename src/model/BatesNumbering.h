#pragma once

#include <QString>

// Running page numbers across the files of a job, as document productions
// carry them ("Bates numbers"): every stamped page gets the next number,
// zero-padded to a fixed number of digits.
struct BatesNumbering
{
    static constexpr qint64 defaultStart = 1;
    static constexpr int defaultDigits = 6;
    // More digits than a 64-bit number has are refused.
    static constexpr int maximumDigits = 18;

    qint64 start = defaultStart; // the number of the first stamped page
    int digits = defaultDigits;

    // The "bates start" and "bates digits" preferences, read now; nonsense in
    // them means the defaults.
    static BatesNumbering fromSettings();

    // The text of the stamped page offset pages after the first, zero-padded;
    // a number longer than the digits keeps all of its own.
    QString numberAt(qint64 offset) const;
    // The same numbering from offset pages on: the numbers of a later file.
    BatesNumbering from(qint64 offset) const { return BatesNumbering{start + offset, digits}; }
};
