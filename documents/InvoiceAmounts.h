// The money of an invoice as it is printed: each line's quantity and unit
// price as shown (to 3 and 4 places), its extension their product rounded to
// cents, and the total due as the sum of those printed extensions, so that
// the total always adds up on paper. The invoice layout, the line grid, the
// date-range report, its CSV and every e-invoice take their figures from here.
#pragma once

#include "InvoiceLayout.h"

#include <optional>

namespace documents {

// The places amounts are printed to ("######.00").
constexpr int AmountDecimals = 2;
// The places a quantity and a unit price keep. ItemQty is a 4-byte float and
// ItemPrice an 8-byte one: a value is shown and computed rounded to these, so
// the float's noise (0.333f is 0.33300000429...) never shows or counts.
constexpr int QuantityDecimals = 3;
constexpr int PriceDecimals = 4;

// A stored or typed quantity and unit price as shown and computed.
double shownQuantity(double value);
double shownPrice(double value);

// The row's quantity and unit price, each read from its cell text as shown.
double lineQuantity(const InvoiceLineRow &row);
double linePrice(const InvoiceLineRow &row);

// A quantity times a unit price, both as shown, rounded half away from zero
// to cents on the exact decimal product (1 x 1.005 is 1.01).
double extension(double quantity, double price);

// The extension a line prints: its quantity times its unit price, each read
// from its cell text as shown, rounded half away from zero to cents.
double lineExtension(const InvoiceLineRow &row);

// The total due: the sum of the printed extensions of the rows up to the last
// line row (rows after it are not part of the invoice).
double invoiceTotal(const QList<InvoiceLineRow> &rows);
inline double invoiceTotal(const InvoiceData &data) { return invoiceTotal(data.grdLines); }

// A quantity and a unit price as the page and the line grid write them. A
// value the two-place patterns show whole prints as they always printed it
// (quantity "###.##": "2", "1234.5", ".5"; price "######.00": "12.50",
// ".50"); one with more places prints them all, after a leading zero
// ("0.333", "0.3249", "1.0125").
QString printedQuantity(double value);
QString printedPrice(double value);
// The quantity as a grid cell holds it: the shortest text of the shown value ("0.5", "0.333").
QString quantityCellText(double value);

// Why the invoice cannot be made into a document: a credit note states the
// amounts it credits as positive lines, so one whose line has a negative
// extension is refused, naming the lines. None for every other invoice.
std::optional<QString> refusedCreditNote(const InvoiceData &data);

} // namespace documents
