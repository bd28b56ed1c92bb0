// The number patterns and the rounding they share:
// - any value with any pattern is shown without a crash; a pattern of "#",
//   "0", "," and one "." shows the value rounded to the pattern's decimals;
// - roundToDecimals stays within half a unit of the last place, keeps a
//   rounded value as it is, and on a decimal text of at most 15 significant
//   digits rounds half away from zero exactly as a person would on paper.
#include "FuzzSupport.h"

#include "FieldCodec.h"
#include "NumberPattern.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

bool isPlainPattern(const std::string &pattern)
{
    return !pattern.empty() && pattern.find_first_not_of("#0,.") == std::string::npos
        && std::count(pattern.begin(), pattern.end(), '.') <= 1;
}

// The shown number read back; none when its 15 digits lie beyond the largest double.
std::optional<double> readBack(std::string text)
{
    std::erase(text, ',');
    if (text.find_first_of("0123456789") == std::string::npos)
        return 0; // "#" and "#.#" show a zero as nothing and "."
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range && text.size() > 300)
        return std::nullopt;
    FUZZ_CHECK(result.ec == std::errc() && result.ptr == text.data() + text.size());
    return value;
}

void checkRounding(double value, int decimals)
{
    const double rounded = records::roundToDecimals(value, decimals);
    FUZZ_CHECK(std::isfinite(rounded));
    FUZZ_CHECK(!std::signbit(rounded) || rounded != 0);
    const double tolerance = 0.5 * std::pow(10.0, -decimals) + std::fabs(value) * 1e-14;
    FUZZ_CHECK(std::fabs(rounded - value) <= tolerance);
    FUZZ_CHECK(records::roundToDecimals(rounded, decimals) == rounded);
}

// `digits` (no sign, one point at most, at most 15 significant digits)
// rounded half away from zero to `decimals` places, on the text itself.
std::string roundOnPaper(std::string digits, int decimals)
{
    if (digits.find('.') == std::string::npos)
        digits += '.';
    const size_t point = digits.find('.');
    std::string whole = "0" + digits.substr(0, point);
    std::string fraction = digits.substr(point + 1);
    if (fraction.size() <= size_t(decimals))
        return whole + "." + fraction;
    const bool up = fraction[size_t(decimals)] >= '5';
    std::string kept = whole + fraction.substr(0, size_t(decimals));
    if (up) {
        int i = int(kept.size()) - 1;
        for (; kept[size_t(i)] == '9'; --i)
            kept[size_t(i)] = '0';
        ++kept[size_t(i)];
    }
    return kept.substr(0, kept.size() - size_t(decimals)) + "." + kept.substr(kept.size() - size_t(decimals));
}

void checkDecimalText(const std::string &text, int decimals)
{
    const auto value = records::parseDecimal(text);
    if (!value || text.empty())
        return;
    std::string digits = text;
    const bool negative = digits[0] == '-';
    if (digits[0] == '-' || digits[0] == '+')
        digits.erase(0, 1);
    if (digits.find_first_not_of("0123456789.") != std::string::npos)
        return; // blanks around the number
    std::string significant = digits;
    std::erase(significant, '.');
    significant.erase(0, std::min(significant.find_first_not_of('0'), significant.size()));
    while (!significant.empty() && significant.back() == '0')
        significant.pop_back();
    if (significant.size() > 15)
        return;
    if (digits.size() > 40)
        return; // beyond 15 digits from the point the double is no longer exact enough
    const double expected = *readBack(roundOnPaper(digits, decimals)) * (negative ? -1 : 1);
    const double rounded = records::roundToDecimals(*value, decimals);
    FUZZ_CHECK(rounded == (expected == 0 ? 0.0 : expected));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // Byte 0: what to try and the decimals (0 to 15). Then a double's 8 bytes
    // and a pattern, or a decimal text.
    if (size < 1)
        return 0;
    const int decimals = (data[0] >> 1) % 16;
    const char *rest = reinterpret_cast<const char *>(data + 1);
    if (data[0] & 1) {
        checkDecimalText(std::string(rest, size - 1), decimals);
        return 0;
    }
    if (size < 9)
        return 0;
    double value;
    std::memcpy(&value, rest, 8);
    const std::string pattern(rest + 8, size - 9);
    const std::string shown = records::formatWithPattern(value, pattern);
    if (!std::isfinite(value))
        return 0;
    checkRounding(value, decimals);
    if (isPlainPattern(pattern) && pattern.size() < 200) {
        const size_t point = pattern.find('.');
        const std::string fraction = point == std::string::npos ? "" : pattern.substr(point + 1);
        const int places = int(std::count(fraction.begin(), fraction.end(), '0')
                               + std::count(fraction.begin(), fraction.end(), '#'));
        const auto shownValue = readBack(shown);
        FUZZ_CHECK(!shownValue || *shownValue == records::roundToDecimals(value, places));
    }
    return 0;
}
