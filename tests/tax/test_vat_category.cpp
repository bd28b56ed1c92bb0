// How a line's VAT category and rate are settled from the line, its product
// and the company, and the VAT cell of the line grid as shown and as typed.
#include "VatCategory.h"

#include <QtTest>

using namespace tax;

// Checks the path of a line's VAT from what is stored or typed to the category and rate that
// apply. Settling puts the company's scheme before the line's category, and the category before
// the rate. The cell tests show a stored pair as text, read that text back and expect the same
// tax, so the two directions cannot drift apart. "Not set" and 0 are different values along the
// way, which is why optionals travel through the tables. These metatype declarations let Qt Test
// store such columns.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(tax::VatScheme)

class VatCategoryTest : public QObject {
    Q_OBJECT
private slots:
    void categoriesAndSchemes();
    void settleLineTax_data();
    void settleLineTax();
    void cellText_data();
    void cellText();
    void readCell_data();
    void readCell();
};

namespace {
// Typed empty values are used because a row checks each value against the type of its column, and
// a bare nullopt has a type of its own. The helper functions below wrap set values for the same
// reason.
const std::optional<QString> noCategory;
const std::optional<double> noRate;
std::optional<QString> category(const char *code) { return QString::fromLatin1(code); }
std::optional<double> rate(double value) { return value; }
} // namespace

void VatCategoryTest::categoriesAndSchemes()
{
    for (const char *code : {"S", "Z", "E", "AE", "K", "G", "O"}) {
        QVERIFY2(isVatCategory(code), code);
        QVERIFY2(!vatCategoryName(code).isEmpty(), code);
        // Of the accepted categories only S carries a rate; the others must report themselves as
        // zero rated.
        QCOMPARE(categoryIsZeroRated(code), QString::fromLatin1(code) != u"S");
    }
    // Codes match exactly: a blank in front, lower case or one letter too many is enough to be
    // refused.
    for (const char *code : {"s", "", " S", "L", "M", "B", "AEE"})
        QVERIFY2(!isVatCategory(code), code);
    QCOMPARE(vatCategoryName("AE"), QStringLiteral("Reverse charge"));
    // The standard category has to come first. Comparing neighbours only asks for a rising order
    // and leaves the numbers themselves free.
    QVERIFY(vatCategoryOrder("S") < vatCategoryOrder("Z"));
    QVERIFY(vatCategoryOrder("Z") < vatCategoryOrder("E"));
    QVERIFY(vatCategoryOrder("E") < vatCategoryOrder("AE"));
    QVERIFY(vatCategoryOrder("G") < vatCategoryOrder("O"));

    QCOMPARE(vatSchemeFromCode("S"), VatScheme::Charges);
    QCOMPARE(vatSchemeFromCode("E"), VatScheme::Exempt);
    QCOMPARE(vatSchemeFromCode(""), VatScheme::None);
    // A scheme code that is not recognised, even for its case alone, falls back to None and raises
    // no error.
    QCOMPARE(vatSchemeFromCode("s"), VatScheme::None);
    QCOMPARE(vatSchemeFromCode("X"), VatScheme::None);
    // Each scheme must survive being written as a code and read again, so a new scheme needs an
    // entry in both directions.
    for (VatScheme scheme : {VatScheme::None, VatScheme::Charges, VatScheme::Exempt})
        QCOMPARE(vatSchemeFromCode(vatSchemeCode(scheme)), scheme);
}

