/*
 * Converts the fields of a fixed-width record to and from UTF-8 text. readField and writeField are
 * the two directions; writeField relies on the parsers for decimals, whole numbers and dates, and
 * readField on the shortest-digits and code page helpers. numericField, numberAsRead, readDate and
 * sameText give values or comparisons for callers that do not need the text. Every access starts
 * at record + field.offset, so the caller must pass a record that reaches the field's end. There
 * is no shared mutable state.
 */
#include "FieldCodec.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

namespace records {

namespace {

bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's text, which must outlive it. Only spaces and tabs go; a line
// break stays and makes the number and date parsers refuse the text.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Length of the valid UTF-8 sequence starting at `s`, or 0 when it is not valid.
size_t utf8SequenceLength(const unsigned char *s, size_t available)
{
    const unsigned char c = s[0];
    size_t length;
    if (c < 0x80)
        return 1;
    // C0 and C1 could only start an overlong form of an ASCII character, and F5 and above would
    // lie beyond U+10FFFF, so none of them starts a sequence.
    if (c >= 0xC2 && c <= 0xDF)
        length = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        length = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        length = 4;
    else
        return 0;
    // Tested before the loop below, which would otherwise read past the end of a text cut off
    // inside a character.
    if (length > available)
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((s[i] & 0xC0) != 0x80)
            return 0;
    return length;
}

bool isValidUtf8(std::string_view text)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    for (size_t i = 0; i < text.size();) {
        const size_t n = utf8SequenceLength(s + i, text.size() - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// Windows-1252 bytes 0x80 to 0x9F as Unicode code points; the five bytes the
// code page leaves undefined stand for the control character of their number,
// so that every byte reads as a character and writes back as itself.
constexpr char32_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are enough here, because the largest code point passed in is 0x2122 from the table.
// The euro sign 0x20AC becomes E2 82 AC.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Older record managers stored single-byte text; show it rather than lose it.
std::string cp1252ToUtf8(std::string_view text)
{
    std::string out;
    // The unsigned type keeps bytes from 0x80 up positive for the table index. Bytes from 0xA0 up
    // equal their Unicode code points and need no table.
    for (unsigned char c : text)
        appendUtf8(out, c >= 0x80 && c < 0xA0 ? Cp1252High[c - 0x80] : char32_t(c));
    return out;
}

// The single-byte form of valid UTF-8 text; none when a character has none.
std::optional<std::string> utf8ToCp1252(std::string_view text)
{
    std::string out;
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    // The text must have passed isValidUtf8: the loop moves on by the sequence length, which is 0
    // for an invalid sequence.
    for (size_t i = 0; i < text.size();) {
        const size_t n = utf8SequenceLength(s + i, text.size() - i);
        // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four. E2 82 AC gives 2, then 0x82, then 0x20AC, which stands first in
        // the table and so becomes byte 0x80.
        char32_t c = n == 1 ? s[i] : s[i] & (0x7F >> n);
        for (size_t j = 1; j < n; ++j)
            c = (c << 6) | (s[i + j] & 0x3F);
        i += n;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += char(c);
            continue;
        }
        const auto *found = std::find(std::begin(Cp1252High), std::end(Cp1252High), c);
        if (found == std::end(Cp1252High))
            return std::nullopt;
        out += char(0x80 + (found - std::begin(Cp1252High)));
    }
    return out;
}

// The bytes a STRING field stores for `text`, or none when it does not fit.
// Text that is not valid UTF-8 is taken byte for byte.
std::optional<std::string> storedString(const FieldDef &field, std::string_view text)
{
    // UTF-8 is preferred and the single-byte form is only the way out when it is too long. In a
    // field of width 4, "café" takes five bytes as UTF-8 but fits as 63 61 66 E9.
    if (text.size() <= size_t(field.width))
        return std::string(text);
    if (!isValidUtf8(text))
        return std::nullopt;
    auto singleByte = utf8ToCp1252(text);
    if (!singleByte || singleByte->size() > size_t(field.width))
        return std::nullopt;
    return singleByte;
}

std::string error(const FieldDef &field, std::string_view text, const char *expected)
{
    return "Field " + field.name + " cannot take the text \"" + std::string(text) + "\": " + expected + ".";
}

template <typename Int>
void putLittleEndian(char *at, Int value, int width)
{
    // The cast extends the sign, so the low bytes are the two's complement form at any width: -2
    // in two bytes is FE FF. Shifting makes the result independent of the machine's byte order.
    auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < width; ++i)
        at[i] = char((bits >> (8 * i)) & 0xFF);
}

std::int64_t getSignedLittleEndian(const char *at, int width)
{
    std::uint64_t bits = 0;
    for (int i = width - 1; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(at[i]);
    // Moves the field's sign bit to bit 63 and back, which fills the upper bits with it. FE FF at
    // width 2 is 0xFFFE, shifted by 48 each way, and gives -2. The width must be 1 to 8.
    const int shift = 64 - 8 * width;
    return static_cast<std::int64_t>(bits << shift) >> shift;
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int month, int year)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// A day of the calendar from year 1 to 9999, the years MM-DD-YYYY can write.
bool exists(const Date &date)
{
    // The month is checked before daysInMonth is called, since that function uses it as an array
    // index.
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1
        && date.day <= daysInMonth(date.month, date.year);
}

template <typename Float>
std::string shortestFixed(Float value)
{
    if (value == 0)
        return "0"; // also for negative zero
    // The buffer must hold fixed notation without an exponent: over 300 digits for the largest
    // doubles, and as many leading zeros for the smallest.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

} // namespace

// The two overloads must stay apart: 0.1 held as a float prints as "0.1", but widened to double
// first it would print as "0.10000000149011612".
std::string shortestDecimal(double value) { return shortestFixed(value); }
std::string shortestDecimal(float value) { return shortestFixed(value); }

namespace {

// The number's text without the thousands commas a display pattern writes
// ("1,234,567.89" from "###,###,###.00"): a comma is taken only between
// groups of the whole part, after one to three digits and before exactly
// three. None when a comma stands anywhere else ("1,2,3", "1,5", "1.234,5"):
// the program never shows such a text, and taking it would guess ("1,5" is
// one and a half written with a decimal comma, not 15).
std::optional<std::string> withoutGrouping(std::string_view text)
{
    const size_t point = std::min(text.find('.'), text.size());
    const std::string_view whole = text.substr(0, point);
    if (text.find(',', point) != std::string_view::npos)
        return std::nullopt; // a comma in the fraction
    if (whole.find(',') == std::string_view::npos)
        return std::string(text);
    std::string out;
    for (size_t start = 0;;) {
        const size_t comma = whole.find(',', start);
        const std::string_view group = whole.substr(start, comma - start); // to the end when no comma follows
        // Only group lengths are checked here; other characters pass and are left to parseDecimal.
        // "1,234,567.89" yields the groups 1, 234 and 567 and then ".89", while "1,5" fails on its
        // second group.
        if (group.empty() || group.size() > 3 || (start > 0 && group.size() != 3))
            return std::nullopt;
        out += group;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return out + std::string(text.substr(point));
}

} // namespace

std::optional<double> parseDecimal(std::string_view text)
{
    text = trimmed(text);
    // Empty text counts as zero, so clearing a number's text stores 0 instead of raising an error.
    if (text.empty())
        return 0.0;
    bool negative = false;
    // from_chars accepts no plus sign, so the sign is taken off here and applied at the end.
    // Blanks were trimmed before this, so "- 5" is refused.
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::optional<std::string> ungrouped = withoutGrouping(text);
    if (!ungrouped)
        return std::nullopt;
    const std::string_view digitsText = *ungrouped;
    // Digits with at most one point; no exponent, no "inf" or "nan".
    bool digits = false, point = false;
    for (char c : digitsText) {
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(digitsText.data(), digitsText.data() + digitsText.size(), value,
                                        std::chars_format::fixed);
    // A number too large for a double is reported in ec and refused instead of becoming infinity.
    if (result.ec != std::errc() || result.ptr != digitsText.data() + digitsText.size() || !std::isfinite(value))
        return std::nullopt;
    return negative && value != 0 ? -value : value; // "-0" is zero, stored without a sign
}

std::optional<std::int64_t> parseWholeNumber(std::string_view text)
{
    // This call settles the grammar: after it the text is known to be empty or an optional sign,
    // digits and at most one point, with any commas well placed.
    if (!parseDecimal(text))
        return std::nullopt;
    text = trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    const std::string ungrouped = *withoutGrouping(text); // parseDecimal took it
    const std::string_view digits = ungrouped;
    // Read exactly, not through a double: every digit of a 64-bit number counts.
    const size_t point = std::min(digits.find('.'), digits.size());
    // A fraction of zeros is allowed: "12.00" is 12, while "12.5" is refused.
    if (digits.substr(point).find_first_not_of(".0") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const std::string_view whole = digits.substr(0, point);
    if (!whole.empty()) {
        const auto result = std::from_chars(whole.data(), whole.data() + whole.size(), magnitude);
        if (result.ec != std::errc())
            return std::nullopt;
    }
    // The negative side reaches one further than the positive, so the limit depends on the sign.
    const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    if (magnitude > limit)
        return std::nullopt;
    // Subtracting as unsigned also works for a magnitude of 2^63, whose positive value has no
    // signed form.
    return negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
}

std::optional<Date> parseDate(std::string_view text)
{
    text = trimmed(text);
    int parts[3] = {0, 0, 0};
    int digitCounts[3] = {0, 0, 0};
    int part = 0;
    char separator = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // Four digits at most in any part keeps the sum far from overflow; the exact counts
            // are checked after the loop.
            if (++digitCounts[part] > 4)
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
        } else if ((c == '-' || c == '/') && part < 2 && (separator == 0 || separator == c)) {
            separator = c;
            ++part;
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || digitCounts[0] < 1 || digitCounts[0] > 2 || digitCounts[1] < 1 || digitCounts[1] > 2
        || digitCounts[2] != 4)
        return std::nullopt;
    // The text has the month first but Date has the day first: "3/7/2024" becomes day 7, month 3,
    // year 2024.
    const Date date{parts[1], parts[0], parts[2]};
    return exists(date) ? std::optional(date) : std::nullopt;
}

std::string readField(const FieldDef &field, const char *record)
{
    const char *at = record + field.offset;
    switch (field.type) {
    case FieldType::String: {
        std::string_view text(at, size_t(field.width));
        // Padding may be spaces or NULs. A field of nothing else reads as empty text.
        while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
            text.remove_suffix(1);
        return isValidUtf8(text) ? std::string(text) : cp1252ToUtf8(text);
    }
    case FieldType::Integer:
        return std::to_string(getSignedLittleEndian(at, field.width));
    case FieldType::Float:
        if (field.width == 4) {
            float value;
            std::memcpy(&value, at, 4);
            return shortestDecimal(value);
        } else {
            double value;
            std::memcpy(&value, at, 8);
            return shortestDecimal(value);
        }
    case FieldType::Date: {
        const int day = static_cast<unsigned char>(at[0]);
        const int month = static_cast<unsigned char>(at[1]);
        // The mask makes the year unsigned, so the bytes FF FF read as 65535 and not as -1.
        const int year = int(getSignedLittleEndian(at + 2, 2) & 0xFFFF);
        if (day == 0 && month == 0 && year == 0)
            return {};
        char buffer[16];
        // The date is not checked, so stored bytes that form no calendar day are still shown as
        // numbers; readDate answers none for them. Even 255-255-65535 fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", month, day, year);
        return buffer;
    }
    }
    return {};
}

std::optional<double> numericField(const FieldDef &field, const char *record)
{
    const char *at = record + field.offset;
    if (field.type == FieldType::Integer)
        return double(getSignedLittleEndian(at, field.width));
    if (field.type != FieldType::Float)
        return std::nullopt;
    if (field.width == 4) {
        float value;
        // Copied instead of read through a cast pointer, because a field may start at any offset
        // and need not be aligned.
        std::memcpy(&value, at, 4);
        return double(value);
    }
    double value;
    std::memcpy(&value, at, 8);
    return value;
}

std::optional<double> numberAsRead(const FieldDef &field, const char *record)
{
    const auto value = numericField(field, record);
    // Not a number is handed back as it is, so a caller that compares or sorts must expect it.
    if (!value || std::isnan(*value))
        return value;
    if (field.type == FieldType::Float && field.width == 4) {
        // Through the float's shortest fixed digits, as its text goes (all the
        // digits of a large float: 340282346638528859811704183484516925440); no allocation.
        char digits[128];
        // Widening 0.1 from float gives 0.10000000149011612. Going through the digits gives 0.1,
        // the same double parseDecimal makes of the field's text.
        const auto written = std::to_chars(digits, digits + sizeof digits, float(*value), std::chars_format::fixed);
        double read = 0;
        std::from_chars(digits, written.ptr, read);
        return read == 0 ? 0.0 : read;
    }
    return *value == 0 ? 0.0 : *value;
}

bool sameText(const FieldDef &field, const char *record, const char *other)
{
    // Strips the same padding as readField, so records that differ only in trailing spaces or NULs
    // compare equal. The views point into the records and nothing is copied.
    const auto text = [&](const char *in) {
        std::string_view bytes(in + field.offset, size_t(field.width));
        while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0'))
            bytes.remove_suffix(1);
        return bytes;
    };
    const std::string_view one = text(record), two = text(other);
    if (one == two)
        return true;
    // Different UTF-8 bytes are different text; single-byte text may still read the same.
    if (isValidUtf8(one) && isValidUtf8(two))
        return false;
    // Reached when at least one side is single-byte text: E9 and C3 A9 differ as bytes but both
    // read as "é".
    return readField(field, record) == readField(field, other);
}

bool earlier(const Date &date, const Date &other)
{
    // A strict order with the year compared first; two equal dates are not earlier than each
    // other.
    return std::tie(date.year, date.month, date.day) < std::tie(other.year, other.month, other.day);
}

std::optional<Date> readDate(const FieldDef &field, const char *record)
{
    if (field.type != FieldType::Date)
        return std::nullopt;
    const char *at = record + field.offset;
    const Date date{static_cast<unsigned char>(at[0]), static_cast<unsigned char>(at[1]),
                    int(getSignedLittleEndian(at + 2, 2) & 0xFFFF)};
    // An empty date, stored as zeros, gives none here as well, since month 0 does not exist.
    return exists(date) ? std::optional(date) : std::nullopt;
}

std::optional<std::string> writeField(const FieldDef &field, char *record, std::string_view text)
{
    // The result is an error message, or none on success. Each case checks the text before it
    // stores, so a refused text leaves the record as it was.
    char *at = record + field.offset;
    switch (field.type) {
    case FieldType::String: {
        // Unchanged text keeps its bytes: single-byte text, trailing NULs.
        if (readField(field, record) == text)
            return std::nullopt;
        const auto bytes = storedString(field, text);
        if (!bytes)
            return "Field " + field.name + " holds at most " + std::to_string(field.width) + " characters; the text \""
                + std::string(text) + "\" does not fit.";
        std::memcpy(at, bytes->data(), bytes->size());
        // The rest of the field is overwritten with spaces, or the tail of a longer earlier text
        // would remain.
        std::memset(at + bytes->size(), ' ', size_t(field.width) - bytes->size());
        return std::nullopt;
    }
    case FieldType::Integer: {
        const auto value = parseWholeNumber(text);
        // Leaves 8 * width - 1 one bits: width 2 shifts by 49 and gives 32767, width 8 shifts by 1
        // and gives the largest 64-bit value. The lowest value is one further below zero.
        const std::int64_t highest = std::int64_t(~std::uint64_t(0) >> (65 - 8 * field.width));
        if (!value || *value < -highest - 1 || *value > highest)
            return error(
                field, text,
                ("a whole number from " + std::to_string(-highest - 1) + " to " + std::to_string(highest)).c_str());
        putLittleEndian(at, *value, field.width);
        return std::nullopt;
    }
    case FieldType::Float: {
        const auto value = parseDecimal(text);
        // Checked before the cast to float below, because converting a double beyond the float's
        // range is undefined.
        if (!value || (field.width == 4 && std::fabs(*value) > FLT_MAX))
            return error(field, text, "a number with a decimal point, such as 12.50");
        if (field.width == 4) {
            const float single = float(*value);
            std::memcpy(at, &single, 4);
        } else {
            std::memcpy(at, &*value, 8);
        }
        return std::nullopt;
    }
    case FieldType::Date: {
        if (trimmed(text).empty()) {
            // Four zero bytes are the empty date, which readField turns back into empty text.
            std::memset(at, 0, 4);
            return std::nullopt;
        }
        const auto date = parseDate(text);
        if (!date)
            return error(field, text, "a date written MM-DD-YYYY");
        at[0] = char(date->day);
        at[1] = char(date->month);
        // parseDate allows years up to 9999 only, so two bytes are enough: 2024 is stored as E8
        // 07.
        putLittleEndian(at + 2, date->year, 2);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

bool textFitsField(const FieldDef &field, std::string_view utf8)
{
    if (field.type == FieldType::String)
        return storedString(field, utf8).has_value();
    // Other types are tried out by a real write into a scratch buffer. It holds this one field,
    // hence the copy with offset 0. No error message means the text fits.
    FieldDef alone = field;
    alone.offset = 0;
    std::string scratch(size_t(field.width), '\0');
    return !writeField(alone, scratch.data(), utf8);
}

void clearField(const FieldDef &field, char *record)
{
    // These are the values that read as empty text for a string, 0 for a number and no date for a
    // date.
    std::memset(record + field.offset, field.type == FieldType::String ? ' ' : 0, size_t(field.width));
}

} // namespace records
