/*
 * Reads a leading number by collecting its digits and point in a plain buffer, converting that and
 * applying the sign last.
 */
#include "NumberReading.h"

#include <charconv>
#include <string>

namespace documents {

double readNumber(QStringView text)
{
    bool negative = false;
    bool signAllowed = true;
    bool pointSeen = false;
    bool digitSeen = false;
    std::string number; // digits and at most one point, without the sign

    for (const QChar c : text) {
        // Skipped before signAllowed is cleared, so a sign may follow leading blanks; "1 250"
        // reads 1250.
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            continue;
        if (signAllowed && (c == u'-' || c == u'+')) {
            negative = c == u'-';
        } else if (c >= u'0' && c <= u'9') {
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
    if (!digitSeen)
        return 0;

    double value = 0;
    // from_chars ignores the locale and leaves the value at 0 when the number is out of range.
    std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    return negative ? -value : value;
}

} // namespace documents