void VatCategoryTest::settleLineTax_data()
{
    QTest::addColumn<std::optional<QString>>("lineCategory");
    QTest::addColumn<std::optional<double>>("lineRate");
    QTest::addColumn<VatScheme>("scheme");
    QTest::addColumn<std::optional<double>>("defaultRate");
    QTest::addColumn<QString>("category");
    QTest::addColumn<double>("rate");

    const auto charges = VatScheme::Charges;
    QTest::newRow("blank line takes the default rate") << noCategory << noRate << charges << rate(19) << "S" << 19.0;
    // Older files hold zero bytes in the rate: with a blank category they never count.
    QTest::newRow("blank line ignores a stored rate") << noCategory << rate(0) << charges << rate(19) << "S" << 19.0;
    // Without a default the line stays in category S at rate 0. The category is not changed to Z,
    // so a standard line without a rate remains recognisable.
    QTest::newRow("blank line, no default rate") << noCategory << noRate << charges << noRate << "S" << 0.0;
    QTest::newRow("standard with its own rate") << category("S") << rate(7) << charges << rate(19) << "S" << 7.0;
    QTest::newRow("standard without a rate") << category("S") << noRate << charges << rate(19) << "S" << 19.0;
    // For S a stored 0 means the same as no rate, so the default of 19 applies. A line that is
    // meant to bear no VAT needs another category.
    QTest::newRow("standard at 0 takes the default") << category("S") << rate(0) << charges << rate(19) << "S" << 19.0;
    QTest::newRow("zero rated") << category("Z") << noRate << charges << rate(19) << "Z" << 0.0;
    // The category wins over a stored rate: the 19 is dropped and not reported as a conflict.
    QTest::newRow("zero rated ignores a rate") << category("Z") << rate(19) << charges << rate(19) << "Z" << 0.0;
    QTest::newRow("reverse charge") << category("AE") << rate(19) << charges << rate(19) << "AE" << 0.0;
    QTest::newRow("intra-community") << category("K") << noRate << charges << rate(19) << "K" << 0.0;
    QTest::newRow("export") << category("G") << noRate << charges << rate(19) << "G" << 0.0;
    QTest::newRow("exempt line") << category("E") << noRate << charges << rate(19) << "E" << 0.0;
    QTest::newRow("not subject") << category("O") << noRate << charges << rate(19) << "O" << 0.0;
    // An unknown category discards the line's rate as well. The result is the default 19 and not
    // the 7 stored beside it.
    QTest::newRow("unknown category counts as blank") << category("Q") << rate(7) << charges << rate(19) << "S" << 19.0;
    QTest::newRow("exempt company, blank line") << noCategory << noRate << VatScheme::Exempt << rate(19) << "E" << 0.0;
    // The scheme of the company overrides even a complete standard line, so its 19 % must not
    // appear on the invoice.
    QTest::newRow("exempt company, standard line")
        << category("S") << rate(19) << VatScheme::Exempt << rate(19) << "E" << 0.0;
    // A company without a scheme gets O at 0 for this line, which is a different category from the
    // E of an exempt company.
    QTest::newRow("no scheme") << category("S") << rate(19) << VatScheme::None << rate(19) << "O" << 0.0;
}

void VatCategoryTest::settleLineTax()
{
    QFETCH(std::optional<QString>, lineCategory);
    QFETCH(std::optional<double>, lineRate);
    QFETCH(VatScheme, scheme);
    QFETCH(std::optional<double>, defaultRate);
    QFETCH(QString, category);
    QFETCH(double, rate);
    // The qualified name is needed because the test slot of the same name hides the function
    // inside the class.
    const LineTax settled = tax::settleLineTax(lineCategory, lineRate, scheme, defaultRate);
    QCOMPARE(settled.category, category);
    QCOMPARE(settled.rate, rate);
}

void VatCategoryTest::cellText_data()
{
    QTest::addColumn<std::optional<QString>>("category");
    QTest::addColumn<std::optional<double>>("rate");
    QTest::addColumn<QString>("text");
    QTest::newRow("standard 19") << category("S") << rate(19) << "19";
    QTest::newRow("standard 5.5") << category("S") << rate(5.5) << "5.5";
    // The cell shows the bare letter when the line has no rate of its own, so the user can tell it
    // from a line fixed at 19. A stored 0 in the next row looks the same, as settling treats both
    // alike.
    QTest::newRow("standard at the default rate") << category("S") << noRate << "S";
    QTest::newRow("standard at 0 takes the default") << category("S") << rate(0) << "S";
    QTest::newRow("zero rated") << category("Z") << rate(0) << "0 Z";
    // Other categories always show their 0, whether a rate is stored or not, so the letter is not
    // read as a request for the default rate.
    QTest::newRow("reverse charge without a rate") << category("AE") << noRate << "0 AE";
    QTest::newRow("neither") << noCategory << noRate << "";
    QTest::newRow("rate bytes of an older file") << noCategory << rate(0) << "";
}

