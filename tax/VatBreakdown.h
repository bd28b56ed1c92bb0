// The VAT of an invoice as it is printed: one group per category and rate,
// each group's VAT its net sum times the rate rounded half away from zero to
// the cent, and the total due the net total plus the VAT, so every printed
// figure is the sum of those printed above it.
#pragma once

#include "VatCategory.h"

#include <QList>

namespace tax {

// One invoice line as the breakdown needs it: its printed net amount (the
// extension, already rounded to cents) and its settled tax.
struct TaxedLine {
    double net = 0;
    LineTax tax;
};

struct VatGroup {
    QString category;
    double rate = 0;
    double net = 0; // sum of the lines' printed amounts, to the cent
    double vat = 0; // net x rate / 100, rounded half away from zero to the cent

    bool operator==(const VatGroup &) const = default;
};

struct VatTotals {
    QList<VatGroup> groups; // "S" first by falling rate, then the others in category order
    double net = 0;         // sum of the lines' nets
    double vat = 0;         // sum of the groups' VAT
    double due = 0;         // net + vat
};

// The sums are worked in whole cents, and a group's VAT exactly on the
// decimal values (net x rate / 100, half away from zero), so no amount drifts
// from the figures printed, however large.
VatTotals vatBreakdown(const QList<TaxedLine> &lines);

// A percentage as printed: "19", "7", "5.5", "0".
QString rateText(double rate);
// A number as a person writes it, rounded half away from zero to at most
// `places` decimals, without trailing zeros or an exponent: "2.5", "0.333", "12".
QString plainDecimal(double value, int places);

} // namespace tax
