/*
 * Finds the first reason a customer cannot be stored, or none. The number is tested here, and
 * blanks alone count as empty; the other fields go through the tax checks one by one until a check
 * returns text. Values and captions arrive through the two callbacks.
 */
#include "CustomerChecks.h"

#include "TaxCodes.h"

std::optional<CustomerProblem> customerProblem(const std::function<QString(const QString &field)> &textOf,
                                               const std::function<QString(const QString &field)> &captionOf)
{
    if (textOf("CustNumber").trimmed().isEmpty())
        return CustomerProblem{"CustNumber",
                               QStringLiteral("%1 is empty: every customer needs a number of its "
                                              "own, which invoices name it by.")
                                   .arg(captionOf("CustNumber"))};
    using Check = std::optional<QString> (*)(const QString &, const QString &);
    // The order of the rows decides what is told first: with both VatId and Email wrong, only
    // VatId is reported until it is corrected.
    const struct {
        const char *field;
        Check check;
    } checks[] = {
        {"CountryCode", tax::countryCodeProblem},
        {"VatId", tax::vatIdProblem},
        {"Email", tax::emailProblem},
    };
    for (const auto &c : checks)
        if (const auto problem = c.check(textOf(c.field), captionOf(c.field)))
            return CustomerProblem{c.field, *problem};
    return std::nullopt;
}
