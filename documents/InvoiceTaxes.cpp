#include "InvoiceTaxes.h"

#include "InvoiceAmounts.h"
#include "StoredTaxValues.h"

namespace documents {

tax::VatScheme vatScheme(const SellerTaxData &seller) { return tax::vatSchemeFromCode(seller.vatScheme); }

tax::LineTax lineTax(const QString &vatCell, const SellerTaxData &seller)
{
    const tax::VatCell cell = tax::readVatCell(vatCell).value_or(tax::VatCell{});
    return tax::settleLineTax(cell.category, cell.rate, vatScheme(seller), tax::givenRate(seller.defaultVatRate));
}

tax::VatTotals vatTotals(const QList<NetAndVatCell> &lines, const SellerTaxData &seller)
{
    QList<tax::TaxedLine> taxed;
    for (const NetAndVatCell &line : lines)
        taxed.append({line.net, lineTax(line.vatCell, seller)});
    return tax::vatBreakdown(taxed);
}

tax::VatTotals invoiceTaxes(const InvoiceData &data)
{
    QList<NetAndVatCell> lines;
    const int lastRow = lastLineRow(data.grdLines);
    for (int r = 1; r <= lastRow; ++r) {
        const InvoiceLineRow &row = data.grdLines.at(r - 1);
        lines.append({lineExtension(row), row.vat});
    }
    return vatTotals(lines, data.sellerTax);
}

QString vatCategoryNote(const QString &category, const SellerTaxData &seller)
{
    if (category == u"E")
        return seller.exemptionReason.trimmed();
    if (category == u"AE")
        return QStringLiteral("Reverse charge: VAT to be accounted for by the recipient.");
    if (category == u"K")
        return QStringLiteral("Intra-community supply: exempt from VAT.");
    if (category == u"G")
        return QStringLiteral("Export outside the EU: exempt from VAT.");
    return {};
}

double amountDue(const InvoiceData &data)
{
    if (vatScheme(data.sellerTax) == tax::VatScheme::Charges)
        return invoiceTaxes(data).due;
    return invoiceTotal(data);
}

} // namespace documents
