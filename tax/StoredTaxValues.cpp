/*
 * Decides whether a stored text counts as a value of its tax field. givenText picks the rule by
 * field name through isValid, which hands codes and identifiers to the TaxCodes checks and rates
 * to givenRate. Whatever fails reads as empty or as no value, and nothing is reported or changed.
 */
#include "StoredTaxValues.h"

#include "ControlCharacters.h"
#include "TaxCodes.h"
#include "VatCategory.h"

#include <FieldCodec.h>
#include <NumberPattern.h>

#include <cmath>

namespace tax {
namespace {

// A free text is given when it holds no control characters and is more than
// the filler bytes older programs left (0xFF reads as "ÿ").
bool isFreeText(const QString &text)
{
    if (text.trimmed().isEmpty() || text.contains(QChar::ReplacementCharacter))
        return false;
    // Filler alone is refused, but a text that merely contains it is kept: "ÿÿÿ" has 3 of 3
    // characters equal to 0xFF, "ÿa" only 1 of 2.
    return text.count(QChar(0xFF)) != text.size();
}

bool isValid(const QString &fieldName, const QString &text)
{
    if (hasControlCharacter(text))
        return false;
    // The text is compared as stored, without trimming or changing case, so "s" is not a valid
    // scheme.
    if (fieldName == u"VatScheme")
        return text == u"S" || text == u"E";
    if (fieldName == u"CountryCode" || fieldName == u"BuyerCountryCode" || fieldName == u"ShipCountryCode")
        return isCountryCode(text);
    if (fieldName == u"CurrencyCode")
        return isCurrencyCode(text);
    // The problem functions return a message when something is wrong, hence the negation. They
    // also accept an empty text, which givenText has already turned away.
    if (fieldName == u"VatId" || fieldName == u"BuyerVatId")
        return !vatIdProblem(text, fieldName);
    if (fieldName == u"Iban")
        return !ibanProblem(text, fieldName);
    if (fieldName == u"Bic")
        return !bicProblem(text, fieldName);
    if (fieldName == u"SellerEmail" || fieldName == u"BuyerEmail")
        return !emailProblem(text, fieldName);
    if (fieldName == u"DocumentType")
        return text == u"380" || text == u"381";
    if (fieldName == u"VatCategory")
        return isVatCategory(text);
    if (fieldName == u"UnitCode")
        return isUnitCode(text);
    if (fieldName == u"DueDate" || fieldName == u"DeliveryDate" || fieldName == u"PeriodEnd")
        return records::parseDate(text.toStdString()).has_value();
    if (fieldName == u"DefaultVatRate" || fieldName == u"ItemTax" || fieldName == u"VatRate")
        return givenRate(text).has_value();
    // Any field name without a rule above ends here, so a misspelt name is checked only as free
    // text.
    return isFreeText(text);
}

} // namespace

QString givenText(const QString &fieldName, const QString &storedText)
{
    if (storedText.trimmed().isEmpty() || !isValid(fieldName, storedText))
        return {};
    return storedText;
}

std::optional<double> givenRate(const QString &storedText)
{
    const QString text = storedText.trimmed();
    if (text.isEmpty() || hasControlCharacter(text))
        return std::nullopt;
    const auto value = records::parseDecimal(text.toStdString());
    if (!value || !std::isfinite(*value) || *value < 0 || *value > 100)
        return std::nullopt;
    // A rate must equal its own rounding: 5.5 stays 5.5 and is given, while 7.6999998 rounds to
    // 7.7 and is not.
    if (records::roundToDecimals(*value, 2) != *value)
        return std::nullopt;
    return *value;
}

} // namespace tax
