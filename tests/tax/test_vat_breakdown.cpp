// The VAT of an invoice as printed: one group per category and rate, each
// group's VAT rounded half away from zero to the cent, and every total the
// sum of the figures printed above it.
#include "VatBreakdown.h"

#include <NumberPattern.h>

#include <QtTest>

using namespace tax;

// Computes VAT breakdowns from short line texts and compares the groups and totals with figures
// worked out by hand, then repeats the comparison on generated invoices. The helpers turn a text
// into taxed lines and the result back into text, so a row reads like the printed invoice and also
// fixes the order of the groups. Amounts are doubles, and the tests therefore check both their
// printed form and that they are the doubles nearest to whole cents. Rate formatting has a table
// of its own, as the breakdown texts depend on it.
class VatBreakdownTest : public QObject {
    Q_OBJECT
private slots:
    void breakdown_data();
    void breakdown();
    void totalsAreSumsOfPrintedFigures();
    void rateText_data();
    void rateText();
};

namespace {

// "60.64 S 19; 10 Z 0": a line's net, category and rate.
QList<TaxedLine> linesFrom(const QString &text)
{
    QList<TaxedLine> lines;
    // Skipping empty parts turns an empty text into no lines at all, and swallows the blank that
    // follows each semicolon.
    for (const QString &line : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        lines.append(TaxedLine{parts.at(0).toDouble(), LineTax{parts.at(1), parts.at(2).toDouble()}});
    }
    return lines;
}

// Two decimals are always written, so 110 is compared as "110.00".
QString money(double amount) { return QString::number(amount, 'f', 2); }

// "S 19 60.64 11.52; ..." as the breakdown lists its groups.
QString groupsText(const VatTotals &totals)
{
    // The groups keep the order in which the breakdown returns them. Sorting them here would hide
    // a wrong order.
    QStringList groups;
    for (const VatGroup &group : totals.groups)
        groups << QStringLiteral("%1 %2 %3 %4")
                      .arg(group.category, rateText(group.rate), money(group.net), money(group.vat));
    return groups.join(QStringLiteral("; "));
}

} // namespace

void VatBreakdownTest::breakdown_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("totals"); // net, VAT, due

    QTest::newRow("one rate") << "60.64 S 19"
                              << "S 19 60.64 11.52"
                              << "60.64 11.52 72.16";
    // The nets add up to 60.64, and the result must equal that of the single line above.
    QTest::newRow("several lines at one rate") << "10.10 S 19; 20.20 S 19; 30.34 S 19"
                                               << "S 19 60.64 11.52"
                                               << "60.64 11.52 72.16";
    // Per line it would be 3 x 0.005 -> 0.03; the group's net is taxed once.
    QTest::newRow("VAT of the group, not of each line") << "0.05 S 10; 0.05 S 10; 0.05 S 10"
                                                        << "S 10 0.15 0.02"
                                                        << "0.15 0.02 0.17";
    // 2.50 x 19 % = 0.475, whose double lies just below the half cent.
    QTest::newRow("half cent rounds up") << "2.50 S 19"
                                         << "S 19 2.50 0.48"
                                         << "2.50 0.48 2.98";
    QTest::newRow("exactly half a cent") << "0.10 S 5"
                                         << "S 5 0.10 0.01"
                                         << "0.10 0.01 0.11";
    // 0.09 x 5 % = 0.0045, which is below half a cent and gives 0.00, while 0.10 in the row above
    // gives exactly 0.005 and goes up to 0.01.
    QTest::newRow("just under half a cent") << "0.09 S 5"
                                            << "S 5 0.09 0.00"
                                            << "0.09 0.00 0.09";
    // 19.99 x 5.5 % = 1.09945, which rounds to 1.10. The rate is printed as 5.5, without a padded
    // zero.
    QTest::newRow("rate with decimals") << "19.99 S 5.5"
                                        << "S 5.5 19.99 1.10"
                                        << "19.99 1.10 21.09";
    QTest::newRow("credit note") << "-60.64 S 19"
                                 << "S 19 -60.64 -11.52"
                                 << "-60.64 -11.52 -72.16";
    // -0.475 must become -0.48, the mirror image of the invoice. Rounding half up towards plus
    // infinity would give -0.47, and the credit note would not cancel the invoice.
    QTest::newRow("credit half cent away from zero") << "-2.50 S 19"
                                                     << "S 19 -2.50 -0.48"
                                                     << "-2.50 -0.48 -2.98";
    // The credit reduces the net before tax: 97.50 x 19 % = 18.525 gives 18.53. Taxing the two
    // lines apart would give 19.00 - 0.48 = 18.52.
    QTest::newRow("credit and invoice lines") << "100 S 19; -2.50 S 19"
                                              << "S 19 97.50 18.53"
                                              << "97.50 18.53 116.03";
    QTest::newRow("two rates, higher first") << "50 S 7; 100 S 19; 10 S 19"
                                             << "S 19 110.00 20.90; S 7 50.00 3.50"
                                             << "160.00 24.40 184.40";
    // 0.475 and 0.035 are rounded first, to 0.48 and 0.04, and then added to 0.52. Rounding their
    // exact sum of 0.51 would contradict the printed groups.
    QTest::newRow("rates with half cents each") << "2.50 S 19; 0.50 S 7"
                                                << "S 19 2.50 0.48; S 7 0.50 0.04"
                                                << "3.00 0.52 3.52";
    QTest::newRow("zero rated and exempt mix") << "20 AE 0; 30 E 0; 40 Z 0; 100 S 19"
                                               << "S 19 100.00 19.00; Z 0 40.00 0.00; E 0 30.00 0.00; AE 0 20.00 0.00"
                                               << "190.00 19.00 209.00";
    QTest::newRow("exempt only") << "30 E 0; 12.34 E 0"
                                 << "E 0 42.34 0.00"
                                 << "42.34 0.00 42.34";
    // The lines come in the reverse of the expected order, so a breakdown that merely keeps the
    // order of input fails. The rate is 0 throughout and cannot decide the order; the category has
    // to.
    QTest::newRow("all the zero categories in order") << "1 O 0; 1 G 0; 1 K 0; 1 AE 0; 1 E 0; 1 Z 0"
                                                      << "Z 0 1.00 0.00; E 0 1.00 0.00; AE 0 1.00 0.00; "
                                                         "K 0 1.00 0.00; G 0 1.00 0.00; O 0 1.00 0.00"
                                                      << "6.00 0.00 6.00";
    // The exact VAT is 237654318.8481. Any correction made for half cents must stay small enough
    // not to disturb amounts of this size.
    QTest::newRow("large amount") << "1234567890.12 S 19.25"
                                  << "S 19.25 1234567890.12 237654318.85"
                                  << "1234567890.12 237654318.85 1472222208.97";
    QTest::newRow("no lines") << ""
                              << ""
                              << "0.00 0.00 0.00";
}

