#include "NumberReading.h"

#include <charconv>
#include <string>

namespace documents {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Three digits from `at`, and no fourth.
bool groupFollows(QStringView text, qsizetype at)
{
    if (at + 3 > text.size())
        return false;
    for (qsizetype i = at; i < at + 3; ++i)
        if (!isDigit(text[i]))
            return false;
    return at + 3 == text.size() || !isDigit(text[at + 3]);
}

// The number at the start of the text as readNumber takes it.
struct ReadDigits {
    bool negative = false;
    bool digitSeen = false;
    std::string number; // digits and at most one point, without the sign
};

ReadDigits readDigits(QStringView text)
{
    bool negative = false;
    bool signAllowed = true;
    bool pointSeen = false;
    bool digitSeen = false;
    std::string number; // digits and at most one point, without the sign

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            continue;
        if (c == u',' && digitSeen && !pointSeen && groupFollows(text, i + 1))
            continue; // a thousands comma, as the pattern "###,###,###.00" writes it
        if (signAllowed && (c == u'-' || c == u'+')) {
            negative = c == u'-';
        } else if (isDigit(c)) {
            number += char(c.unicode());
            digitSeen = true;
        } else if (c == u'.' && !pointSeen) {
            number += '.';
            pointSeen = true;
        } else {
            break;
        }
        signAllowed = false;
    }
    return {negative, digitSeen, number};
}

} // namespace

double readNumber(QStringView text)
{
    const ReadDigits read = readDigits(text);
    if (!read.digitSeen)
        return 0;
    double value = 0;
    std::from_chars(read.number.data(), read.number.data() + read.number.size(), value, std::chars_format::fixed);
    return read.negative ? -value : value;
}

int decimalPlaces(QStringView text)
{
    const std::string number = readDigits(text).number;
    const size_t point = number.find('.');
    if (point == std::string::npos)
        return 0;
    const size_t lastDigit = number.find_last_not_of('0');
    return lastDigit == point ? 0 : int(lastDigit - point);
}

} // namespace documents
