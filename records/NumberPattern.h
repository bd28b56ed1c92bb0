// Display patterns for numbers: "#" a digit shown only when significant, "0" a
// digit always shown, "." the decimal point (always printed when the pattern
// has one), "," in the whole part groups thousands. Values are rounded half
// away from zero to the pattern's decimals.
#pragma once

#include <string>
#include <string_view>

namespace records {

std::string formatWithPattern(double value, std::string_view pattern);

} // namespace records

namespace records {

// The value rounded half away from zero to `decimals` places, worked on its
// decimal form of 15 significant digits, so that 1.005 rounds to 1.01 as
// written rather than down as its nearest binary fraction would.
double roundToDecimals(double value, int decimals);

} // namespace records
