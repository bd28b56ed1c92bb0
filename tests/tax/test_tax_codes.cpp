// Country, currency and unit codes, and the checks of VAT ids, IBANs, BICs,
// e-mail addresses and rates with the messages the user reads.
#include "TaxCodes.h"

#include <QtTest>

using namespace tax;

// Runs tables of typed texts through the code lookups and field checks of the tax library and
// compares the answers word for word. A slot ending in _data fills a table, and Qt Test then calls
// the slot of the same name once per row, so columns are fetched by the names given there. Lookups
// answer with an optional code and checks with an optional message, and the tests turn "nothing"
// into an empty string so that one text column can hold both outcomes. The checks let an empty
// text pass, while the yes-or-no questions about a code refuse it. The rows share no state, so
// they can run alone or in any order.
class TaxCodesTest : public QObject {
    Q_OBJECT
private slots:
    void countryFromText_data();
    void countryFromText();
    void countryCodesAreExactlyTheAssignedOnes_data();
    void countryCodesAreExactlyTheAssignedOnes();
    void currencies_data();
    void currencies();
    void iban_data();
    void iban();
    void ibanGroupsAndCompacts();
    void vatId_data();
    void vatId();
    void bic_data();
    void bic();
    void email_data();
    void email();
    void rate_data();
    void rate();
    void codeMessagesProposeTheCode_data();
    void codeMessagesProposeTheCode();
    void unitProposals_data();
    void unitProposals();
    void commonUnitsAreKnownAndDistinct();
};

// These rows fix how loosely a country may be written: short and long codes, English and native
// names, and differences in case, dots, accents and blanks.
void TaxCodesTest::countryFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code"); // empty: no country
    QTest::newRow("alpha-3 USA") << "USA"
                                 << "US";
    // Dots must not count: "U.S.A." has to reach the same entry as "USA", and "U.S." the same as
    // the two-letter code.
    QTest::newRow("U.S.A.") << "U.S.A."
                            << "US";
    QTest::newRow("U.S.") << "U.S."
                          << "US";
    QTest::newRow("u.k.") << "u.k."
                          << "GB";
    // This row combines two tolerances, lower case and blanks at both ends, so a lookup that trims
    // but compares case exactly would fail.
    QTest::newRow("United States, blanks around") << "  united states "
                                                  << "US";
    QTest::newRow("United States of America") << "United States of America"
                                              << "US";
    QTest::newRow("Germany") << "Germany"
                             << "DE";
    QTest::newRow("Deutschland") << "Deutschland"
                                 << "DE";
    QTest::newRow("DEU") << "DEU"
                         << "DE";
    QTest::newRow("lower-case code") << "de"
                                     << "DE";
    QTest::newRow("France") << "France"
                            << "FR";
    // UK is accepted as a way of writing the country but is answered with GB. The table of exact
    // codes further down refuses UK itself.
    QTest::newRow("UK") << "UK"
                        << "GB";
    QTest::newRow("United Kingdom") << "United Kingdom"
                                    << "GB";
    QTest::newRow("Österreich") << "Österreich"
                                << "AT";
    // The row above has the same name with its Ö. Both must give AT, so the comparison cannot
    // depend on the accent being typed.
    QTest::newRow("Osterreich without the accent") << "osterreich"
                                                   << "AT";
    QTest::newRow("Schweiz") << "Schweiz"
                             << "CH";
    QTest::newRow("Suisse") << "SUISSE"
                            << "CH";
    QTest::newRow("Ελλάδα") << "Ελλάδα"
                            << "GR";
    QTest::newRow("España") << "España"
                            << "ES";
    // The leading article has to be ignored here, while "Nederland" in the next row is found as a
    // name in its own right.
    QTest::newRow("the Netherlands") << "the Netherlands"
                                     << "NL";
    QTest::newRow("Nederland") << "Nederland"
                               << "NL";
    QTest::newRow("Polska") << "Polska"
                            << "PL";
    QTest::newRow("Magyarország") << "Magyarország"
                                  << "HU";
    QTest::newRow("Norge") << "Norge"
                           << "NO";
    QTest::newRow("Ísland") << "Ísland"
                            << "IS";
    QTest::newRow("Canada") << "Canada"
                            << "CA";
    QTest::newRow("Australia") << "Australia"
                               << "AU";
    // The sign "&" has to be understood in a country name.
    QTest::newRow("ampersand") << "Bosnia & Herzegovina"
                               << "BA";
    QTest::newRow("Türkiye") << "Türkiye"
                             << "TR";
    QTest::newRow("no country") << "Atlantis"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
    // ZZ has the shape of a country code, so this row fails if any two letters are passed through
    // without a look at the list.
    QTest::newRow("not assigned") << "ZZ"
                                  << "";
}

