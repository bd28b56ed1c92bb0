// The identifiers of the tax and payment data: VAT ids, IBANs, BICs, e-mail
// addresses and rates, each checked with a message that says what is wrong.
#include "TaxCodes.h"

#include "ControlCharacters.h"

#include <QRegularExpression>

namespace tax {
namespace {

// The three texts are filled in by one arg call, so a value that itself contains "%1" or "%2" is
// shown as typed and not replaced.
QString notValid(const QString &caption, const QString &value, const QString &why)
{
    return QStringLiteral("The %1 \"%2\" is not valid: %3. Please check it.").arg(caption, value, why);
}

// Anchoring wraps the whole pattern, so alternatives such as "[0-9]{9}|[0-9]{12}" must each span
// the full text. With the Unicode option \w and \d match far more than ASCII, which is why the
// tables spell out [0-9] and [A-Z].
bool wholeMatch(const QString &pattern, const QString &text)
{
    // Unicode letters count as word characters: mailbox and domain names may have them.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern),
                                        QRegularExpression::UseUnicodePropertiesOption);
    return expression.match(text).hasMatch();
}

// The VAT identifier pattern after the two-letter prefix, and how it is told to a person.
struct VatIdRule {
    const char *prefix;
    // Matched against the text after the prefix, never against the prefix itself.
    const char *pattern;
    const char *described; // follows "<prefix> followed by"
};
// Each prefix has one entry, and vatIdProblem stops at the first entry that matches the prefix.
// Forms that differ within a country therefore belong in one pattern as alternatives; a second
// entry for the same prefix would never be reached.
const VatIdRule vatIdRules[] = {
    {"AT", "U[0-9]{8}", "U and 8 digits"},
    {"BE", "[01][0-9]{9}", "10 digits starting with 0 or 1"},
    {"BG", "[0-9]{9,10}", "9 or 10 digits"},
    {"CY", "[0-9]{8}[A-Z]", "8 digits and a letter"},
    {"CZ", "[0-9]{8,10}", "8 to 10 digits"},
    {"DE", "[0-9]{9}", "9 digits"},
    {"DK", "[0-9]{8}", "8 digits"},
    {"EE", "[0-9]{9}", "9 digits"},
    {"EL", "[0-9]{9}", "9 digits"},
    {"ES", "[0-9A-Z][0-9]{7}[0-9A-Z]", "9 characters: a letter or digit, 7 digits, a letter or digit"},
    {"FI", "[0-9]{8}", "8 digits"},
    {"FR", "[0-9A-HJ-NP-Z]{2}[0-9]{9}", "2 letters or digits and 9 digits"},
    {"HR", "[0-9]{11}", "11 digits"},
    {"HU", "[0-9]{8}", "8 digits"},
    {"IE", "[0-9][0-9A-Z+*][0-9]{5}[A-W][A-IW]?", "7 or 8 digits and letters, such as 1234567T or 1234567WA"},
    {"IT", "[0-9]{11}", "11 digits"},
    {"LT", "[0-9]{9}|[0-9]{12}", "9 or 12 digits"},
    {"LU", "[0-9]{8}", "8 digits"},
    {"LV", "[0-9]{11}", "11 digits"},
    {"MT", "[0-9]{8}", "8 digits"},
    {"NL", "[0-9]{9}B[0-9]{2}", "9 digits, B and 2 digits"},
    {"PL", "[0-9]{10}", "10 digits"},
    {"PT", "[0-9]{9}", "9 digits"},
    {"RO", "[1-9][0-9]{1,9}", "2 to 10 digits"},
    {"SE", "[0-9]{10}01", "12 digits ending in 01"},
    {"SI", "[0-9]{8}", "8 digits"},
    {"SK", "[0-9]{10}", "10 digits"},
    {"XI", "[0-9]{9}|[0-9]{12}|GD[0-4][0-9]{2}|HA[5-9][0-9]{2}", "9 or 12 digits"},
    {"GB", "[0-9]{9}|[0-9]{12}|GD[0-4][0-9]{2}|HA[5-9][0-9]{2}", "9 or 12 digits"},
    {"CH", "E[0-9]{9}(MWST|TVA|IVA)?", "E and 9 digits, then MWST, TVA or IVA if you like"},
    {"NO", "[0-9]{9}MVA", "9 digits and MVA"},
};

// The SWIFT IBAN registry: each country's IBAN length.
struct IbanLength {
    const char *country;
    // Counts the compact form, country code and check digits included.
    int length;
};
// The order of entries does not matter, as the search is linear. A country absent from this table
// is refused by ibanProblem as one that does not use IBANs.
const IbanLength ibanLengths[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22}, {"BH", 22},
    {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27},
    {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FK", 18}, {"FO", 18}, {"FR", 27},
    {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HN", 28}, {"HR", 21}, {"HU", 28},
    {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28},
    {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22},
    {"MK", 19}, {"MN", 20}, {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23},
    {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24},
    {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28},
    {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
};

std::optional<int> ibanLength(const QString &country)
{
    for (const IbanLength &entry : ibanLengths) {
        if (country == QLatin1String(entry.country))
            return entry.length;
    }
    return std::nullopt;
}

// ISO 7064 mod 97-10 over the IBAN with its first four characters moved to the end.
bool ibanCheckDigitsMatch(const QString &compact)
{
    const QString moved = compact.mid(4) + compact.left(4);
    int remainder = 0;
    for (const QChar c : moved) {
        // Letters count from A = 10 to Z = 35.
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - u'A' + 10;
        // A letter stands for two decimal digits, so the remainder moves up two places instead of
        // one. With remainder 5 and the letter B (11) this gives 511, and 511 mod 97 is 26.
        // Reducing at every step keeps the number below 10000, where the whole IBAN as one number
        // would overflow an int.
        remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
        remainder %= 97;
    }
    return remainder == 1;
}

} // namespace

// Checks the form only; no check digits are computed. An empty ID counts as not given and has no
// problem. Blanks and small letters are tested first, so that those mistakes get their own message
// instead of a complaint about the prefix or the digits.
std::optional<QString> vatIdProblem(const QString &vatId, const QString &fieldCaption)
{
    if (vatId.isEmpty())
        return std::nullopt;
    if (vatId.contains(QRegularExpression(QStringLiteral("\\s"))))
        return notValid(fieldCaption, vatId, QStringLiteral("write it without blanks"));
    if (vatId != vatId.toUpper())
        return notValid(fieldCaption, vatId, QStringLiteral("write its letters as capitals"));
    const QString prefix = vatId.left(2);
    // GR is the country code of Greece but has no entry in the table, so without this test it
    // would get the general message about prefixes.
    if (prefix == u"GR")
        return notValid(fieldCaption, vatId, QStringLiteral("a Greek VAT ID starts with EL, not GR"));
    for (const VatIdRule &rule : vatIdRules) {
        if (prefix != QLatin1String(rule.prefix))
            continue;
        // For "ATU12345678" the prefix is AT and the rest, "U12345678", fits "U[0-9]{8}".
        if (wholeMatch(QString::fromLatin1(rule.pattern), vatId.mid(2)))
            return std::nullopt;
        return notValid(
            fieldCaption, vatId,
            QStringLiteral("it should be %1 followed by %2").arg(prefix, QString::fromLatin1(rule.described)));
    }
    return notValid(fieldCaption, vatId,
                    QStringLiteral("it should start with the country code of an EU state (EL for Greece), "
                                   "XI, GB, CH or NO"));
}

// Drops every kind of white space, also inside the text, and makes letters capital: "de12 3456"
// becomes "DE123456". Other characters stay, so that ibanProblem can object to them.
QString compactIban(const QString &iban)
{
    QString compact;
    for (const QChar c : iban) {
        if (!c.isSpace())
            compact += c.toUpper();
    }
    return compact;
}

QString groupedIban(const QString &iban)
{
    const QString compact = compactIban(iban);
    QString grouped;
    // The last group may be shorter: 22 characters give five groups of 4 and one of 2. The blank
    // goes before each group but the first, so none is left at either end.
    for (int at = 0; at < compact.size(); at += 4) {
        if (at > 0)
            grouped += u' ';
        grouped += compact.mid(at, 4);
    }
    return grouped;
}

// Blanks alone count as not given. The tests build on each other: characters, then the start, then
// the length for that country, and the check digits last. The messages quote the IBAN as it was
// typed, while the tests and the reported length use the compact form.
std::optional<QString> ibanProblem(const QString &iban, const QString &fieldCaption)
{
    if (iban.trimmed().isEmpty())
        return std::nullopt;
    const QString compact = compactIban(iban);
    if (!wholeMatch(QStringLiteral("[A-Z0-9]+"), compact))
        return notValid(fieldCaption, iban, QStringLiteral("it may hold only letters, digits and blanks"));
    // After this the first two characters are sure to be letters, so they can be looked up as a
    // country.
    if (!wholeMatch(QStringLiteral("[A-Z]{2}[0-9]{2}.*"), compact))
        return notValid(fieldCaption, iban,
                        QStringLiteral("it should start with a two-letter country code and two check digits"));
    const auto length = ibanLength(compact.left(2));
    if (!length)
        return notValid(fieldCaption, iban, QStringLiteral("%1 is not a country that uses IBANs").arg(compact.left(2)));
    if (compact.size() != *length)
        return notValid(fieldCaption, iban,
                        QStringLiteral("an IBAN from %1 has %2 characters, this one has %3")
                            .arg(compact.left(2))
                            .arg(*length)
                            .arg(compact.size()));
    if (!ibanCheckDigitsMatch(compact))
        return notValid(fieldCaption, iban, QStringLiteral("its check digits do not match"));
    return std::nullopt;
}

// Unlike an IBAN, a BIC is not cleaned first: blanks or small letters in it are reported, so a
// caller that wants to allow blanks around it must trim it.
std::optional<QString> bicProblem(const QString &bic, const QString &fieldCaption)
{
    if (bic.isEmpty())
        return std::nullopt;
    if (bic != bic.toUpper())
        return notValid(fieldCaption, bic, QStringLiteral("write its letters as capitals"));
    if (bic.size() != 8 && bic.size() != 11)
        return notValid(fieldCaption, bic, QStringLiteral("a BIC has 8 or 11 characters, without blanks"));
    if (!wholeMatch(QStringLiteral("[A-Z]{6}[A-Z0-9]{2}([A-Z0-9]{3})?"), bic))
        return notValid(fieldCaption, bic,
                        QStringLiteral("it should be 4 letters for the bank, 2 for the country and "
                                       "2 letters or digits for the place, and may end with 3 for the branch"));
    // Characters 5 and 6 name the country. XK is let through whatever isCountryCode says of it;
    // the IBAN table lists it as well.
    const QString country = bic.mid(4, 2);
    if (!isCountryCode(country) && country != u"XK")
        return notValid(fieldCaption, bic, QStringLiteral("%1 is not a country code").arg(country));
    return std::nullopt;
}

std::optional<QString> emailProblem(const QString &email, const QString &fieldCaption)
{
    if (email.isEmpty())
        return std::nullopt;
    if (hasControlCharacter(email) || email.contains(QRegularExpression(QStringLiteral("\\s"))))
        return notValid(fieldCaption, email, QStringLiteral("an e-mail address has no blanks"));
    const qsizetype at = email.lastIndexOf(u'@');
    // A position of -1 means no @ and 0 means nothing before it. If the first and the last @ are
    // at different places, there is more than one.
    if (at <= 0 || email.indexOf(u'@') != at)
        return notValid(fieldCaption, email,
                        QStringLiteral("it should be a name, one @ and a domain, such as office@example.com"));
    const QString local = email.left(at);
    const QString domain = email.mid(at + 1);
    // The character class allows dots anywhere, so a dot at either end and two in a row are
    // refused separately.
    if (local.startsWith(u'.') || local.endsWith(u'.') || local.contains(QStringLiteral(".."))
        || !wholeMatch(QStringLiteral("[\\w!#$%&'*+/=?^`{|}~.-]+"), local))
        return notValid(fieldCaption, email, QStringLiteral("the part before @ is not a mailbox name"));
    // Each part of the domain must begin and end with a word character, with hyphens only between,
    // and the last part needs at least two characters. Because \w includes the underscore, the
    // last part is tested for it apart: "a_b.example.com" passes, "example.c_m" does not.
    if (!wholeMatch(QStringLiteral("([\\w](?:[\\w-]*[\\w])?\\.)+[\\w][\\w-]*[\\w]"), domain)
        || domain.section(u'.', -1).contains(u'_'))
        return notValid(fieldCaption, email,
                        QStringLiteral("the part after @ should be a domain with a dot, such as example.com"));
    // Counts QString's UTF-16 units, not encoded bytes.
    if (email.size() > 254)
        return notValid(fieldCaption, email, QStringLiteral("it is longer than an e-mail address can be"));
    return std::nullopt;
}

std::optional<QString> countryCodeProblem(const QString &code, const QString &fieldCaption)
{
    if (code.isEmpty() || isCountryCode(code))
        return std::nullopt;
    // A text that can be recognised as a country is still refused, but the message offers the code
    // for it.
    if (const auto proposed = countryCodeFromText(code))
        return notValid(fieldCaption, code, QStringLiteral("the country code is %1").arg(*proposed));
    return notValid(fieldCaption, code, QStringLiteral("it should be a two-letter ISO country code, such as DE"));
}

std::optional<QString> currencyCodeProblem(const QString &code, const QString &fieldCaption)
{
    if (code.isEmpty() || isCurrencyCode(code))
        return std::nullopt;
    // Trimming and capitals serve only the message: " eur" is refused with the advice to write
    // EUR, and the caller's text is not corrected.
    if (isCurrencyCode(code.trimmed().toUpper()))
        return notValid(fieldCaption, code,
                        QStringLiteral("write it as %1, in capitals").arg(code.trimmed().toUpper()));
    return notValid(fieldCaption, code, QStringLiteral("it should be a three-letter ISO currency code, such as EUR"));
}

std::optional<QString> vatRateProblem(const QString &rate, const QString &fieldCaption)
{
    const QString text = rate.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!wholeMatch(QStringLiteral("[0-9]+(\\.[0-9]+)?"), text))
        return notValid(fieldCaption, rate,
                        QStringLiteral("it should be a percentage with a decimal point, such as 19 or 5.5"));
    // Counts the decimals as written, not by their value, so "19.000" is refused although it
    // equals 19.
    if (wholeMatch(QStringLiteral("[0-9]+\\.[0-9]{3,}"), text))
        return notValid(fieldCaption, rate, QStringLiteral("a rate has at most 2 decimals"));
    // Exactly 100 is still accepted.
    if (text.toDouble() > 100)
        return notValid(fieldCaption, rate, QStringLiteral("a rate is a percentage from 0 to 100"));
    return std::nullopt;
}

} // namespace tax
