/*
 * Reads numbers in two ways: leadingNumber takes what the text begins with, wholeNumber wants the
 * entire text to be a number.
 */
#include "ValueText.h"

#include <cmath>

namespace seekpane {

double leadingNumber(const QString &text)
{
    QString number;
    for (const QChar c : text) {
        // Blanks inside the number are skipped too: "1 2" gives 12.
        if (c == u' ' || c == u'\t')
            continue;
        const bool sign = (c == u'-' || c == u'+') && number.isEmpty();
        const bool point = c == u'.' && !number.contains(u'.');
        if (!(c >= u'0' && c <= u'9') && !sign && !point)
            break;
        number += c;
    }
    return number.toDouble(); // "", "-" and "." give 0
}

std::optional<qint64> wholeNumber(const QString &text, qint64 minimum, qint64 maximum)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default rounding sends halves to even
    // Tested after rounding: with a maximum of 10, "10.4" passes as 10.
    if (rounded < double(minimum) || rounded > double(maximum))
        return std::nullopt;
    return qint64(rounded);
}

} // namespace seekpane
