// An invoice's stored lines (InvLin.dat, key 0: InvNo then ItemLineNum) and
// the total its lines add up to, for every reader of the lines.
#pragma once

#include "InvoiceLayout.h"
#include "RecordAccessObject.h"
#include "VatBreakdown.h"

#include <functional>

namespace books {

// Positions `lines` on the first stored line of `invoice` (or past it, when
// it has none): key 0, InvNo then ItemLineNum.
void firstLineOf(RecordAccessObject &lines, const QString &invoice);

// The line's quantity and price as the line grid shows them: rounded to 3 and
// 4 places, the price with at least two ("0.333", "12.50", "0.3249").
QString lineQuantityAsShown(const RecordAccessObject &lines);
QString linePriceAsShown(const RecordAccessObject &lines);

// Calls `line` with `lines` positioned on each stored line of `invoice`, in
// line-number order. Moves `lines` and its key number.
void forEachLineOf(RecordAccessObject &lines, const QString &invoice, const std::function<void()> &line);

// The extension of the line `lines` holds: its quantity times its price as
// shown, rounded to cents, as the invoice prints it.
double lineExtension(const RecordAccessObject &lines);

// The invoice's total as the report lists it: each line's extension as the
// invoice prints it, summed.
double storedInvoiceTotal(RecordAccessObject &lines, const QString &invoice);

// The VAT cell of the line `lines` holds, as the line grid shows it ("19",
// "0 AE"): its stored category with its rate; blank when no valid category is
// stored, so the line takes the company's scheme, as bytes older programs left
// in ItemTax never counted.
QString storedVatCell(const RecordAccessObject &lines);

// The invoice's VAT breakdown as its page prints it for `seller`: each
// line's extension as storedInvoiceTotal sums it, taxed by its stored VAT cell.
tax::VatTotals storedInvoiceTaxes(RecordAccessObject &lines, const QString &invoice,
                                  const documents::SellerTaxData &seller);

// The line grid's rows as the main window fills them: key, description, unit,
// quantity and price as shown, the VAT cell and unit code, then
// the empty row the grid keeps at its end for a new line.
QList<documents::InvoiceLineRow> invoiceLineRows(RecordAccessObject &lines, const QString &invoice);

} // namespace books