void TaxCodesTest::countryFromText()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    // A lookup that finds nothing becomes an empty string here, which is what the rows without a
    // country expect.
    QCOMPARE(countryCodeFromText(text).value_or(QString()), code);
}

void TaxCodesTest::countryCodesAreExactlyTheAssignedOnes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("known");
    // Besides common countries the list takes codes that are easily forgotten in a table, such as
    // AX, BQ and SS, and ones near the two ends of the alphabet, AD and ZW.
    for (const char *code : {"DE", "AT", "US", "GB", "CH", "NO", "AX", "BQ", "SS", "ZW", "AD"})
        QTest::newRow(code) << code << true;
    // Lower case, VAT prefixes and user-assigned codes are not country codes.
    for (const char *code : {"de", "EL", "XI", "UK", "EU", "ZZ", "D", "DEU", ""})
        QTest::newRow(qPrintable(QStringLiteral("not %1").arg(code))) << code << false;
}

void TaxCodesTest::countryCodesAreExactlyTheAssignedOnes()
{
    QFETCH(QString, code);
    QFETCH(bool, known);
    // This check is exact where the lookup from text is lenient: "de" and "DEU" lead to DE there
    // but are not codes here.
    QCOMPARE(isCountryCode(code), known);
    // No problem is expected for a known code and also for an empty text. So "" is not a country
    // code and still gives no message, whereas "de" is not a code and must give one. Whether a
    // field has to be filled is not decided by this check.
    QCOMPARE(!countryCodeProblem(code, QStringLiteral("Country")), known || code.isEmpty());
}

void TaxCodesTest::currencies_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("currency");
    QTest::newRow("Germany") << "DE"
                             << "EUR";
    QTest::newRow("France") << "FR"
                            << "EUR";
    // Croatia has to give the euro. The test body also refuses its withdrawn HRK, so the country
    // table and the currency list must agree on the change.
    QTest::newRow("Croatia") << "HR"
                             << "EUR";
    QTest::newRow("United States") << "US"
                                   << "USD";
    QTest::newRow("Switzerland") << "CH"
                                 << "CHF";
    // Liechtenstein has no currency of its own, so two countries share CHF and the table cannot be
    // read backwards from currency to country.
    QTest::newRow("Liechtenstein") << "LI"
                                   << "CHF";
    QTest::newRow("United Kingdom") << "GB"
                                    << "GBP";
    QTest::newRow("Sweden") << "SE"
                            << "SEK";
    QTest::newRow("Poland") << "PL"
                            << "PLN";
    QTest::newRow("Canada") << "CA"
                            << "CAD";
    QTest::newRow("Australia") << "AU"
                               << "AUD";
    // A country code that is not known gives no currency instead of a default such as EUR.
    QTest::newRow("unknown") << "XX"
                             << "";
}

void TaxCodesTest::currencies()
{
    QFETCH(QString, country);
    QFETCH(QString, currency);
    QCOMPARE(currencyForCountry(country).value_or(QString()), currency);
    // A proposed currency must itself pass the currency check, which keeps the two tables
    // consistent. The row for the unknown country has nothing to check.
    if (!currency.isEmpty())
        QVERIFY(isCurrencyCode(currency));
    // These lists do not depend on the row and are repeated for each one. The second argument of
    // QVERIFY2 names the code that failed, which a loop would otherwise hide.
    for (const char *code : {"EUR", "USD", "CHF", "JPY", "GBP", "SEK", "XOF"})
        QVERIFY2(isCurrencyCode(code), code);
    // Lower case, withdrawn currencies, the testing and "no currency" codes.
    for (const char *code : {"eur", "DEM", "HRK", "XTS", "XXX", "EU", ""})
        QVERIFY2(!isCurrencyCode(code), code);
}

