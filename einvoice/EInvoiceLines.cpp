/*
 * Turns the filled grid rows into e-invoice lines, trimming the texts here and leaving amounts and
 * tax to the documents helpers, and separately parses date texts.
 */
#include "EInvoiceLines.h"

#include "InvoiceAmounts.h"
#include "InvoiceTaxes.h"
#include "TaxCodes.h"

namespace einvoice {

QList<EInvoiceLine> eInvoiceLines(const documents::InvoiceData &data)
{
    QList<EInvoiceLine> lines;
    const int lastRow = documents::lastLineRow(data.grdLines);
    // Rows count from 1 but the list from 0, so row 1 is at(0); lastRow must not exceed the list's
    // size.
    for (int r = 1; r <= lastRow; ++r) {
        const documents::InvoiceLineRow &row = data.grdLines.at(r - 1);
        if (row.key.trimmed().isEmpty() && row.description.trimmed().isEmpty() && row.quantity.trimmed().isEmpty()
            && row.price.trimmed().isEmpty())
            continue;
        EInvoiceLine line;
        // Skipped rows still use up their number: with row 2 blank, the lines carry 1 and 3.
        line.row = r;
        line.key = row.key.trimmed();
        // Stays empty when a row holds just a quantity or price.
        line.name = row.description.trimmed().isEmpty() ? line.key : row.description.trimmed();
        line.quantity = documents::lineQuantity(row);
        line.price = documents::linePrice(row);
        line.net = documents::lineExtension(row);
        line.unitCode = row.unitCode.trimmed();
        if (line.unitCode.isEmpty())
            line.unitCode = tax::unitCodeForUnit(row.unit.trimmed()).value_or(QStringLiteral("C62"));
        line.tax = documents::lineTax(row.vat, data.sellerTax);
        lines.append(line);
    }
    return lines;
}

std::optional<QDate> shownDate(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("MM-dd-yyyy"));
    // An impossible day such as "02-30-2024" ends here, as does empty text.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace einvoice
