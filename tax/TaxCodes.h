// The codes and identifiers of the seller's and buyer's tax and payment data:
// which values are well formed, and the code a person's wording proposes.
// Plain values, Qt Core only; the pages check what is typed with these, and
// whatever reads stored bytes counts a value that fails them as not given.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tax {

// ISO 3166-1 alpha-2 (upper case, an officially assigned code such as "DE",
// "US"; not the VAT prefixes "EL" and "XI", nor "UK").
bool isCountryCode(const QString &code);
// The alpha-2 code a country's text names: a code itself ("de" -> "DE"), an
// alpha-3 code ("USA" -> "US", "DEU" -> "DE"), or a common English or native
// name, any letter case and blanks around ("Germany", "Deutschland",
// "United States", "U.S.A." -> "US"); none when the text names no country.
std::optional<QString> countryCodeFromText(const QString &text);

// ISO 4217 (upper case, an active code such as "EUR", "USD", "CHF").
bool isCurrencyCode(const QString &code);
// The currency a country pays in ("DE" -> "EUR", "US" -> "USD"); none when unknown.
std::optional<QString> currencyForCountry(const QString &countryCode);

// Each returns none when the value is well formed, else a sentence for the
// user that names `fieldCaption` (the caption the user sees, e.g. "VAT ID")
// and says what is wrong. Empty text is well formed (not given).
//
// A VAT identifier: a two-letter country prefix (EU states, "EL" for Greece,
// "XI" Northern Ireland, "GB", "CH", "NO") followed by that country's pattern
// (e.g. DE + 9 digits, AT + U + 8 digits, FR + 2 characters + 9 digits); blanks
// are not allowed, and letters are capitals.
std::optional<QString> vatIdProblem(const QString &vatId, const QString &fieldCaption);
// An IBAN: country code, two check digits, the country's length, and the
// ISO 7064 mod 97-10 check (blanks between groups are allowed and removed).
std::optional<QString> ibanProblem(const QString &iban, const QString &fieldCaption);
// A BIC: 8 or 11 characters, bank code of 4 letters, an assigned country code,
// 2 letters or digits for the place, 3 for the branch; in capitals.
std::optional<QString> bicProblem(const QString &bic, const QString &fieldCaption);
// An e-mail address as invoices carry it: local part @ domain with a dot.
std::optional<QString> emailProblem(const QString &email, const QString &fieldCaption);
// Codes: the message proposes the code a country's name or a lower-case code names.
std::optional<QString> countryCodeProblem(const QString &code, const QString &fieldCaption);
std::optional<QString> currencyCodeProblem(const QString &code, const QString &fieldCaption);
// A VAT rate in percent: a number from 0 to 100 with at most 2 decimals.
std::optional<QString> vatRateProblem(const QString &rate, const QString &fieldCaption);

// The IBAN as stored and printed: upper case, blanks removed.
QString compactIban(const QString &iban);
// The IBAN in groups of four for reading ("DE89 3704 0044 0532 0130 00").
QString groupedIban(const QString &iban);

// A UN/ECE Recommendation 20 unit code offered in the unit choice.
struct UnitCode {
    QString code; // "C62"
    QString name; // "one (piece)"
};
// The common codes, in the order the choice lists them.
const QList<UnitCode> &commonUnitCodes();
// A known Recommendation 20 code (the common ones and the others invoices use).
bool isUnitCode(const QString &code);
// The code a typed unit proposes: "EA", "pc", "pcs", "each" -> "C62"; "box" ->
// "XBX"; "h", "hr", "hour" -> "HUR"; "kg" -> "KGM"; "m" -> "MTR"; a unit that
// is itself a code gives that code; none when nothing fits.
std::optional<QString> unitCodeForUnit(const QString &unitText);

} // namespace tax
