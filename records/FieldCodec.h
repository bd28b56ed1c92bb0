// Text forms of record fields: what a field's bytes read as, and how text is
// turned back into bytes.
//
// STRING fields hold UTF-8 or, as older record managers wrote them, single-
// byte Windows-1252 text:
// - read: the bytes as UTF-8 when they are valid UTF-8, else as Windows-1252;
// - write: a value equal to what the field reads as keeps its bytes exactly;
//   other text is stored as UTF-8 when that fits the field's width, else in
//   its single-byte Windows-1252 form when every character has one and that
//   fits, else it is refused with the field's name and width.
#pragma once

#include "RecordLayout.h"

#include <optional>
#include <string>
#include <string_view>

namespace records {

// The field as text (UTF-8): strings without trailing blanks, numbers as the
// shortest decimal text that gives back the stored value, dates as MM-DD-YYYY
// (an all-zero date as empty text).
std::string readField(const FieldDef &field, const char *record);

// The value of an INTEGER or FLOAT field; none for other types.
std::optional<double> numericField(const FieldDef &field, const char *record);

// The number readField's text stands for, read as a double, without making the
// text: a 4-byte float as the double nearest its shortest decimal (0.1f gives
// 0.1, not 0.100000001490116), negative zero as zero (its text is "0"), a NaN
// with its sign ("-nan"). Sums and roundings over these come out exactly as
// over the text. None for strings and dates.
std::optional<double> numberAsRead(const FieldDef &field, const char *record);

// True when the STRING field reads as the same text in both records, decided
// on the bytes where they settle it (trailing blanks and NULs are no text).
bool sameText(const FieldDef &field, const char *record, const char *other);

// Stores `text` into the field's bytes. Returns an error message (naming the
// field and the text) when the field cannot take it; the record is unchanged then.
std::optional<std::string> writeField(const FieldDef &field, char *record, std::string_view text);

// True when `utf8` can be stored in the STRING field under the rule above
// (for other fields: when the field can take the text).
bool textFitsField(const FieldDef &field, std::string_view utf8);

// The field's empty value: blanks for strings, zero for numbers and dates.
void clearField(const FieldDef &field, char *record);

// Parses a decimal number with a point, blanks around it allowed, empty text
// meaning 0, its whole part grouped by thousands commas as a display pattern
// writes it or not ("1,234.50", "1234.50"). Rejects anything else, a comma
// anywhere else included ("1,2,3", "1,5").
std::optional<double> parseDecimal(std::string_view text);
// Parses a whole number as parseDecimal takes it ("12", "-3.00", "1,234"), exactly, for
// every 64-bit value; rejects a fraction and anything beyond 64 bits.
std::optional<std::int64_t> parseWholeNumber(std::string_view text);
// Parses MM-DD-YYYY or M/D/YYYY into day, month, year; rejects dates that do not exist.
struct Date {
    int day = 0, month = 0, year = 0;
};
std::optional<Date> parseDate(std::string_view text);
// True when `date` comes before `other` in the calendar.
bool earlier(const Date &date, const Date &other);

// The date a DATE field holds, without making its text; none when the field is
// blank (all zeros) or holds no date parseDate would take (a 31st of February,
// a year 0 or beyond 9999), as older files may.
std::optional<Date> readDate(const FieldDef &field, const char *record);

// Shortest decimal text that reads back as the same value, without exponent.
std::string shortestDecimal(double value);
std::string shortestDecimal(float value);

} // namespace records
