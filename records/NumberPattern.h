// Display patterns for numbers: "#" a digit shown only when significant, "0" a
// digit always shown, "." the decimal point (always printed when the pattern
// has one), "," in the whole part groups thousands. Values are rounded half
// away from zero to the pattern's decimals, on the decimal value a person
// would write: 0.7 x 19.95 is 13.965 and shows as 13.97, although the double
// it gives lies just below 13.965.
#pragma once

#include <string>
#include <string_view>

namespace records {

std::string formatWithPattern(double value, std::string_view pattern);

// `value` rounded half away from zero to `decimals` places, on its decimal value of 15 significant digits.
double roundToDecimals(double value, int decimals);

} // namespace records