void TaxCodesTest::iban_data()
{
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("problem"); // empty: well formed
    // The same German number appears grouped, compact and in lower case, because blanks and case
    // do not matter in an IBAN. The others vary in length and in where letters may stand. The
    // empty text at the end must pass as well, since an empty field is no malformed IBAN.
    const QStringList valid = {"DE89 3704 0044 0532 0130 00",
                               "DE89370400440532013000",
                               "GB82 WEST 1234 5698 7654 32",
                               "FR14 2004 1010 0505 0001 3M02 606",
                               "NL91 ABNA 0417 1643 00",
                               "AT61 1904 3002 3457 3201",
                               "BE68 5390 0754 7034",
                               "CH93 0076 2011 6238 5295 7",
                               "NO93 8601 1117 947",
                               "MT84 MALT 0110 0001 2345 MTLC AST0 01S",
                               "ES91 2100 0418 4502 0005 1332",
                               "IT60 X054 2811 1010 0000 0123 456",
                               "de89 3704 0044 0532 0130 00",
                               ""};
    // The IBAN doubles as the row name. The temporary bytes behind qPrintable live until the end
    // of the statement, and newRow keeps its own copy.
    for (const QString &iban : valid)
        QTest::newRow(qPrintable(iban)) << iban << "";
    // The check moves the first four characters to the end, reads D as 13 and E as 14, and wants
    // remainder 1 after division by 97. The valid number gives 1. Raising the last account digit
    // by 1 adds 1000000 to the number, which is 27 modulo 97, so the remainder becomes 28.
    QTest::newRow("check digits")
        << "DE89 3704 0044 0532 0130 01"
        << "The IBAN \"DE89 3704 0044 0532 0130 01\" is not valid: its check digits do not match. Please check it.";
    // Swapping the 3 and the 0 in "0130" leaves the length and the digit sum unchanged, so only a
    // check that weighs positions can notice it. The remainder by 97 is 45 here instead of 1.
    QTest::newRow("two digits swapped")
        << "DE89 3704 0044 0532 0103 00"
        << "The IBAN \"DE89 3704 0044 0532 0103 00\" is not valid: its check digits do not match. Please check it.";
    // Blanks are not counted: five groups of four and one digit make 21. The length has to be
    // reported before the check digits, since that tells the user more.
    QTest::newRow("too short")
        << "DE89 3704 0044 0532 0130 0"
        << "The IBAN \"DE89 3704 0044 0532 0130 0\" is not valid: an IBAN from DE has 22 characters, "
           "this one has 21. Please check it.";
    // Here the text is compact, with 4 + 4 + 11 = 19 characters. The message repeats the text as
    // typed, without grouping it.
    QTest::newRow("too long") << "NL91ABNA04171643000"
                              << "The IBAN \"NL91ABNA04171643000\" is not valid: an IBAN from NL has 18 characters, "
                                 "this one has 19. Please check it.";
    // US is an assigned country code, so the check needs its own list of countries with IBANs and
    // cannot rely on isCountryCode.
    QTest::newRow("no IBAN country")
        << "US12 3456 7890 1234"
        << "The IBAN \"US12 3456 7890 1234\" is not valid: US is not a country that uses IBANs. Please check it.";
    // The length is right and letters are allowed in an IBAN, so what is wrong is the place: the
    // third and fourth characters must be digits.
    QTest::newRow("no check digits")
        << "DEXX 3704 0044 0532 0130 00"
        << "The IBAN \"DEXX 3704 0044 0532 0130 00\" is not valid: it should start with a two-letter country "
           "code and two check digits. Please check it.";
    // Blanks may separate the groups but hyphens may not. With them the text is 27 characters
    // long, so the forbidden characters have to be reported before the length.
    QTest::newRow("punctuation")
        << "DE89-3704-0044-0532-0130-00"
        << "The IBAN \"DE89-3704-0044-0532-0130-00\" is not valid: it may hold only letters, digits and "
           "blanks. Please check it.";
}

