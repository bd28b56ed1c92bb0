#include "VatBreakdown.h"

#include <NumberPattern.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tax {
namespace {

// Amounts are summed in whole cents, so no sum drifts from the figures printed.
std::int64_t toCents(double amount) { return std::llround(records::roundToDecimals(amount, 2) * 100); }

double fromCents(std::int64_t cents) { return double(cents) / 100; }

// `value` divided by `divisor`, rounded half away from zero.
std::int64_t dividedRounded(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    const std::int64_t remainder = value % divisor;
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        return quotient + (value < 0 ? -1 : 1);
    return quotient;
}

// The VAT of `netCents` at `rate` percent, in cents. A rate of at most 2
// decimals (every rate the program keeps) is worked out exactly; any other
// through the decimal rounding of the whole program.
std::int64_t vatCents(std::int64_t netCents, double rate)
{
    const double hundredths = rate * 100;
    if (std::fabs(hundredths - std::round(hundredths)) < 1e-6 && std::fabs(hundredths) <= 1e6
        && std::llabs(netCents) < (std::int64_t(1) << 40))
        return dividedRounded(netCents * std::llround(hundredths), 10000);
    return toCents(fromCents(netCents) * rate / 100);
}

struct Group {
    VatGroup shown;
    std::int64_t netCents = 0;
};

bool listedBefore(const Group &a, const Group &b)
{
    const int orderA = vatCategoryOrder(a.shown.category);
    const int orderB = vatCategoryOrder(b.shown.category);
    if (orderA != orderB)
        return orderA < orderB;
    return a.shown.rate > b.shown.rate;
}

} // namespace

VatTotals vatBreakdown(const QList<TaxedLine> &lines)
{
    QList<Group> groups;
    for (const TaxedLine &line : lines) {
        const double rate = records::roundToDecimals(line.tax.rate, 2);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group &g) {
            return g.shown.category == line.tax.category && g.shown.rate == rate;
        });
        if (group == groups.end()) {
            groups.append(Group{VatGroup{line.tax.category, rate, 0, 0}, 0});
            group = groups.end() - 1;
        }
        group->netCents += toCents(line.net);
    }
    std::stable_sort(groups.begin(), groups.end(), listedBefore);

    VatTotals totals;
    std::int64_t netCents = 0;
    std::int64_t vatSum = 0;
    for (Group &group : groups) {
        const std::int64_t vat = vatCents(group.netCents, group.shown.rate);
        group.shown.net = fromCents(group.netCents);
        group.shown.vat = fromCents(vat);
        netCents += group.netCents;
        vatSum += vat;
        totals.groups.append(group.shown);
    }
    totals.net = fromCents(netCents);
    totals.vat = fromCents(vatSum);
    totals.due = fromCents(netCents + vatSum);
    return totals;
}

QString rateText(double rate) { return plainDecimal(rate, 2); }

QString plainDecimal(double value, int places)
{
    QString text = QString::number(records::roundToDecimals(value, places), 'f', places);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

} // namespace tax
