#include "InvoiceTaxChecks.h"

#include "FieldCodec.h"
#include "TaxCodes.h"

#include <QDate>

namespace {

// The date a box shows, as the date field reads it; invalid when it holds none.
QDate shownDate(const QString &text)
{
    const auto date = records::parseDate(text.trimmed().toStdString());
    return date ? QDate(date->year, date->month, date->day) : QDate();
}

// A service period runs from the date of supply to its end: an end without a
// start, or before it, is a period no reader of the invoice can make sense of.
std::optional<TaxFieldProblem> periodProblem(const documents::InvoiceTaxData &tax,
                                             const std::function<QString(const QString &field)> &captionOf)
{
    if (tax.periodEnd.trimmed().isEmpty())
        return std::nullopt;
    if (tax.deliveryDate.trimmed().isEmpty())
        return TaxFieldProblem{"DeliveryDate",
                               QStringLiteral("%1 is given, but %2 is empty: a period needs its first day.")
                                   .arg(captionOf("PeriodEnd"), captionOf("DeliveryDate"))};
    const QDate start = shownDate(tax.deliveryDate), end = shownDate(tax.periodEnd);
    if (start.isValid() && end.isValid() && end < start)
        return TaxFieldProblem{"PeriodEnd",
                               QStringLiteral("%1 (%2) is before %3 (%4): a period ends on or after "
                                              "its first day.")
                                   .arg(captionOf("PeriodEnd"), tax.periodEnd.trimmed(), captionOf("DeliveryDate"),
                                        tax.deliveryDate.trimmed())};
    return std::nullopt;
}

} // namespace

std::optional<TaxFieldProblem> invoiceTaxProblem(const documents::InvoiceTaxData &tax,
                                                 const std::function<QString(const QString &field)> &captionOf)
{
    using Check = std::optional<QString> (*)(const QString &, const QString &);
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
    return periodProblem(tax, captionOf);
}
