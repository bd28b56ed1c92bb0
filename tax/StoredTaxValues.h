// The tax and payment fields live in bytes older programs never read and may
// have left holding anything. A stored value counts only when it is valid;
// otherwise it is "not given" and its bytes stay as they are until the user
// changes that field.
#pragma once

#include <QString>

#include <optional>

namespace tax {

// The stored text of `fieldName` (a field of the tax and payment data, as
// the record layouts name it, e.g. "VatScheme", "Iban", "ItemTax", "DueDate",
// "DeliveryDate", "PeriodEnd")
// when it is a valid value for that field; empty when it is blank or not valid.
// Texts with control characters are never valid; codes must be known codes,
// identifiers well formed, rates from 0 to 100, dates real dates. A free text
// (TaxNumber, ExemptionReason, BuyerReference, PrecedingInvoice) is given
// unless it holds a control character or only the filler 0xFF bytes read as
// ("ÿÿÿ"). NUL bytes at the end read as blanks; anywhere else they are
// control characters. A valid value comes back exactly as stored.
QString givenText(const QString &fieldName, const QString &storedText);

// Number fields ("DefaultVatRate", "ItemTax", "VatRate"): the rate when given,
// a number from 0 to 100 with at most 2 decimals ("nan", "inf", a float's
// inexact neighbours and the tiny numbers blank bytes make are not given).
std::optional<double> givenRate(const QString &storedText);

} // namespace tax
