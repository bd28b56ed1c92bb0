// Reading a number from the start of a cell's text.
#pragma once

#include <QStringView>

namespace documents {

// The number at the start of the text: an optional sign, digits and one
// decimal point, with blanks skipped wherever they stand, and a comma skipped
// where it groups thousands (three digits after it, before the point), as
// the record fields take it. Reading stops at the first character that
// cannot continue the number, so "12kg" reads 12, "1,250.00" reads 1250 and
// "1,2,3" reads 1; empty or non-numeric text reads 0.
double readNumber(QStringView text);

// The decimal places the number at the start of the text gives, as readNumber
// reads it: the digits after its point less trailing zeros ("0.32490" has 4,
// "12" and "12.00" none).
int decimalPlaces(QStringView text);

} // namespace documents
