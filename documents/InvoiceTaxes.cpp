/*
 * Computes the invoice's tax figures and notes from its line rows and the seller's settings. Each
 * VAT cell is settled by lineTax, vatTotals groups the settled lines, and amountDue picks the
 * total to print. The functions keep no state, so equal input gives equal figures wherever they
 * are called.
 */
#include "InvoiceTaxes.h"

#include "InvoiceAmounts.h"
#include "PageTexts.h"
#include "StoredTaxValues.h"

namespace documents {

tax::VatScheme vatScheme(const SellerTaxData &seller) { return tax::vatSchemeFromCode(seller.vatScheme); }

// The page's rate column and the breakdown both come through here, so the rate shown beside a line
// is the one its VAT is grouped under.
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
    // Rows count from 1 and the list from 0. Blank rows between filled ones are kept; with no
    // filled row, lastRow is 0 and the breakdown gets an empty list.
    for (int r = 1; r <= lastRow; ++r) {
        const InvoiceLineRow &row = data.grdLines.at(r - 1);
        lines.append({lineExtension(row), row.vat});
    }
    return vatTotals(lines, data.sellerTax);
}

QString vatCategoryNote(const QString &category, const SellerTaxData &seller, const SellerSettings &settings)
{
    const PageLanguage language = pageLanguage(settings.invoiceLanguage);
    if (category == u"E") {
        // Without a reason the whole note is dropped, so the sentence never prints with a gap.
        const QString reason = exemptionReason(seller, settings);
        return reason.isEmpty() ? QString() : pageText(PageText::ExemptionNote, language).arg(reason);
    }
    if (category == u"AE")
        return pageText(PageText::ReverseChargeNote, language);
    if (category == u"K")
        return pageText(PageText::IntraCommunityNote, language);
    if (category == u"G")
        return pageText(PageText::ExportNote, language);
    return {};
}

QString exemptionReason(const SellerTaxData &seller, const SellerSettings &settings)
{
    // Trimming makes a text of blanks count as not given, and the tax page's reason is used.
    const QString text = settings.exemptionText.trimmed();
    return text.isEmpty() ? seller.exemptionReason.trimmed() : text;
}

double amountDue(const InvoiceData &data)
{
    if (vatScheme(data.sellerTax) == tax::VatScheme::Charges)
        return invoiceTaxes(data).due;
    return invoiceTotal(data);
}

} // namespace documents