void TaxCodesTest::iban()
{
    QFETCH(QString, iban);
    QFETCH(QString, problem);
    QCOMPARE(ibanProblem(iban, QStringLiteral("IBAN")).value_or(QString()), problem);
}

void TaxCodesTest::ibanGroupsAndCompacts()
{
    // Compacting removes blanks inside and at both ends and turns letters into capitals.
    QCOMPARE(compactIban(QStringLiteral(" de89 3704 0044 0532 0130 00 ")), QStringLiteral("DE89370400440532013000"));
    QCOMPARE(groupedIban(QStringLiteral("DE89370400440532013000")), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    // Grouping starts from the compact form: the blank after "be68" and the lower case do not
    // survive, and the groups of four are counted anew.
    QCOMPARE(groupedIban(QStringLiteral("be68 539007547034")), QStringLiteral("BE68 5390 0754 7034"));
    // With 15 characters the last group has only 3, and no blank may follow it.
    QCOMPARE(groupedIban(QStringLiteral("NO9386011117947")), QStringLiteral("NO93 8601 1117 947"));
}

void TaxCodesTest::vatId_data()
{
    QTest::addColumn<QString>("vatId");
    QTest::addColumn<QString>("problem");
    // Several countries appear more than once because more than one form is valid: BG with 9 or 10
    // digits, LT with 9 or 12, GB with 9, 12 or GD and 3 digits, and CHE with or without its
    // suffix. Only the form is tested, as numbers such as DE123456789 show. The empty text passes
    // here too.
    const QStringList valid = {"DE123456789",     "ATU12345678",    "BE0123456789",
                               "BG123456789",     "BG1234567890",   "CY12345678X",
                               "CZ12345678",      "CZ1234567890",   "DK12345678",
                               "EE123456789",     "EL123456789",    "ESX1234567X",
                               "ESA12345678",     "ES12345678Z",    "FI12345678",
                               "FR40303265045",   "FRXX123456789",  "HR12345678901",
                               "HU12345678",      "IE1234567T",     "IE1234567WA",
                               "IE1A23456T",      "IT12345678901",  "LT123456789",
                               "LT123456789012",  "LU12345678",     "LV12345678901",
                               "MT12345678",      "NL123456789B01", "PL1234567890",
                               "PT123456789",     "RO12",           "RO1234567890",
                               "SE123456789001",  "SI12345678",     "SK1234567890",
                               "XI123456789",     "GB123456789",    "GB123456789012",
                               "GBGD001",         "CHE123456789",   "CHE123456789MWST",
                               "CHE123456789TVA", "NO123456789MVA", ""};
    for (const QString &id : valid)
        QTest::newRow(qPrintable(id.isEmpty() ? QStringLiteral("empty") : id)) << id << "";
    // Builds a failing row from the ID and the reason alone, so that the sentence around the
    // reason is written once. Passing both values to a single arg call fills the places in one
    // pass, so a percent sign in the first value is not taken for a place.
    const auto row = [](const char *id, const char *why) {
        QTest::newRow(id) << id << QStringLiteral("The VAT ID \"%1\" is not valid: %2. Please check it.").arg(id, why);
    };
    row("DE12345678", "it should be DE followed by 9 digits");
    row("DE1234567890", "it should be DE followed by 9 digits");
    // The digits are right but the U is absent. The reason describes the whole form and does not
    // point at the one wrong character.
    row("AT12345678", "it should be AT followed by U and 8 digits");
    row("NL123456789A01", "it should be NL followed by 9 digits, B and 2 digits");
    // The count of 12 digits is right, but the last two are 12 instead of 01.
    row("SE123456789012", "it should be SE followed by 12 digits ending in 01");
    // FRXX passes in the list above and FRIO does not, so being two letters is not enough for this
    // pair.
    row("FRIO123456789", "it should be FR followed by 2 letters or digits and 9 digits");
    // The suffix MVA is required for NO, whereas the suffixes after CHE in the next row are a
    // choice.
    row("NO123456789", "it should be NO followed by 9 digits and MVA");
    row("CHE12345678", "it should be CH followed by E and 9 digits, then MWST, TVA or IVA if you like");
    // GR is the country code of Greece, so this mistake gets its own hint instead of the general
    // reason about the start.
    row("GR123456789", "a Greek VAT ID starts with EL, not GR");
    // Unlike an IBAN, a VAT ID is not tidied before it is checked: without the blank this one
    // would be valid. The same holds for the lower case in the next row, so both get a reason that
    // names the remedy.
    row("DE 123456789", "write it without blanks");
    row("de123456789", "write its letters as capitals");
    // A real country outside the list and a number with no letters at all get the same reason,
    // because in both cases the start selects no known form.
    row("US123456789", "it should start with the country code of an EU state (EL for Greece), XI, GB, CH or NO");
    row("123456789", "it should start with the country code of an EU state (EL for Greece), XI, GB, CH or NO");
}

void TaxCodesTest::vatId()
{
    QFETCH(QString, vatId);
    QFETCH(QString, problem);
    QCOMPARE(vatIdProblem(vatId, QStringLiteral("VAT ID")).value_or(QString()), problem);
}

void TaxCodesTest::bic_data()
{
    QTest::addColumn<QString>("bic");
    QTest::addColumn<QString>("problem");
    // An empty row name would be hard to find in the test log, so the empty BIC is listed as
    // "empty". It must pass like the other optional fields.
    for (const char *bic : {"DEUTDEFF", "DEUTDEFF500", "COBADEFFXXX", "BNPAFRPP", "NEDSZAJJ", "UBSWCHZH80A", ""})
        QTest::newRow(*bic ? bic : "empty") << bic << "";
    const auto row = [](const char *bic, const char *why) {
        QTest::newRow(bic) << bic << QStringLiteral("The BIC \"%1\" is not valid: %2. Please check it.").arg(bic, why);
    };
    row("DEUTDEF", "a BIC has 8 or 11 characters, without blanks");
    // Nine characters fall between the two allowed lengths: the branch is either left out or given
    // with all 3 characters.
    row("DEUTDEFF5", "a BIC has 8 or 11 characters, without blanks");
    // The shape is right, so only a look at characters 5 and 6 in the country list can refuse this
    // one.
    row("DEUTXXFF", "XX is not a country code");
    // The letters would form a valid BIC as capitals, so the reason names the case and not the
    // form.
    row("deutdeff", "write its letters as capitals");
    // The digit stands among the 4 bank letters. Length and country are fine, which leaves the
    // full description of the form as the reason.
    row("DEU1DEFF",
        "it should be 4 letters for the bank, 2 for the country and 2 letters or digits for the "
        "place, and may end with 3 for the branch");
}

void TaxCodesTest::bic()
{
    QFETCH(QString, bic);
    QFETCH(QString, problem);
    QCOMPARE(bicProblem(bic, QStringLiteral("BIC")).value_or(QString()), problem);
}

void TaxCodesTest::email_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("valid");
    // The accepted addresses include letters beyond ASCII on both sides of the @ and several
    // labels after it. The literals are read as UTF-8 so that these letters arrive intact.
    for (const char *email :
         {"office@example.com", "a.b+c@mail.example.co.uk", "müller@bäcker.de", "x_y-z@sub-domain.example.org", ""})
        QTest::newRow(*email ? email : "empty") << QString::fromUtf8(email) << true;
    for (const char *email :
         {"office", "office@example", "a@b@c.de", "a b@c.de", ".a@b.de", "a..b@c.de", "a.@b.de", "a@-b.de", "a@b-.de",
          "a@b.c", "@example.com", "a@.example.com", "a@example..com", "a@example.com.", "a@exa mple.com"})
        QTest::newRow(email) << QString::fromUtf8(email) << false;
    // The part before the break is a valid address on its own, so the check must cover the whole
    // text and not stop at the first line.
    QTest::newRow("line break") << QStringLiteral("a@b.de\nBcc: c@d.de") << false;
}