void VatBreakdownTest::breakdown()
{
    QFETCH(QString, lines);
    QFETCH(QString, groups);
    QFETCH(QString, totals);
    const VatTotals result = vatBreakdown(linesFrom(lines));
    QCOMPARE(groupsText(result), groups);
    QCOMPARE(QStringList({money(result.net), money(result.vat), money(result.due)}).join(u' '), totals);
    // The figures are whole cents, not just printed as such.
    for (double amount : {result.net, result.vat, result.due})
        QCOMPARE(amount, money(amount).toDouble());
    // Exact comparison with the double read back from the text shows a leftover fraction of a cent
    // that the printed form would hide.
    for (const VatGroup &group : result.groups) {
        QCOMPARE(group.net, money(group.net).toDouble());
        QCOMPARE(group.vat, money(group.vat).toDouble());
    }
}

// Over many lines of odd cents, each printed total is the sum of the printed
// figures above it, and each group's VAT is its net times the rate rounded.
void VatBreakdownTest::totalsAreSumsOfPrintedFigures()
{
    const double rates[] = {19, 7, 5.5, 0};
    for (int count = 1; count < 60; ++count) {
        QList<TaxedLine> lines;
        for (int i = 0; i < count; ++i) {
            // Spreads the nets from -200.00 to 800.02 without random numbers, so a failure can be
            // repeated. For count 1 and i 0, 104729 % 100003 = 4726, less 20000 is -15274, which
            // makes -152.74.
            const double net = double((i * 7919 + count * 104729) % 100003 - 20000) / 100;
            const double rate = rates[i % 4];
            // A rate of 0 goes with category Z, so that these lines form a group of their own
            // beside the standard rates.
            lines.append(TaxedLine{net, LineTax{rate == 0 ? QStringLiteral("Z") : QStringLiteral("S"), rate}});
        }
        const VatTotals totals = vatBreakdown(lines);
        // The sums are kept in whole cents as integers, so that adding many doubles cannot blur
        // the expected figures.
        qint64 netCents = 0, vatCents = 0;
        for (const VatGroup &group : totals.groups) {
            netCents += qRound64(group.net * 100);
            vatCents += qRound64(group.vat * 100);
            // The expected VAT starts from the group's rounded net and not from its lines, and
            // uses the decimal rounding helper, because plain rounding of the double could miss a
            // half cent.
            QCOMPARE(money(group.vat), money(records::roundToDecimals(group.net * group.rate / 100, 2)));
        }
        qint64 lineCents = 0;
        for (const TaxedLine &line : lines)
            lineCents += qRound64(line.net * 100);
        // The net total is compared with the lines and then with the groups. Together the two show
        // that no line was lost or counted twice in grouping.
        QCOMPARE(qRound64(totals.net * 100), lineCents);
        QCOMPARE(qRound64(totals.net * 100), netCents);
        QCOMPARE(qRound64(totals.vat * 100), vatCents);
        QCOMPARE(qRound64(totals.due * 100), netCents + vatCents);
    }
}

void VatBreakdownTest::rateText_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");
    QTest::newRow("19") << 19.0 << "19";
    QTest::newRow("7") << 7.0 << "7";
    QTest::newRow("5.5") << 5.5 << "5.5";
    QTest::newRow("7.25") << 7.25 << "7.25";
    QTest::newRow("0") << 0.0 << "0";
    // Negative zero compares equal to 0 but would print as "-0" without special care.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("100") << 100.0 << "100";
    // Only zeros after the decimal point may be dropped. Stripping them from "10" or "100" would
    // turn both into 1.
    QTest::newRow("10") << 10.0 << "10";
    QTest::newRow("2.10") << 2.1 << "2.1";
}

void VatBreakdownTest::rateText()
{
    QFETCH(double, rate);
    QFETCH(QString, text);
    // The namespace has to be written out: inside the class the plain name means the test slot,
    // which hides the function.
    QCOMPARE(tax::rateText(rate), text);
}

QTEST_GUILESS_MAIN(VatBreakdownTest)
#include "test_vat_breakdown.moc"
