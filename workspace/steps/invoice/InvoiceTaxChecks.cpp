/*
 * Runs a table of single-field checks in order and returns the first problem found, then applies
 * the one rule that joins two fields.
 */
#include "InvoiceTaxChecks.h"

#include "TaxCodes.h"

std::optional<TaxFieldProblem> invoiceTaxProblem(const documents::InvoiceTaxData &tax,
                                                 const std::function<QString(const QString &field)> &captionOf)
{
    using Check = std::optional<QString> (*)(const QString &, const QString &);
    // The row order decides which of several faults is reported: with a bad VAT id and a bad
    // e-mail, only BuyerVatId comes back. The values are references into `tax`, which outlives the
    // table.
    const struct {
        const char *field;
        const QString &value;
        Check check;
    } checks[] = {
        {"BuyerVatId", tax.buyerVatId, tax::vatIdProblem},
        {"BuyerEmail", tax.buyerEmail, tax::emailProblem},
        {"BuyerCountryCode", tax.buyerCountryCode, tax::countryCodeProblem},
        {"ShipCountryCode", tax.shipCountryCode, tax::countryCodeProblem},
    };
    for (const auto &c : checks)
        if (const auto problem = c.check(c.value, captionOf(c.field)))
            return TaxFieldProblem{c.field, *problem};
    // A credit note prints "Corrects invoice N": without N it corrects nothing a reader can find.
    if (tax.documentType == "381" && tax.precedingInvoice.trimmed().isEmpty())
        return TaxFieldProblem{"PrecedingInvoice",
                               QStringLiteral("A credit note names the invoice it corrects, but %1 is empty.")
                                   .arg(captionOf("PrecedingInvoice"))};
    // Reached only when no check objected, so an empty result means the header may be stored.
    return std::nullopt;
}