void TaxCodesTest::email()
{
    QFETCH(QString, email);
    QFETCH(bool, valid);
    const auto problem = emailProblem(email, QStringLiteral("Invoice e-mail"));
    // The negated optional is true when there is no message, which is what a valid address means.
    QCOMPARE(!problem, valid);
    if (problem) {
        // Only the frame of the message is fixed here: the field label passed in, the text as
        // typed and the closing request. The reason in between may be worded freely.
        QVERIFY2(problem->startsWith(QStringLiteral("The Invoice e-mail \"%1\" is not valid: ").arg(email)),
                 qPrintable(*problem));
        QVERIFY(problem->endsWith(QStringLiteral(". Please check it.")));
    }
}

void TaxCodesTest::rate_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("problem");
    // Blanks around the number are accepted, and so are trailing zeros up to two decimals. Both
    // ends of the range, 0 and 100, are valid rates.
    for (const char *rate : {"19", "7", "5.5", "0", "100", "19.00", "2.25", " 19 ", ""})
        QTest::newRow(*rate ? rate : "empty") << rate << "";
    // One reason serves for texts that are not a plain decimal number, whatever makes them so.
    const QString number = QStringLiteral("it should be a percentage with a decimal point, such as 19 or 5.5");
    const auto row = [](const char *rate, const QString &why) {
        QTest::newRow(rate) << rate
                            << QStringLiteral("The VAT rate \"%1\" is not valid: %2. Please check it.").arg(rate, why);
    };
    row("101", QStringLiteral("a rate is a percentage from 0 to 100"));
    // The smallest value above the limit that two decimals can express, so the range must be
    // tested on the number and not on its whole part.
    row("100.01", QStringLiteral("a rate is a percentage from 0 to 100"));
    row("19.255", QStringLiteral("a rate has at most 2 decimals"));
    // A minus sign counts as a wrong form, not as a value out of range, so this row gets the other
    // reason than 101.
    row("-1", number);
    row("19%", number);
    row("1,5", number);
    row("abc", number);
    // A general conversion to double would read "1e1" as 10 and accept it, so the form has to be
    // checked apart from the conversion.
    row("1e1", number);
}

