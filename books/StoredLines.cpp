#include "StoredLines.h"

#include "InvoiceAmounts.h"
#include "InvoiceTaxes.h"
#include "Status.h"
#include "StoredTaxValues.h"

namespace books {

namespace {

// Puts the key of the invoice's first line into the buffer.
void keyOfFirstLine(RecordAccessObject &lines, const QString &invoice)
{
    lines.SetKeyNumber(0); // InvNo, ItemLineNum
    lines.SetFieldValue("InvNo", invoice);
    lines.SetFieldValue("ItemLineNum", "0");
}

// A line's quantity and price by field number, looked up once for all the lines of an invoice.
struct AmountFields {
    explicit AmountFields(const RecordAccessObject &lines)
        : quantity(lines.fieldNumberOf("ItemQty")), price(lines.fieldNumberOf("ItemPrice"))
    {}
    // lineExtension: the same doubles the fields' texts give, read without making them.
    double extension(const RecordAccessObject &lines) const
    {
        return documents::extension(lines.numberValue(quantity), lines.numberValue(price));
    }
    int quantity, price;
};

} // namespace

void firstLineOf(RecordAccessObject &lines, const QString &invoice)
{
    keyOfFirstLine(lines, invoice);
    lines.GetGreaterOrEqual();
}

QString lineQuantityAsShown(const RecordAccessObject &lines)
{
    return documents::quantityCellText(lines.FieldValue("ItemQty").toDouble());
}

QString linePriceAsShown(const RecordAccessObject &lines)
{
    return documents::printedPrice(lines.FieldValue("ItemPrice").toDouble());
}

void forEachLineOf(RecordAccessObject &lines, const QString &invoice, const std::function<void()> &line)
{
    const auto walk = lines.walk(); // the invoice's lines as one state of the file
    keyOfFirstLine(lines, invoice);
    // Each line's number compared on its bytes with the number as looked for:
    // no text made per line. A stored text never ends in blanks, so such a
    // number names no line, as when the texts were compared.
    const std::string wanted = lines.buffer();
    const int number = lines.fieldNumberOf("InvNo");
    const bool storable = !invoice.endsWith(u' ') && !invoice.endsWith(QChar(u'\0'));
    lines.GetGreaterOrEqual();
    while (storable && lines.Status() == records::status::Success && lines.sameFieldText(number, wanted)) {
        line();
        lines.GetNext();
    }
}

double lineExtension(const RecordAccessObject &lines) { return AmountFields(lines).extension(lines); }

double storedInvoiceTotal(RecordAccessObject &lines, const QString &invoice)
{
    double total = 0;
    // Each extension as printed, to the cent, so totals add up to what the pages show.
    const AmountFields amounts(lines);
    forEachLineOf(lines, invoice, [&] { total = amounts.extension(lines) + total; });
    return total;
}

QString storedVatCell(const RecordAccessObject &lines)
{
    const QString category = tax::givenText("VatCategory", lines.FieldValue("VatCategory"));
    if (category.isEmpty())
        return {};
    return tax::vatCellText(category, tax::givenRate(lines.FieldValue("ItemTax")));
}

tax::VatTotals storedInvoiceTaxes(RecordAccessObject &lines, const QString &invoice,
                                  const documents::SellerTaxData &seller)
{
    QList<documents::NetAndVatCell> taxed;
    const AmountFields amounts(lines);
    forEachLineOf(lines, invoice, [&] { taxed.append({amounts.extension(lines), storedVatCell(lines)}); });
    return documents::vatTotals(taxed, seller);
}

QList<documents::InvoiceLineRow> invoiceLineRows(RecordAccessObject &lines, const QString &invoice)
{
    QList<documents::InvoiceLineRow> rows;
    if (!invoice.isEmpty()) // a header without a number owns no lines
        forEachLineOf(lines, invoice, [&] {
            rows.append({lines.FieldValue("ItemKey"), lines.FieldValue("ItemDesc"), lines.FieldValue("UnitMeasure"),
                         lineQuantityAsShown(lines), linePriceAsShown(lines), storedVatCell(lines),
                         tax::givenText("UnitCode", lines.FieldValue("UnitCode"))});
        });
    rows.append(documents::InvoiceLineRow{});
    return rows;
}

} // namespace books
