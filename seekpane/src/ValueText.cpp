/*
 * Reads numbers out of typed text, leniently in leadingNumber and strictly in wholeNumber, and
 * shortens a text to what a caller's test accepts.
 */
#include "ValueText.h"

#include <QList>

#include <cmath>

namespace seekpane {

double leadingNumber(const QString &text)
{
    QString number;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        // A sign counts only before the first digit or point, so "1-2" stops at 1. Blanks are
        // skipped between digits too, so "1 2" gives 12.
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
    // Rounding comes before the range check: 2.5 gives 2, 3.5 gives 4, and 9.4 is accepted for a
    // maximum of 9.
    const double rounded = std::nearbyint(value); // the default rounding sends halves to even
    if (rounded < double(minimum) || rounded > double(maximum))
        return std::nullopt;
    return qint64(rounded);
}

QString longestFittingStart(const QString &text, const std::function<bool(const QString &)> &fits)
{
    QList<qsizetype> ends{0}; // where each start ends, in UTF-16 units
    for (qsizetype i = 0; i < text.size();) {
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        ends.append(i);
    }
    // Testing the whole text first settles the empty text and makes sure that the upper bound of
    // the halving below starts as a refused length.
    if (fits(text))
        return text;
    // Halving: the start of `taken` characters fits, that of `refused` does not.
    qsizetype taken = 0, refused = ends.size() - 1;
    while (refused - taken > 1) {
        const qsizetype middle = taken + (refused - taken) / 2;
        if (fits(text.left(ends[middle])))
            taken = middle;
        else
            refused = middle;
    }
    return text.left(ends[taken]);
}

} // namespace seekpane