void TaxCodesTest::rate()
{
    QFETCH(QString, rate);
    QFETCH(QString, problem);
    QCOMPARE(vatRateProblem(rate, QStringLiteral("VAT rate")).value_or(QString()), problem);
}

// A rejected text that can still be understood gets a message with the right code in it. Otherwise
// the message describes the form and gives an example.
void TaxCodesTest::codeMessagesProposeTheCode_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::newRow("country name") << "country"
                                  << "Germany"
                                  << "The Country \"Germany\" is not valid: the country code is DE. Please check it.";
    QTest::newRow("alpha-3") << "country"
                             << "USA"
                             << "The Country \"USA\" is not valid: the country code is US. Please check it.";
    // QQ already has two letters, but it is not assigned and names no country, so there is nothing
    // to propose.
    QTest::newRow("no country") << "country"
                                << "QQ"
                                << "The Country \"QQ\" is not valid: it should be a two-letter ISO country code, "
                                   "such as DE. Please check it.";
    QTest::newRow("country code") << "country"
                                  << "DE"
                                  << "";
    QTest::newRow("currency in lower case") << "currency"
                                            << "eur"
                                            << "The Currency \"eur\" is not valid: write it as EUR, in capitals. "
                                               "Please check it.";
    // Only a difference in case leads to a proposal for currencies: "eur" is answered with EUR,
    // while "EURO" gets the general reason.
    QTest::newRow("no currency") << "currency"
                                 << "EURO"
                                 << "The Currency \"EURO\" is not valid: it should be a three-letter ISO currency "
                                    "code, such as EUR. Please check it.";
    QTest::newRow("currency code") << "currency"
                                   << "EUR"
                                   << "";
}

