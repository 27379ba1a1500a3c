#pragma once

#include <QString>
#include <QVariant>

// Record values are read by kind at the point of use: the same key may hold
// an integer in one record and a real in another (3 and 3.0).
namespace ValueConversion {

// The integer part, toward zero: 12.7 gives 12 and -12.7 gives -12; a
// missing or non-numeric value gives 0.
int integerPart(const QVariant &value);
// An angle in whole degrees: the integer part, less whole turns (390 gives
// 30, -390 gives -30), so that it converts and turns without overflow; an
// angle that is no finite number (-inf, NaN) is 0.
int wholeDegrees(const QVariant &value);
double realValue(const QVariant &value);
bool boolValue(const QVariant &value);
QString stringValue(const QVariant &value);

} // namespace ValueConversion
