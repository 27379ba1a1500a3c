#pragma once

#include <QString>
#include <QVariant>

// Record values are read by kind at the point of use: the same key may hold
// an integer in one record and a real in another (3 and 3.0).
namespace ValueConversion {

// The integer part, toward zero: 12.7 gives 12 and -12.7 gives -12; a
// missing or non-numeric value gives 0.
int integerPart(const QVariant &value);
double realValue(const QVariant &value);
bool boolValue(const QVariant &value);
QString stringValue(const QVariant &value);

} // namespace ValueConversion
