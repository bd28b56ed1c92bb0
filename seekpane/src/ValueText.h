// Numbers and key values read from texts the user typed.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace seekpane {

// The number a text starts with, blanks skipped; 0 when it starts with none.
// "12ab" gives 12, " 3.5 kg" 3.5, "01-ProductKey" 1.
double leadingNumber(const QString &text);

// The whole number a text stands for, rounded half to even, when it lies in
// [minimum, maximum]; nothing for a text that is not a number or out of range.
std::optional<qint64> wholeNumber(const QString &text, qint64 minimum, qint64 maximum);

// The longest start of `text`, cut between whole characters (never inside a
// surrogate pair), that `fits` takes. `fits` must take every start of a text it
// takes, and the empty text; a field's width is such a test.
QString longestFittingStart(const QString &text, const std::function<bool(const QString &)> &fits);

} // namespace seekpane
