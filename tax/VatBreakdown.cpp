#include "VatBreakdown.h"

#include <NumberPattern.h>

#include <algorithm>
#include <cmath>

namespace tax {

namespace {

double cents(double amount)
{
    return records::roundToDecimals(amount, 2);
}

} // namespace

VatTotals vatBreakdown(const QList<TaxedLine> &lines)
{
    VatTotals totals;
    for (const TaxedLine &line : lines) {
        auto group = std::find_if(totals.groups.begin(), totals.groups.end(), [&](const VatGroup &g) {
            return g.category == line.tax.category && g.rate == line.tax.rate;
        });
        if (group == totals.groups.end()) {
            totals.groups.append(VatGroup{line.tax.category, line.tax.rate, 0, 0});
            group = totals.groups.end() - 1;
        }
        group->net = cents(group->net + line.net);
    }
    std::stable_sort(totals.groups.begin(), totals.groups.end(), [](const VatGroup &a, const VatGroup &b) {
        if (vatCategoryOrder(a.category) != vatCategoryOrder(b.category))
            return vatCategoryOrder(a.category) < vatCategoryOrder(b.category);
        return a.rate > b.rate;
    });
    for (VatGroup &group : totals.groups) {
        group.vat = cents(group.net * group.rate / 100);
        totals.net = cents(totals.net + group.net);
        totals.vat = cents(totals.vat + group.vat);
    }
    totals.due = cents(totals.net + totals.vat);
    return totals;
}

QString rateText(double rate)
{
    QString text = QString::number(records::roundToDecimals(rate, 2), 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

} // namespace tax