void VatCategoryTest::cellText()
{
    QFETCH(std::optional<QString>, category);
    QFETCH(std::optional<double>, rate);
    QFETCH(QString, text);
    QCOMPARE(vatCellText(category, rate), text);
    // What the cell shows reads back as the same tax.
    const auto cell = readVatCell(text);
    // A failed QVERIFY leaves the function, so the accesses below never touch an empty optional.
    QVERIFY(cell);
    if (category) {
        QCOMPARE(cell->category, category);
        // Falling back to 0 on both sides lets "S" match both rows that print it, the one without
        // a rate and the one at 0. For other categories the rate must read back as 0.
        QCOMPARE(cell->rate.value_or(0), *category == u"S" ? rate.value_or(0) : 0.0);
    } else {
        QVERIFY(!cell->category && !cell->rate);
    }
}

void VatCategoryTest::readCell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<std::optional<QString>>("category");
    QTest::addColumn<std::optional<double>>("rate");
    QTest::newRow("rate") << "19" << true << category("S") << rate(19);
    QTest::newRow("rate with percent") << "19 %" << true << category("S") << rate(19);
    QTest::newRow("percent attached") << "7%" << true << category("S") << rate(7);
    QTest::newRow("decimals") << " 5.5 " << true << category("S") << rate(5.5);
    // A lone number normally means S, but 0 alone becomes Z, since a standard rate of 0 would be
    // replaced by the default.
    QTest::newRow("zero alone is zero rated") << "0" << true << category("Z") << rate(0);
    QTest::newRow("category alone") << "Z" << true << category("Z") << rate(0);
    QTest::newRow("category in lower case") << "ae" << true << category("AE") << rate(0);
    QTest::newRow("rate and category") << "0 Z" << true << category("Z") << rate(0);
    QTest::newRow("category and rate") << "AE 0%" << true << category("AE") << rate(0);
    QTest::newRow("standard rate named") << "19 S" << true << category("S") << rate(19);
    // Here the rate stays unset, unlike a lone "Z", which comes with 0. That keeps the default
    // rate in force for the line.
    QTest::newRow("standard without rate") << "S" << true << category("S") << noRate;
    // A blank cell is valid and clears both values. It must not be confused with a text that
    // cannot be read.
    QTest::newRow("empty") << "  " << true << noCategory << noRate;
    // A contradiction is refused and not settled in favour of one side, although settling would
    // silently drop the 7. The unset values in this and the other invalid rows are never compared.
    QTest::newRow("zero-rated category with a rate") << "7 Z" << false << noCategory << noRate;
    QTest::newRow("two rates") << "19 7" << false << noCategory << noRate;
    QTest::newRow("standard at 0") << "0 S" << false << noCategory << noRate;
    QTest::newRow("two categories") << "S Z" << false << noCategory << noRate;
    // A percent sign counts only after a number, attached or with a blank between, as the two
    // accepted rows above show.
    QTest::newRow("percent alone") << "%" << false << noCategory << noRate;
    QTest::newRow("percent first") << "% 19" << false << noCategory << noRate;
    QTest::newRow("over 100") << "101" << false << noCategory << noRate;
    // The same limits hold as for a rate field: at most two decimals, and from 0 to 100.
    QTest::newRow("three decimals") << "19.125" << false << noCategory << noRate;
    QTest::newRow("negative") << "-19" << false << noCategory << noRate;
    QTest::newRow("words") << "nineteen" << false << noCategory << noRate;
}

void VatCategoryTest::readCell()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(std::optional<QString>, category);
    QFETCH(std::optional<double>, rate);
    const auto cell = readVatCell(text);
    QCOMPARE(cell.has_value(), valid);
    if (cell) {
        QCOMPARE(cell->category, category);
        // The optionals are compared as they are, so unset and 0 differ here, which the comparison
        // in the cell text test leaves open.
        QCOMPARE(cell->rate, rate);
    }
}

// No window is needed: the cell is tested as text in and text out, apart from the grid that shows
// it.
QTEST_GUILESS_MAIN(VatCategoryTest)
#include "test_vat_category.moc"