void TaxCodesTest::codeMessagesProposeTheCode()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    // The kind column picks the check, so both can share one table. Any value other than "country"
    // goes to the currency check.
    const auto found = kind == u"country" ? countryCodeProblem(text, QStringLiteral("Country"))
                                          : currencyCodeProblem(text, QStringLiteral("Currency"));
    QCOMPARE(found.value_or(QString()), problem);
}

void TaxCodesTest::unitProposals_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("code");
    // EA is itself a known unit code, as the last test shows, and still C62 is proposed. So the
    // everyday spellings have to be looked up before the text is tried as a code.
    QTest::newRow("EA") << "EA"
                        << "C62";
    QTest::newRow("pc") << "pc"
                        << "C62";
    // Case and the final dot are both ignored, so this finds the same entry as a plain "pcs".
    QTest::newRow("Pcs.") << "Pcs."
                          << "C62";
    QTest::newRow("each") << "each"
                          << "C62";
    QTest::newRow("box") << "box"
                         << "XBX";
    QTest::newRow("h") << "h"
                       << "HUR";
    QTest::newRow("hours") << "Hours"
                           << "HUR";
    QTest::newRow("kg") << "kg"
                        << "KGM";
    QTest::newRow("m") << "m"
                       << "MTR";
    QTest::newRow("m²") << "m²"
                        << "MTK";
    QTest::newRow("litre") << "litre"
                           << "LTR";
    QTest::newRow("day") << "days"
                         << "DAY";
    // H87 also counts pieces, but a code the user chose on purpose must come back unchanged and
    // not be replaced by C62.
    QTest::newRow("a code itself") << "H87"
                                   << "H87";
    // Trimmed and in capitals this is a code. isUnitCode itself is strict about case, so the
    // tidying belongs to the proposal.
    QTest::newRow("a code in lower case") << " kgm "
                                          << "KGM";
    QTest::newRow("another known code") << "DZN"
                                        << "DZN";
    QTest::newRow("nothing fits") << "widget"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TaxCodesTest::unitProposals()
{
    QFETCH(QString, unit);
    QFETCH(QString, code);
    QCOMPARE(unitCodeForUnit(unit).value_or(QString()), code);
    // Whatever is proposed must be accepted by the check, or the user would be led from one
    // rejected unit to another.
    if (!code.isEmpty())
        QVERIFY(isUnitCode(code));
}

void TaxCodesTest::commonUnitsAreKnownAndDistinct()
{
    QStringList codes;
    // Each entry of the list offered to the user must be a known code with a name to show, and may
    // occur only once.
    for (const UnitCode &unit : commonUnitCodes()) {
        QVERIFY2(isUnitCode(unit.code), qPrintable(unit.code));
        QVERIFY(!unit.name.isEmpty());
        // The search has to come before the append below, or each code would find itself.
        QVERIFY2(!codes.contains(unit.code), qPrintable(unit.code));
        codes << unit.code;
    }
    for (const char *code : {"C62", "H87", "XBX", "HUR", "DAY", "KGM", "GRM", "MTR", "MTK", "MTQ", "LTR",
                             "KMT", "SET", "XPK", "MIN", "MON", "ANN", "KWH", "LS",  "TNE", "P1"})
        QVERIFY2(codes.contains(QString::fromLatin1(code)), code);
    // The order of the list matters at its head: the general unit comes first.
    QCOMPARE(codes.first(), QStringLiteral("C62"));
    // Known codes are not limited to common ones: isUnitCode is asked directly, and the common
    // list is not consulted.
    for (const char *code : {"EA", "PR", "E48", "ZZ"})
        QVERIFY2(isUnitCode(code), code);
    // Matching is exact: neither lower case, nor a spelling such as PCS, nor the beginning of a
    // code such as "C6" will do.
    for (const char *code : {"c62", "PCS", "XYZ", "", "C6"})
        QVERIFY2(!isUnitCode(code), code);
}

// Gives the test a main function with a core application only, so it runs without a display. The
// include below is needed because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TaxCodesTest)
#include "test_tax_codes.moc"
