#include "NumberPattern.h"

#include "FieldCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace records {

namespace {

// A double carries 15 significant decimal digits faithfully: every decimal
// text of 15 digits reads back to a double that prints as the same 15
// digits. Amounts are therefore rounded on these digits; the digits beyond
// them are the binary fraction's noise (13.964999999999998 for 0.7 x 19.95).
constexpr int SignificantDigits = 15;

// Every power of ten a double holds exactly.
constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A magnitude as decimal digits: whole and fraction, no sign, no exponent.
struct DecimalDigits {
    std::string whole;    // at least one digit
    std::string fraction; // no trailing zeros
};

// |value| to 15 significant digits, written out in full.
DecimalDigits significantDigits(double value)
{
    // to_chars and from_chars, unlike printf and strtod, ignore the locale's decimal comma.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                                       SignificantDigits - 1);
    const std::string_view text(buffer, size_t(written.ptr - buffer));
    const size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    const char *exponentText = text.data() + e + 1;
    if (*exponentText == '+')
        ++exponentText; // from_chars takes a minus sign only
    std::from_chars(exponentText, written.ptr, exponent);

    DecimalDigits out;
    if (exponent < 0) {
        out.whole = "0";
        out.fraction = std::string(size_t(-exponent - 1), '0') + digits;
    } else if (size_t(exponent) + 1 >= digits.size()) {
        out.whole = digits + std::string(size_t(exponent) + 1 - digits.size(), '0');
    } else {
        out.whole = digits.substr(0, size_t(exponent) + 1);
        out.fraction = digits.substr(size_t(exponent) + 1);
    }
    while (!out.fraction.empty() && out.fraction.back() == '0')
        out.fraction.pop_back();
    return out;
}

// |value| rounded half away from zero to at most `decimals` places; the
// fraction keeps no trailing zeros.
DecimalDigits roundedDigits(double value, size_t decimals)
{
    DecimalDigits d = significantDigits(value);
    if (d.fraction.size() > decimals) {
        const bool roundUp = d.fraction[decimals] >= '5';
        d.fraction.resize(decimals);
        if (roundUp) {
            std::string digits = d.whole + d.fraction;
            int i = int(digits.size()) - 1;
            for (; i >= 0 && digits[size_t(i)] == '9'; --i)
                digits[size_t(i)] = '0';
            if (i >= 0)
                ++digits[size_t(i)];
            else
                digits.insert(digits.begin(), '1');
            d.whole = digits.substr(0, digits.size() - decimals);
            d.fraction = digits.substr(digits.size() - decimals);
        }
    }
    while (!d.fraction.empty() && d.fraction.back() == '0')
        d.fraction.pop_back();
    return d;
}

} // namespace

double roundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const size_t places = size_t(std::max(decimals, 0));
    // A value that is already the nearest double to a decimal of at most 15
    // digits and `places` decimals prints as that decimal: it is its own
    // rounding. Most quantities and prices are; they need no digits.
    if (places <= 22) {
        const double scale = PowersOfTen[places], units = value * scale;
        if (std::fabs(units) < 1e15 && units == std::trunc(units) && units / scale == value)
            return value == 0 ? 0.0 : value;
    }
    // roundedDigits' rule on one stack buffer, without strings: the reports
    // round every line's quantity and price.
    char scientific[32];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                       std::chars_format::scientific, SignificantDigits - 1);
    const char *e = std::find(scientific, written.ptr, 'e');
    int exponent = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, written.ptr, exponent);
    // The digits of |value| written out in full after a spare place for a
    // carry; `point` counts the whole digits.
    char text[1 + 310 + 340];
    char *const digits = text + 1;
    size_t length = 0, point = 0;
    if (exponent < 0) {
        digits[length++] = '0';
        point = 1;
        std::fill_n(digits + length, size_t(-exponent - 1), '0');
        length += size_t(-exponent - 1);
    }
    for (const char *c = scientific; c != e; ++c)
        if (*c != '.')
            digits[length++] = *c;
    if (exponent >= 0) {
        point = size_t(exponent) + 1;
        if (point > length) {
            std::fill_n(digits + length, point - length, '0');
            length = point;
        }
    }
    char *first = digits; // one place earlier after a carry past the first digit
    if (length - point > places) {
        const bool roundUp = digits[point + places] >= '5';
        length = point + places;
        if (roundUp) {
            size_t i = length;
            for (; i > 0 && digits[i - 1] == '9'; --i)
                digits[i - 1] = '0';
            if (i > 0)
                ++digits[i - 1];
            else
                *--first = '1';
        }
    }
    // Sign, whole digits, point, fraction, as from_chars reads them.
    char out[sizeof text + 2];
    size_t n = 0;
    if (value < 0)
        out[n++] = '-';
    std::copy(first, digits + point, out + n);
    n += size_t(digits + point - first);
    if (length > point) {
        out[n++] = '.';
        std::copy(digits + point, digits + length, out + n);
        n += length - point;
    }
    double rounded = 0;
    if (std::from_chars(out, out + n, rounded).ec != std::errc())
        return value;                    // rounded up beyond the largest double: at that size there is nothing to round
    return rounded == 0 ? 0.0 : rounded; // no negative zero
}

std::string formatWithPattern(double value, std::string_view pattern)
{
    if (pattern.empty() || !std::isfinite(value))
        return shortestDecimal(value);

    const size_t point = pattern.find('.');
    const std::string_view wholePattern = pattern.substr(0, point);
    const std::string_view fractionPattern = point == std::string_view::npos ? std::string_view()
                                                                             : pattern.substr(point + 1);
    const bool grouping = wholePattern.find(',') != std::string_view::npos;
    const auto minWhole = size_t(std::count(wholePattern.begin(), wholePattern.end(), '0'));
    const auto minDecimals = size_t(std::count(fractionPattern.begin(), fractionPattern.end(), '0'));
    const size_t maxDecimals = minDecimals + size_t(std::count(fractionPattern.begin(), fractionPattern.end(), '#'));

    auto [whole, fraction] = roundedDigits(value, maxDecimals);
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
