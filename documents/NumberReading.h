// Reading a number from the start of a cell's text.
#pragma once

#include <QStringView>

namespace documents {

// The number at the start of the text: an optional sign, digits and one
// decimal point, with blanks skipped wherever they stand. Reading stops at the
// first character that cannot continue the number, so "12kg" reads 12 and
// "1,250.00" reads 1; empty or non-numeric text reads 0.
double readNumber(QStringView text);

} // namespace documents
