// An invoice's stored lines (InvLin.dat, key 0: InvNo then ItemLineNum) and
// the total its lines add up to, for every reader of the lines.
#pragma once

#include "InvoiceLayout.h"
#include "RecordAccessObject.h"

#include <functional>

namespace books {

// Positions `lines` on the first stored line of `invoice` (or past it, when
// it has none): key 0, InvNo then ItemLineNum.
void firstLineOf(RecordAccessObject &lines, const QString &invoice);

// The line's price as the line grid shows it, to two places.
QString linePriceAsShown(const RecordAccessObject &lines);

// Calls `line` with `lines` positioned on each stored line of `invoice`, in
// line-number order. Moves `lines` and its key number.
void forEachLineOf(RecordAccessObject &lines, const QString &invoice, const std::function<void()> &line);

// The extension of the line `lines` holds: its quantity times its price as
// stored, rounded to cents, as the invoice prints it.
double lineExtension(const RecordAccessObject &lines);

// The invoice's total as the report lists it: each line's quantity times its
// price as stored, rounded to cents, summed.
double storedInvoiceTotal(RecordAccessObject &lines, const QString &invoice);

// The line grid's rows as the main window fills them: key, description, unit,
// quantity and the price shown to two places, then the empty row the grid
// keeps at its end for a new line.
QList<documents::InvoiceLineRow> invoiceLineRows(RecordAccessObject &lines, const QString &invoice);

} // namespace books
