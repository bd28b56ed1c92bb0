#include "NumberPattern.h"

#include "FieldCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace records {

std::string formatWithPattern(double value, std::string_view pattern)
{
    if (pattern.empty() || !std::isfinite(value))
        return shortestDecimal(value);

    const size_t point = pattern.find('.');
    const std::string_view wholePattern = pattern.substr(0, point);
    const std::string_view fractionPattern =
        point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
    const bool grouping = wholePattern.find(',') != std::string_view::npos;
    const auto minWhole = size_t(std::count(wholePattern.begin(), wholePattern.end(), '0'));
    const auto minDecimals = size_t(std::count(fractionPattern.begin(), fractionPattern.end(), '0'));
    const size_t maxDecimals = minDecimals + size_t(std::count(fractionPattern.begin(), fractionPattern.end(), '#'));

    // Round on the shortest decimal text of the value, so that 2.675 rounds
    // as written rather than as its nearest binary fraction.
    const std::string text = shortestDecimal(std::fabs(value));
    const size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    if (fraction.size() > maxDecimals) {
        const bool roundUp = fraction[maxDecimals] >= '5';
        fraction.resize(maxDecimals);
        if (roundUp) {
            std::string digits = whole + fraction;
            int i = int(digits.size()) - 1;
            for (; i >= 0 && digits[size_t(i)] == '9'; --i)
                digits[size_t(i)] = '0';
            if (i >= 0)
                ++digits[size_t(i)];
            else
                digits.insert(digits.begin(), '1');
            whole = digits.substr(0, digits.size() - maxDecimals);
            fraction = digits.substr(digits.size() - maxDecimals);
        }
    }
    while (fraction.size() > minDecimals && fraction.back() == '0')
        fraction.pop_back();
    if (fraction.size() < minDecimals)
        fraction.append(minDecimals - fraction.size(), '0');
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.size() < minWhole)
        whole = std::string(minWhole - whole.size(), '0') + whole;
    if (grouping) {
        std::string grouped;
        for (size_t i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0)
                grouped += ',';
            grouped += whole[i];
        }
        whole = grouped;
    }

    const bool isZero = whole.find_first_not_of("0,") == std::string::npos
        && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = value < 0 && !isZero ? "-" : "";
    out += whole;
    if (point != std::string_view::npos)
        out += "." + fraction;
    return out;
}

} // namespace records

namespace records {

double roundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    char text[64];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value)); // d.dddddddddddddde±XX
    std::string digits = std::string(1, text[0]) + std::string(text + 2, 14);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    const int kept = exponent + 1 + decimals; // significant digits left of the cut
    if (kept >= int(digits.size()))
        return value;
    if (kept < 0)
        return 0;
    const bool roundUp = digits[size_t(kept)] >= '5';
    digits.resize(size_t(kept));
    int shift = exponent + 1; // digits before the decimal point
    if (roundUp) {
        int i = kept - 1;
        for (; i >= 0 && digits[size_t(i)] == '9'; --i)
            digits[size_t(i)] = '0';
        if (i >= 0) {
            ++digits[size_t(i)];
        } else {
            digits.insert(digits.begin(), '1');
            ++shift;
        }
    }
    if (digits.empty())
        return 0;
    const std::string decimal = "0." + digits + "e" + std::to_string(shift);
    const double rounded = std::strtod(decimal.c_str(), nullptr);
    return value < 0 ? -rounded : rounded;
}

} // namespace records
