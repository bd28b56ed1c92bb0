// The lines a header address prints as, country by country.
#include "AddressLines.h"

#include <QtTest>

using namespace documents;

// Lets an InvoiceParty be a column of a test table, since addColumn and QFETCH look a column's
// type up in Qt's meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(documents::InvoiceParty)

class AddressLinesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: it runs the one ending in _data first, then calls its
    // partner once for each row.
    void linesInTheCountrysForm_data();
    void linesInTheCountrysForm();
    void formsOfCountryCodes_data();
    void formsOfCountryCodes();
};

namespace {

// The place parts vary by row; the name, contact and two street lines are fixed and must match the
// ones lines() expects.
InvoiceParty party(const QString &city, const QString &state, const QString &zip, const QString &country = {})
{
    return {"Name", {"Attn", {}}, {"Line 1", "Line 2", city, state, zip, country}};
}

// Puts the four lines that party() always yields ahead of `place`, so a row spells out only its
// city, post code and country lines.
QStringList lines(std::initializer_list<QString> place)
{
    QStringList all{"Name", "Attn", "Line 1", "Line 2"};
    for (const QString &line : place)
        all << line;
    return all;
}

} // namespace

void AddressLinesTest::linesInTheCountrysForm_data()
{
    // The values streamed into each row must follow this column order, and QFETCH finds them by
    // these names.
    QTest::addColumn<InvoiceParty>("party");
    QTest::addColumn<QString>("partyCode");
    QTest::addColumn<QString>("sellerCode");
    QTest::addColumn<QStringList>("expected");

    // An old folder's address: the whole line in the city box, no codes anywhere.
    QTest::newRow("whole line typed in the city box") << party("Portland, OR 97209", "", "") << ""
                                                      << "" << lines({"Portland, OR 97209"});
    QTest::newRow("no code: the United States form") << party("Portland", "ME", "04101") << ""
                                                     << "" << lines({"Portland, ME 04101"});
    QTest::newRow("US buyer of a US seller") << party("Portland", "ME", "04101", "USA") << "US"
                                             << "US" << lines({"Portland, ME 04101"});
    QTest::newRow("Canada writes as the United States") << party("Toronto", "ON", "M5V 2T6", "Canada") << "CA"
                                                        << "CA" << lines({"Toronto, ON M5V 2T6"});
    // Without a state the comma goes too: "Washington 20001", not "Washington, 20001".
    QTest::newRow("US without a state") << party("Washington", "", "20001") << "US"
                                        << "US" << lines({"Washington 20001"});
    QTest::newRow("German: post code before the city") << party("Hamburg", "", "20457", "Deutschland") << "DE"
                                                       << "DE" << lines({"20457 Hamburg"});
    // An empty party code takes the seller's form and counts as domestic, so the filled country
    // box adds no line.
    QTest::newRow("no party code: the seller's country decides") << party("Hamburg", "", "20457", "Deutschland") << ""
                                                                 << "DE" << lines({"20457 Hamburg"});
    QTest::newRow("French") << party("Paris", "", "75008", "France") << "FR"
                            << "FR" << lines({"75008 Paris"});
    QTest::newRow("Dutch post code of two parts") << party("Amsterdam", "", "1012 AB", "Nederland") << "NL"
                                                  << "NL" << lines({"1012 AB Amsterdam"});
    QTest::newRow("Italian province after the city") << party("Roma", "RM", "00144", "Italia") << "IT"
                                                     << "IT" << lines({"00144 Roma RM"});
    // The country box is empty here, so if "at" and "AT" were taken for different countries, a
    // country name would follow as in the Belgian row below.
    QTest::newRow("code in lower case, blanks around the boxes") << party(" Wien ", " ", " 1010 ") << "at"
                                                                 << "AT" << lines({"1010 Wien"});
    QTest::newRow("UK: post town and post code on lines of their own")
        << party("London", "", "SW1A 1AA", "United Kingdom") << "GB"
        << "GB" << lines({"London", "SW1A 1AA"});
    QTest::newRow("UK with a county between them") << party("Guildford", "Surrey", "GU1 1AA") << "GB"
                                                   << "GB" << lines({"Guildford", "Surrey", "GU1 1AA"});
    QTest::newRow("foreign buyer: its form and its country's name") << party("Lyon", "", "69002", "France") << "FR"
                                                                    << "DE" << lines({"69002 Lyon", "France"});
    // The party's own code picks the form; the seller's DE would have put 04101 before the city.
    // The country prints as typed in its box.
    QTest::newRow("foreign US buyer of a German seller") << party("Portland", "ME", "04101", "USA") << "US"
                                                         << "DE" << lines({"Portland, ME 04101", "USA"});
    QTest::newRow("foreign UK buyer: post code line, then the country")
        << party("London", "", "SW1A 1AA", "United Kingdom") << "GB"
        << "NL" << lines({"London", "SW1A 1AA", "United Kingdom"});
    QTest::newRow("country box empty: the code's English name") << party("Bruxelles", "", "1000") << "BE"
                                                                << "DE" << lines({"1000 Bruxelles", "Belgium"});
    // The reverse of the row with no party code: here the missing code is the seller's, and the
    // country line is printed.
    QTest::newRow("a seller without a country code: a coded party is abroad")
        << party("Wien", "", "1010", "Österreich") << "AT"
        << "" << lines({"1010 Wien", "Österreich"});
    // Built by hand because party() always fills the contact and second street line. Those two
    // keep blank lines when empty, while the empty state and country leave none.
    QTest::newRow("empty boxes stay in their places")
        << InvoiceParty{"Name", {}, {"Line 1", "", "Hamburg", "", "20457", ""}} << "DE"
        << "DE" << QStringList{"Name", "", "Line 1", "", "20457 Hamburg"};
    QTest::newRow("only a post code") << party("", "", "20457") << "DE"
                                      << "DE" << lines({"20457"});
}

void AddressLinesTest::linesInTheCountrysForm()
{
    QFETCH(InvoiceParty, party);
    QFETCH(QString, partyCode);
    QFETCH(QString, sellerCode);
    QFETCH(QStringList, expected);
    // Both codes are strings, so swapping them would still compile; the party's comes first.
    QCOMPARE(addressLines(party, {partyCode, sellerCode}), expected);
}

void AddressLinesTest::formsOfCountryCodes_data()
{
    QTest::addColumn<QString>("code");
    // The form is held as an int, which needs no meta-type declaration for the enum.
    QTest::addColumn<int>("form");
    QTest::newRow("none") << "" << int(CityLineForm::UnitedStates);
    QTest::newRow("US") << "US" << int(CityLineForm::UnitedStates);
    QTest::newRow("ca") << "ca" << int(CityLineForm::UnitedStates);
    QTest::newRow("GB") << "GB" << int(CityLineForm::UnitedKingdom);
    // The ISO code is GB, but UK has to give the same form.
    QTest::newRow("UK as often typed") << "UK" << int(CityLineForm::UnitedKingdom);
    for (const char *code : {"DE", "AT", "CH", "FR", "BE", "NL", "IT", "ES"})
        QTest::newRow(code) << code << int(CityLineForm::PostCodeFirst);
}

void AddressLinesTest::formsOfCountryCodes()
{
    QFETCH(QString, code);
    QFETCH(int, form);
    QCOMPARE(int(cityLineForm(code)), form);
}

// The moc output is included after this because the Q_OBJECT class is defined in a source file,
// not a header.
QTEST_MAIN(AddressLinesTest)
#include "test_address_lines.moc"
