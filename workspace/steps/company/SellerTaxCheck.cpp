/*
 * Prepares the seller's tax values on their way between record and boxes: stored text becomes what
 * a box shows, typed text becomes what is checked and stored. Two checks then look at the typed
 * values, a refusal for what cannot be stored and a doubt for what needs a yes from the user. Both
 * return the first box concerned with its finished message, or nothing when there is no objection.
 * The code proposals reuse the same tidying, so a code typed in small letters counts as known. No
 * state is kept between calls.
 */
#include "SellerTaxCheck.h"

#include "StoredTaxValues.h"
#include "TaxCodes.h"
#include "VatCategory.h"

#include <functional>

namespace {

const QString NothingSaved = QStringLiteral("  Nothing was saved; please correct it and save again.");

using Check = std::function<std::optional<QString>(const QString &text, const QString &caption)>;

} // namespace

QString shownTaxText(const QString &field, const QString &stored, const QString &storedScheme)
{
    const QString given = tax::givenText(field, stored);
    // A given rate of 0 comes back empty under an exempt scheme but stays under a charging one; a
    // rate of 19 stays under both.
    if (field == "DefaultVatRate" && tax::givenRate(given) == 0.0
        && tax::vatSchemeFromCode(tax::givenText("VatScheme", storedScheme)) != tax::VatScheme::Charges)
        return {};
    return given;
}

QString tidiedTaxText(const QString &field, const QString &text)
{
    if (field == "Iban")
        return tax::compactIban(text);
    // " de " becomes "DE". Just the ends are trimmed here, so a blank inside an identifier stays
    // for the check to judge.
    if (field == "CountryCode" || field == "CurrencyCode" || field == "VatId" || field == "Bic")
        return text.trimmed().toUpper();
    return text.trimmed();
}

std::optional<TaxBoxNote> sellerTaxRefusal(const documents::SellerTaxData &shown, const TaxCaptions &captions)
{
    // The loop below stops at the first problem, so the order of these rows decides which box the
    // user is told about.
    const struct {
        const char *field;
        QString text;
        Check check;
    } boxes[] = {
        {"CountryCode", shown.countryCode, tax::countryCodeProblem},
        {"CurrencyCode", shown.currencyCode, tax::currencyCodeProblem},
        {"DefaultVatRate", shown.defaultVatRate, tax::vatRateProblem},
        {"VatId", shown.vatId, tax::vatIdProblem},
        {"Iban", shown.iban, tax::ibanProblem},
        {"Bic", shown.bic, tax::bicProblem},
        {"SellerEmail", shown.sellerEmail, tax::emailProblem},
    };
    for (const auto &box : boxes)
        if (const auto problem = box.check(box.text, captions.value(box.field)))
            return TaxBoxNote{box.field, *problem + NothingSaved};
    // A blank rate is refused here and not in the table, because it depends on the scheme: a
    // company that does not charge VAT may leave it out.
    if (tax::vatSchemeFromCode(shown.vatScheme) == tax::VatScheme::Charges && shown.defaultVatRate.trimmed().isEmpty())
        return TaxBoxNote{"DefaultVatRate",
                          QStringLiteral("A company that charges VAT needs a %1 (such as 19): the lines and products "
                                         "that name no rate of their own are charged at it.")
                                  .arg(captions.value("DefaultVatRate"))
                              + NothingSaved};
    return std::nullopt;
}

std::optional<TaxBoxNote> sellerTaxDoubt(const documents::SellerTaxData &shown, const TaxCaptions &captions)
{
    const tax::VatScheme scheme = tax::vatSchemeFromCode(shown.vatScheme);
    bool isNumber = false;
    const double rate = shown.defaultVatRate.trimmed().toDouble(&isNumber);
    if (scheme == tax::VatScheme::Charges && isNumber && rate == 0)
        return TaxBoxNote{"DefaultVatRate",
                          QStringLiteral("The %1 is 0, so lines and products that name no rate of their own will "
                                         "carry no VAT.  Save the company with a default rate of 0 %?")
                              .arg(captions.value("DefaultVatRate"))};
    if (scheme == tax::VatScheme::Exempt && shown.exemptionReason.trimmed().isEmpty())
        return TaxBoxNote{"ExemptionReason",
                          QStringLiteral("No %1 is given, so invoices will not say why they carry no VAT; most "
                                         "countries ask for it (such as \"VAT exempt as a small business\").  "
                                         "Save the company without it?")
                              .arg(captions.value("ExemptionReason"))};
    return std::nullopt;
}

ProposedCodes proposedCodes(const QString &countryText, const QString &countryCode)
{
    ProposedCodes proposed;
    proposed.countryCode = tax::countryCodeFromText(countryText).value_or(QString());
    // A valid typed code decides the currency even when the Country box names another country:
    // with a text recognised as DE and "ch" typed as code, the country proposed is DE but the
    // currency is that of CH.
    const QString code = tax::isCountryCode(tidiedTaxText("CountryCode", countryCode))
        ? tidiedTaxText("CountryCode", countryCode)
        : proposed.countryCode;
    if (!code.isEmpty())
        proposed.currencyCode = tax::currencyForCountry(code).value_or(QString());
    return proposed;
}
