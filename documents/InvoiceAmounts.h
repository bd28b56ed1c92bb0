// The money of an invoice as it is printed: each line's extension rounded to
// cents, and the total due as the sum of those printed extensions, so that
// the total always adds up on paper. The invoice layout prints these; the
// date-range report sums invoice totals the same way.
#pragma once

#include "InvoiceLayout.h"

namespace documents {

// The places amounts are printed to ("######.00").
constexpr int AmountDecimals = 2;

// The extension a line prints: its quantity times its unit price, each read
// from its cell text, rounded half away from zero to cents.
double lineExtension(const InvoiceLineRow &row);

// The total due: the sum of the printed extensions of the rows up to the last
// line row (rows after it are not part of the invoice).
double invoiceTotal(const QList<InvoiceLineRow> &rows);
inline double invoiceTotal(const InvoiceData &data) { return invoiceTotal(data.grdLines); }

} // namespace documents
