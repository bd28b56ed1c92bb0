#include "InvoiceAmounts.h"

#include "NumberReading.h"

#include "NumberPattern.h"

namespace documents {

double lineExtension(const InvoiceLineRow &row)
{
    return records::roundToDecimals(readNumber(row.quantity) * readNumber(row.price), AmountDecimals);
}

double invoiceTotal(const QList<InvoiceLineRow> &rows)
{
    double total = 0;
    const int lastRow = lastLineRow(rows);
    for (int r = 1; r <= lastRow; ++r)
        total += lineExtension(rows.at(r - 1));
    // Whole cents added as doubles can land a hair beside the exact sum.
    return records::roundToDecimals(total, AmountDecimals);
}

} // namespace documents
