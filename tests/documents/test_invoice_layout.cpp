// The invoice page: every item the layout places, from the window's texts.
#include "DescriptionFit.h"
#include "DocumentOutput.h"
#include "DocumentTestSupport.h"
#include "InvoiceAmounts.h"
#include "NumberPattern.h"
#include "NumberReading.h"
#include "PdfWords.h"

#include <QtTest>

using namespace documents;
using namespace support;

namespace {

using Kind = PageItem::Kind;

// What one PageItem must look like. The helpers below and the literal entries fill it by position,
// so a change in the order of the fields changes the meaning of each of them.
struct Expected {
    Kind kind;
    QString text;
    int left, top, width, height;
    double size = 10;
    bool bold = false;
    bool underline = false;
    quint32 color = Colors::Black; // text colour of a text, fill colour of a box
    TextAlign alignment = TextAlign::LeftTop;
};

// A text placed at a point has no extent of its own, so width and height are expected to be 0.
// Tests that need its real size use inkRect instead.
Expected text(const QString &t, int x, int y, double size = 10, bool bold = false, bool underline = false,
              quint32 color = Colors::Black)
{
    return {Kind::Text, t, x, y, 0, 0, size, bold, underline, color};
}

// The style is fixed at 10 points, plain and black. Only the alignment differs between columns:
// texts to the left, amounts to the right.
Expected cell(const QString &t, int l, int top, int w, int h, TextAlign alignment)
{
    return {Kind::TextInBox, t, l, top, w, h, 10, false, false, Colors::Black, alignment};
}

// Takes the right and bottom edges and stores a width and a height, as PageItem does: 7500, 500,
// 11800, 800 becomes 4300 x 300 at (7500, 500).
Expected box(int l, int t, int r, int b, quint32 fill)
{
    return {Kind::Box, QString(), l, t, r - l, b - t, 10, false, false, fill};
}

QString describe(const PageItem &item)
{
    return QStringLiteral("kind %1 \"%2\" at (%3, %4) size %5x%6")
        .arg(int(item.kind))
        .arg(item.text)
        .arg(item.left)
        .arg(item.top)
        .arg(item.width)
        .arg(item.height);
}

// The caller owns the returned document and must put it in a unique_ptr. Pass a state to look at
// it afterwards; otherwise a local one is used and dropped.
PrintDocument *generate(const InvoiceData &data, DocumentState *state = nullptr)
{
    auto *document = new PrintDocument;
    DocumentState local;
    subGenerateInvoice(*document, data, state ? *state : local);
    return document;
}

// The amounts printed on a page: right-aligned cells, in drawing order.
QStringList amountCells(const Page &page, int left)
{
    // The left edge alone tells the columns apart: 6500 is the quantity, 8600 the price, 10000 the
    // extension and 9500 the total. An amount that was left out gives a shorter list, not an empty
    // entry.
    QStringList texts;
    for (const PageItem &item : page.items)
        if (item.kind == Kind::TextInBox && item.left == left)
            texts.append(item.text);
    return texts;
}

// Looks only on the last page, the one that carries the total box. If the cell is missing the
// result is NaN, which equals none of the expected sums, so the comparison fails.
double printedTotal(const PrintDocument &document)
{
    for (const PageItem &item : document.pages().last().items)
        if (item.kind == Kind::TextInBox && item.left == 9500 && item.top == 14800)
            return readNumber(item.text);
    return qQNaN();
}

} // namespace

// The tests inspect the items of a generated document in memory. Only
// longDescriptionsShrinkThenWrap also writes a PDF and reads it back. Positions are in twips from
// the top left corner of the page.
class InvoiceLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void everyItemInDrawingOrder();
    void pageWithoutLines_data();
    void pageWithoutLines();
    void rowsAfterTheLastLineRowAreIgnored();
    void unnamedRowsInsideTheRange_data();
    void unnamedRowsInsideTheRange();
    void numberPatterns_data();
    void numberPatterns();
    void readingRule_data();
    void readingRule();
    void totalIsTheSumOfThePrintedExtensions_data();
    void totalIsTheSumOfThePrintedExtensions();
    void twentySixLinesFillTheBox();
    void longInvoicesContinueOnMorePages_data();
    void longInvoicesContinueOnMorePages();
    void longDescriptionsShrinkThenWrap_data();
    void longDescriptionsShrinkThenWrap();
    void titlesPrintAsGiven_data();
    void titlesPrintAsGiven();
    void emptyLogoDrawsNothing();
    void generatingTwiceGivesTheSameDocument();
};

void InvoiceLayoutTest::everyItemInDrawingOrder()
{
    InvoiceData data = sampleInvoice({{"WR-1001", "Adjustable wrench", "ea", "4", "18.95"}});
    // At the 96 pixels per inch of an image without a stated resolution, 120 x 80 pixels give the
    // 1800 x 1200 twips expected for the first item.
    data.p1 = sampleLogo(120, 80);
    DocumentState state;
    std::unique_ptr<PrintDocument> document(generate(data, &state));
    QVERIFY(state.InvoiceGenerated);
    QVERIFY(document->isFinished());
    QCOMPARE(document->pageCount(), 1);
    QCOMPARE(document->FontName(), QString("Curr"));
    QCOMPARE(document->pageWidth(), 12240);
    QCOMPARE(document->pageHeight(), 15840);
    QCOMPARE(document->MarginLeft(), 50);
    QCOMPARE(document->MarginTop(), 50);
    QCOMPARE(document->MarginBottom(), 500);

    const auto L = TextAlign::LeftMiddle, R = TextAlign::RightMiddle;
    // The order is part of the expectation, since later items cover earlier ones. The black band
    // from 5150 to 5750 comes before the white line box that starts at 5400, so only its upper 250
    // twips stay visible behind the white headings. The first message stands at 5500 + 1 * 300 +
    // 400 = 6200.
    const QList<Expected> expected = {
        {Kind::Image, QString(), 400, 500, 1800, 1200},
        text("Varnello Tools Ltd.", 2600, 500, 12, true),
        text("Sales Department", 2600, 750, 12, true),
        text("45 Industrial Way", 2600, 1000),
        text("Unit 7", 2600, 1200),
        text("Springfield, IL 62704", 2600, 1400),
        box(7500, 500, 11800, 800, Colors::Yellow),
        text("Invoice No", 8000, 550, 10, false, true),
        text("Date", 9500, 550, 10, false, true),
        text("Cust No", 10900, 550, 10, false, true),
        box(7500, 800, 11800, 1300, Colors::White),
        text("10452", 8000, 800),
        text("03-14-2024", 9500, 800),
        {Kind::TextInBox, "INVOICE", 7700, 1400, 4100, 500, 20, true, false, Colors::Black, TextAlign::LeftTop},
        text("Harbor Supply Co.", 7500, 2700, 8),
        text("Receiving Dock", 7500, 2900, 8),
        text("1200 Wharf Road", 7500, 3100, 8),
        text("Building 4", 7500, 3300, 8),
        text("Portland, OR 97209", 7500, 3500, 8),
        text("Harbor Supply Co.", 700, 2700),
        text("Accounts Payable", 700, 2900),
        text("PO Box 4410", 700, 3100),
        text("Suite 200", 700, 3300),
        text("Portland, OR 97208", 700, 3500),
        box(500, 4300, 11800, 4650, Colors::Yellow),
        text("PO Number", 700, 4400, 10, false, true),
        text("Request By", 3000, 4400, 10, false, true),
        text("Sales Person", 6000, 4400, 10, false, true),
        text("Payment Terms", 9700, 4400, 10, false, true),
        box(500, 4650, 11800, 4950, Colors::White),
        text("PO-88213", 700, 4650),
        text("Maria Lopez", 3000, 4650),
        text("Tom Becker", 6000, 4650),
        text("Net 30", 9700, 4650),
        box(500, 5150, 11800, 5750, Colors::Black),
        text("Item Key", 1000, 5150, 10, false, true, Colors::White),
        text("Description", 3000, 5150, 10, false, true, Colors::White),
        text("Quantity", 6500, 5150, 10, false, true, Colors::White),
        text("Unit", 8000, 5150, 10, false, true, Colors::White),
        text("Unit Price", 8950, 5150, 10, false, true, Colors::White),
        text("Extension", 10450, 5150, 10, false, true, Colors::White),
        box(500, 5400, 11800, 13600, Colors::White),
        cell("WR-1001", 1000, 5800, 1000, 300, L),
        cell("Adjustable wrench", 3000, 5800, 3000, 300, L),
        cell("4.", 6500, 5800, 800, 300, R),
        cell("ea", 8000, 5800, 800, 300, L),
        cell("18.95", 8600, 5800, 1500, 300, R),
        cell("75.80", 10000, 5800, 1500, 300, R),
        text("Thank you for your business!", 1000, 6200, 10, true),
        text("Payment due within 30 days.", 1000, 6500, 10, true),
        text("Questions? Call 555-0100.", 1000, 6800, 10, true),
        box(7500, 14500, 11800, 14800, Colors::Yellow),
        text("Invoice No", 8500, 14550, 10, false, true),
        text("Total Due", 10100, 14550, 10, false, true),
        box(7500, 14800, 11800, 15100, Colors::White),
        cell("75.80", 9500, 14800, 1500, 250, R),
        text("10452", 8500, 14800),
    };

    const QList<PageItem> &items = document->page(0).items;
    // Runs to the shorter of the two lists, so a missing or extra item is reported where the lists
    // first differ. The sizes are compared only after that, which catches a difference at the end.
    for (qsizetype i = 0; i < qMin(items.size(), expected.size()); ++i) {
        const PageItem &item = items[i];
        const Expected &e = expected[i];
        const QByteArray where = QStringLiteral("item %1: %2").arg(i).arg(describe(item)).toUtf8();
        QVERIFY2(item.kind == e.kind && item.text == e.text && item.left == e.left && item.top == e.top
                     && item.width == e.width && item.height == e.height,
                 where);
        // Each kind is checked for what it uses: boxes for line and fill colour, texts for their
        // style, boxed texts for alignment as well. An image is compared by kind and place only.
        if (item.kind == Kind::Box) {
            QVERIFY2(item.lineColor == Colors::Black && item.fillColor == e.color, where);
        } else if (item.kind != Kind::Image) {
            QVERIFY2(item.style.fontName == "Curr" && item.style.fontSize == e.size && item.style.bold == e.bold
                         && item.style.underline == e.underline && item.style.textColor == e.color,
                     where);
            if (item.kind == Kind::TextInBox)
                QVERIFY2(item.alignment == e.alignment, where);
        }
    }
    QCOMPARE(items.size(), expected.size());
    // PrintY ends at the top of the total box's value row, where the last item was placed.
    QCOMPARE(state.PrintY, qint16(14800));
}

void InvoiceLayoutTest::pageWithoutLines_data()
{
    QTest::addColumn<QList<InvoiceLineRow>>("rows");
    QTest::newRow("empty grid") << QList<InvoiceLineRow>{};
    // A row counts as an invoice line only through its key or description. A unit, a quantity and
    // a price are not enough, so these two rows must give the same page as an empty grid.
    QTest::newRow("only amounts and units")
        << QList<InvoiceLineRow>{{"", "", "ea", "3", "9.50"}, {"", "", "", "1", "2"}};
}

void InvoiceLayoutTest::pageWithoutLines()
{
    QFETCH(QList<InvoiceLineRow>, rows);
    InvoiceData data = sampleInvoice();
    data.grdLines = rows;
    // The result counts rows from 1, so 0 says that there is no line at all.
    QCOMPARE(lastLineRow(rows), 0);
    std::unique_ptr<PrintDocument> document(generate(data));
    QCOMPARE(document->pageCount(), 1);
    const Page &page = document->page(0);

    // The line box is drawn, and nothing stands in it.
    QCOMPARE(
        std::count_if(page.items.begin(), page.items.end(),
                      [](const PageItem &i) { return i.kind == Kind::Box && i.top == 5400 && i.bottom() == 13600; }),
        1);
    // Only boxed texts are looked for, because the cells of a line are all of that kind. The
    // headings and messages are plain texts and may stand in this range.
    for (const PageItem &item : page.items)
        QVERIFY2(!(item.kind == Kind::TextInBox && item.top >= 5400 && item.top < 13600), qPrintable(describe(item)));

    // The messages start at 5500 + 300 * lines + 400, which is 5900 without lines, and follow each
    // other at a distance of 300.
    QCOMPARE(itemsWithText(page, "Thank you for your business!").value(0).top, 5900);
    QCOMPARE(itemsWithText(page, "Payment due within 30 days.").value(0).top, 6200);
    QCOMPARE(itemsWithText(page, "Questions? Call 555-0100.").value(0).top, 6500);
    // The total cell is printed even for nothing. The pattern ######.00 demands no digit before
    // the point, so zero reads .00 and not 0.00.
    QCOMPARE(amountCells(page, 9500), QStringList{".00"});
}

void InvoiceLayoutTest::rowsAfterTheLastLineRowAreIgnored()
{
    InvoiceData data = sampleInvoice();
    // The second row has no key, but its description makes it a line. The third would add 7 * 100
    // = 700.00 if it were counted, so both the missing text and the total of 2 * 10 + 1 * 5 = 25
    // show that it is ignored.
    data.grdLines = {{"A1", "First", "ea", "2", "10"},
                     {"", "Second", "box", "1", "5"},
                     {"", "", "kg", "7", "100"}, // only amounts: after the last line row
                     {"", "", "", "", ""}};
    QCOMPARE(lastLineRow(data.grdLines), 2);
    std::unique_ptr<PrintDocument> document(generate(data));
    const Page &page = document->page(0);

    QCOMPARE(amountCells(page, 6500), (QStringList{"2.", "1."}));
    QVERIFY(itemsWithText(page, "kg").isEmpty());
    QVERIFY(itemsWithText(page, "700.00").isEmpty());
    QCOMPARE(printedTotal(*document), 25.0);
    // The messages follow the second line.
    QCOMPARE(itemsWithText(page, "Thank you for your business!").value(0).top, 5500 + 2 * 300 + 400);
}

// Rows without key and description that stand before the last line row are still printed. In them
// the exact text 0 hides an amount: a quantity of 0 hides its own cell, a price of 0 hides the
// price and the extension. The rule goes by the text and not by the value.
void InvoiceLayoutTest::unnamedRowsInsideTheRange_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("quantityCell"); // empty: not printed
    QTest::addColumn<QStringList>("priceCells");   // price and extension, or none
    QTest::addColumn<double>("total");             // the named last row adds 10

    QTest::newRow("both amounts") << "2"
                                  << "3"
                                  << "" << QStringList{"2."} << QStringList{"3.00", "6.00"} << 16.0;
    QTest::newRow("quantity text 0") << "0"
                                     << "3"
                                     << "" << QStringList{} << QStringList{"3.00", ".00"} << 10.0;
    QTest::newRow("price text 0") << "2"
                                  << "0"
                                  << "" << QStringList{"2."} << QStringList{} << 10.0;
    // The value is zero too, but the text is not "0", so the cell is printed. The pattern ###.##
    // shows a zero as a lone point.
    QTest::newRow("quantity 0.0 is not the text 0") << "0.0"
                                                    << "3"
                                                    << "" << QStringList{"."} << QStringList{"3.00", ".00"} << 10.0;
    QTest::newRow("price 0.00 is not the text 0") << "2"
                                                  << "0.00"
                                                  << "" << QStringList{"2."} << QStringList{".00", ".00"} << 10.0;
    // An empty text is not the text 0 either, so these cells are printed with their zero patterns.
    QTest::newRow("empty amounts") << ""
                                   << ""
                                   << "" << QStringList{"."} << QStringList{".00", ".00"} << 10.0;
    // With a key the row is a real line, and even the text 0 is printed in every column.
    QTest::newRow("named row, quantity 0") << "0"
                                           << "0"
                                           << "K9" << QStringList{"."} << QStringList{".00", ".00"} << 10.0;
}

void InvoiceLayoutTest::unnamedRowsInsideTheRange()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, key);
    QFETCH(QStringList, quantityCell);
    QFETCH(QStringList, priceCells);
    QFETCH(double, total);

    InvoiceData data = sampleInvoice();
    // The second row has a key and a description and so keeps the first one inside the range. It
    // adds 10 to the total and one entry to each column.
    data.grdLines = {{key, "", "pcs", quantity, price}, {"Z1", "Last", "", "1", "10"}};
    std::unique_ptr<PrintDocument> document(generate(data));
    const Page &page = document->page(0);

    // The row takes the first line place; its unit always prints.
    const auto unit = itemsWithText(page, "pcs");
    QCOMPARE(unit.size(), 1);
    QCOMPARE(unit[0].top, 5800);
    QStringList quantities = amountCells(page, 6500);
    QStringList prices = amountCells(page, 8600);
    QStringList extensions = amountCells(page, 10000);
    // The last entry of each column belongs to the row Z1. Taking it off leaves what the row under
    // test printed, which may be nothing.
    QCOMPARE(quantities.takeLast(), QString("1."));
    QCOMPARE(prices.takeLast(), QString("10.00"));
    QCOMPARE(extensions.takeLast(), QString("10.00"));
    QCOMPARE(quantities, quantityCell);
    // Prices come first and extensions after them, in the order in which priceCells lists them.
    QCOMPARE(prices + extensions, priceCells);
    QCOMPARE(printedTotal(*document), total);
}

void InvoiceLayoutTest::numberPatterns_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantityText"); // "###.##", "##0.###" for a third place
    QTest::addColumn<QString>("priceText");    // "######.00", "#####0.00##" for a third or fourth place
    QTest::addColumn<QString>("extensionText");

    QTest::newRow("2.5 x 1") << "2.5"
                             << "1"
                             << "2.5"
                             << "1.00"
                             << "2.50";
    QTest::newRow("3 x 0.5") << "3"
                             << "0.5"
                             << "3."
                             << ".50"
                             << "1.50";
    QTest::newRow("0.5 x 0") << "0.5"
                             << "0"
                             << ".5"
                             << ".00"
                             << ".00";
    QTest::newRow("0 x 2") << "0"
                           << "2"
                           << "."
                           << "2.00"
                           << ".00";
    // The quantity is rounded at its third place and the price at its fourth, and both halves go
    // up: 1.0005 to 1.001 and 2.67505 to 2.6751.
    QTest::newRow("half rounds away from zero") << "1.0005"
                                                << "2.67505"
                                                << "1.001"
                                                << "2.6751"
                                                << "2.68";
    // The product -0.125 becomes -.13 and not -.12, since a half moves away from zero for negative
    // amounts as well.
    QTest::newRow("negative half") << "-1"
                                   << "0.125"
                                   << "-1."
                                   << "0.125"
                                   << "-.13";
    QTest::newRow("a quantity of three places") << "0.333"
                                                << "3"
                                                << "0.333"
                                                << "3.00"
                                                << "1.00";
    // The product is 401.08905. A price cut to two places would give 1234.5 * 0.32 = 395.04
    // instead.
    QTest::newRow("a price of four places") << "1234.5"
                                            << "0.3249"
                                            << "1234.5"
                                            << "0.3249"
                                            << "401.09";
    QTest::newRow("a price below a cent") << "2000"
                                          << "0.0125"
                                          << "2000."
                                          << "0.0125"
                                          << "25.00";
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00. The expected 1.01 is what the decimal digits give.
    QTest::newRow("extension rounded on its decimal value") << "1"
                                                            << "1.005"
                                                            << "1."
                                                            << "1.005"
                                                            << "1.01";
    QTest::newRow("more places than kept are rounded") << "0.33333"
                                                       << "1.23456"
                                                       << "0.333"
                                                       << "1.2346"
                                                       << ".41";
    // The number signs in the pattern do not limit the integer digits: 1234 * 9999999.5 =
    // 12339999383 is printed in full, though it is longer than the pattern.
    QTest::newRow("all integer digits") << "1234"
                                        << "9999999.5"
                                        << "1234."
                                        << "9999999.50"
                                        << "12339999383.00";
    QTest::newRow("no thousands separators") << "1"
                                             << "1234567"
                                             << "1."
                                             << "1234567.00"
                                             << "1234567.00";
    // Reading stops at the first character that can't belong to the number. A comma counts only
    // before three digits, so 3,50 is read as 3 and the line comes to 12 * 3 = 36.00.
    QTest::newRow("text after the number") << "12kg"
                                           << "3,50"
                                           << "12."
                                           << "3.00"
                                           << "36.00";
}

void InvoiceLayoutTest::numberPatterns()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, quantityText);
    QFETCH(QString, priceText);
    QFETCH(QString, extensionText);

    std::unique_ptr<PrintDocument> document(generate(sampleInvoice({{"K", "Thing", "ea", quantity, price}})));
    const Page &page = document->page(0);
    QCOMPARE(amountCells(page, 6500), QStringList{quantityText});
    QCOMPARE(amountCells(page, 8600), QStringList{priceText});
    QCOMPARE(amountCells(page, 10000), QStringList{extensionText});
    // There is only one line, so the total must show the same text as its extension.
    QCOMPARE(amountCells(page, 9500), QStringList{extensionText});
}

// readNumber takes the longest usable start of a text and never reports an error: what can't be
// read at all is 0. These cases fix where it stops.
void InvoiceLayoutTest::readingRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("integer") << "42" << 42.0;
    QTest::newRow("decimal") << "3.25" << 3.25;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("blanks around") << "  7.5  " << 7.5;
    // Blanks are skipped wherever they stand, so groups of digits parted by blanks are read as one
    // number.
    QTest::newRow("blanks inside") << "1 000" << 1000.0;
    QTest::newRow("digits then letters") << "12kg" << 12.0;
    // A comma is a thousands separator only when exactly three digits follow it. Two further rows
    // show it ending the number before fewer and before four digits.
    QTest::newRow("thousands comma") << "1,250.00" << 1250.0;
    QTest::newRow("thousands commas, as ###,###,###.00 shows") << "-12,345,678.90" << -12345678.9;
    QTest::newRow("comma before fewer digits ends it") << "1,2,3" << 1.0;
    QTest::newRow("comma before four digits ends it") << "1,2345" << 1.0;
    // Commas group digits before the point only. After the point the comma ends the number, which
    // leaves 1.250.
    QTest::newRow("comma in the fraction ends it") << "1.250,5" << 1.25;
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("minus") << "-2.5" << -2.5;
    QTest::newRow("plus") << "+4" << 4.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("second sign ends it") << "--3" << 0.0;
    QTest::newRow("sign after digits ends it") << "5-3" << 5.0;
    // There is no exponent form, so 1e3 is 1 and not 1000.
    QTest::newRow("letter e ends it") << "1e3" << 1.0;
    QTest::newRow("currency sign first") << "$5" << 0.0;
}

void InvoiceLayoutTest::readingRule()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a tiny relative difference. Where 0 is expected this leaves no room,
    // and the result must be exactly 0.
    QCOMPARE(readNumber(text), value);
}

// Each extension is rounded to cents first and the total adds the rounded values, so that the
// printed column adds up. In the first row 0.7 * 19.95 = 13.965 gives 13.97, and the others give
// 1.50, .04 and 49.98. Together that is 65.49, while the unrounded products add up to 65.47.
void InvoiceLayoutTest::totalIsTheSumOfThePrintedExtensions_data()
{
    QTest::addColumn<QList<InvoiceLineRow>>("rows");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QString>("total");

    // Products whose doubles lie just below the half cent a person computes.
    QTest::newRow("halves below their doubles") << QList<InvoiceLineRow>{{"A", "Oil", "l", "0.7", "19.95"},
                                                                         {"B", "Wire", "m", "1.3", "1.15"},
                                                                         {"C", "Washer", "ea", "0.1", "0.35"},
                                                                         {"D", "Paint", "l", "2.5", "19.99"}}
                                                << QStringList{"13.97", "1.50", ".04", "49.98"} << "65.49";
    // Each 0.005 is printed as .01, so the total is .03. Adding before rounding would give 0.015
    // and print .02.
    QTest::newRow("half cents that add up to more") << QList<InvoiceLineRow>{{"A", "Rivet", "ea", "1", "0.005"},
                                                                             {"B", "Rivet", "ea", "1", "0.005"},
                                                                             {"C", "Rivet", "ea", "1", "0.005"}}
                                                    << QStringList{".01", ".01", ".01"} << ".03";
    // The opposite case: 1.004 is printed as 1.00 twice, while the exact sum of 2.008 would print
    // 2.01.
    QTest::newRow("fractions of a cent that add up to one")
        << QList<InvoiceLineRow>{{"A", "Nail", "ea", "1", "1.004"}, {"B", "Nail", "ea", "1", "1.004"}}
        << QStringList{"1.00", "1.00"} << "2.00";
    // The returned line must round to the exact opposite of the sold one, 13.97 and -13.97, or a
    // cent would be left over in the total.
    QTest::newRow("a credit line") << QList<InvoiceLineRow>{{"A", "Oil", "l", "0.7", "19.95"},
                                                            {"R", "Return", "l", "-0.7", "19.95"},
                                                            {"B", "Wire", "m", "1.3", "1.15"}}
                                   << QStringList{"13.97", "-13.97", "1.50"} << "1.50";
    // Thirty lines need two pages, so this also checks that the total covers the lines of the page
    // before. Adding the double 0.1 again and again also drifts away from 3, which must not show.
    QTest::newRow("many dimes") << QList<InvoiceLineRow>(30, {"T", "Tag", "ea", "1", "0.1"}) << QStringList(30, ".10")
                                << "3.00";
}

void InvoiceLayoutTest::totalIsTheSumOfThePrintedExtensions()
{
    QFETCH(QList<InvoiceLineRow>, rows);
    QFETCH(QStringList, extensions);
    QFETCH(QString, total);

    const InvoiceData data = sampleInvoice(rows);
    std::unique_ptr<PrintDocument> document(generate(data));
    QStringList printed;
    double sum = 0;
    // The extensions are collected from all pages, while the total is looked up only on the last.
    for (const Page &page : document->pages()) {
        printed += amountCells(page, 10000);
        for (const PageItem &item : page.items)
            if (item.kind == Kind::TextInBox && item.left == 10000)
                sum += readNumber(item.text);
    }
    QCOMPARE(printed, extensions);
    QCOMPARE(amountCells(document->pages().last(), 9500), QStringList{total});
    // The sum of the printed values is formatted before it is compared, so the small binary errors
    // of adding doubles don't count.
    QCOMPARE(QString::fromStdString(records::formatWithPattern(sum, "######.00")), total);

    // The same amounts for whoever sums invoices later.
    QCOMPARE(invoiceTotal(data), readNumber(total));
    // Each row in these cases has a key, so every one is printed and row i belongs to extension i.
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(lineExtension(rows[i]), readNumber(extensions[i]));
}

void InvoiceLayoutTest::twentySixLinesFillTheBox()
{
    std::unique_ptr<PrintDocument> document(generate(sampleInvoice(numberedLines(26))));
    QCOMPARE(document->pageCount(), 1);
    const Page &page = document->page(0);
    const auto first = itemsWithText(page, "K1");
    const auto last = itemsWithText(page, "K26");
    QCOMPARE(first.size(), 1);
    QCOMPARE(first[0].top, 5800);
    QCOMPARE(last.size(), 1);
    // The 26th row starts at 5800 + 25 * 300 = 13300 and ends at 13600, exactly on the lower edge
    // of the line box.
    QCOMPARE(last[0].top, 13300);
    QCOMPARE(last[0].bottom(), 13600);
    // 5500 + 26 * 300 + 400 = 13700. The third message follows at 14300 and still has to end above
    // the total box at 14500.
    QCOMPARE(itemsWithText(page, "Thank you for your business!").value(0).top, 13700);
    QCOMPARE(itemsWithText(page, "Questions? Call 555-0100.").value(0).top, 14300);
    // Line n comes to 1.25 * n, so the total is 1.25 times the sum of 1 to 26, which is 438.75.
    QCOMPARE(printedTotal(*document), 1.25 * 26 * 27 / 2);
    // An invoice that fits on one page carries no page number.
    QVERIFY(itemsWithText(page, "Page 1 of 1").isEmpty());
}

void InvoiceLayoutTest::longInvoicesContinueOnMorePages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    // 27 is the smallest count that needs a second page. 52 fills two pages exactly and must not
    // open an empty third. 60 leaves 8 lines for page three.
    QTest::newRow("27 lines") << 27 << 2;
    QTest::newRow("52 lines") << 52 << 2;
    QTest::newRow("60 lines") << 60 << 3;
}

void InvoiceLayoutTest::longInvoicesContinueOnMorePages()
{
    QFETCH(int, lines);
    QFETCH(int, pages);
    InvoiceData data = sampleInvoice(numberedLines(lines));
    std::unique_ptr<PrintDocument> document(generate(data));
    QCOMPARE(document->pageCount(), pages);

    // Every line's texts appear exactly once, inside a line box, in order.
    for (int i = 1; i <= lines; ++i) {
        int found = 0;
        for (int p = 0; p < pages; ++p) {
            const auto keys = itemsWithText(document->page(p), QStringLiteral("K%1").arg(i));
            const auto descriptions = itemsWithText(document->page(p), QStringLiteral("Item %1").arg(i));
            QCOMPARE(keys.size(), descriptions.size());
            for (const PageItem &key : keys) {
                QCOMPARE(p, (i - 1) / LinesPerPage);
                QCOMPARE(key.top, 5500 + 300 * ((i - 1) % LinesPerPage + 1));
                QVERIFY(key.bottom() <= 13600);
            }
            found += int(keys.size());
        }
        QVERIFY2(found == 1, qPrintable(QStringLiteral("line %1 printed %2 times").arg(i).arg(found)));
    }
    QCOMPARE(printedTotal(*document), 1.25 * lines * (lines + 1) / 2);

    for (int p = 0; p < pages; ++p) {
        const Page &page = document->page(p);
        const bool lastPage = p == pages - 1;
        // Each page is the whole form with its heading band and a page number.
        QCOMPARE(itemsWithText(page, "INVOICE").size(), 1);
        QCOMPARE(itemsWithText(page, "Item Key").size(), 1);
        QCOMPARE(itemsWithText(page, QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)).size(), 1);
        // The messages and the total box only after the last line.
        QCOMPARE(itemsWithText(page, "Thank you for your business!").size(), lastPage ? 1 : 0);
        QCOMPARE(itemsWithText(page, "Total Due").size(), lastPage ? 1 : 0);

        // No two texts touch, nothing reaches into the total box, and every
        // item stays inside the margins.
        const QRectF totalBox(7500, 14500, 4300, 600);
        // Holds the areas of the texts already seen on this page. Each new text is compared with
        // all of them, which covers every pair once. It starts empty for each page, since texts on
        // different pages can't touch.
        QList<QRectF> inks;
        for (const PageItem &item : page.items) {
            QVERIFY2(item.left >= document->MarginLeft() && item.top >= document->MarginTop()
                         && item.right() <= document->pageWidth()
                         && item.bottom() <= document->pageHeight() - document->MarginBottom(),
                     qPrintable(describe(item)));
            if (!isText(item))
                continue;
            // A text placed at a point has no height in its item, so the check of item.bottom()
            // above says little about it. The ink rectangle gives the area it really covers.
            const QRectF ink = inkRect(item);
            QVERIFY2(ink.bottom() <= document->pageHeight() - document->MarginBottom(), qPrintable(describe(item)));
            // Texts that start at 14500 or lower are left out, since the total box's own texts
            // stand there.
            if (item.top < 14500)
                QVERIFY2(!ink.intersects(totalBox), qPrintable(describe(item)));
            for (const QRectF &other : std::as_const(inks))
                QVERIFY2(!ink.intersects(other), qPrintable(describe(item)));
            inks.append(ink);
        }
    }
}

// The cell is 3000 twips wide and a character takes 120 at 10 points, so 25 fit. The 23 characters
// of the first row need 2760. The 27 of the second need 3240, but only 2592 at 8 points. Fifty
// need 4800 even at 8 points and must be wrapped.
void InvoiceLayoutTest::longDescriptionsShrinkThenWrap_data()
{
    // The description field holds 50 characters.
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("shrinks");
    QTest::addColumn<bool>("wraps");
    QTest::newRow("fits at 10 points") << QString("Hex bolts M8 x 40, zinc") << false << false;
    QTest::newRow("fits when shrunk") << QString("Hex bolts M8 x 40, zinc box") << true << false;
    QTest::newRow("50 characters of words")
        << QString("Stainless steel hex bolts M8 x 40 mm, box of 100 p") << true << true;
    // There is no blank to break at, so the text has to be split inside the word.
    QTest::newRow("50 of the widest letter") << QString(50, QChar('W')) << true << true;
}

void InvoiceLayoutTest::longDescriptionsShrinkThenWrap()
{
    QFETCH(QString, description);
    QFETCH(bool, shrinks);
    QFETCH(bool, wraps);
    QCOMPARE(description.size() <= 50, true);
    QList<InvoiceLineRow> lines = numberedLines(3);
    // The middle line gets the long text, so there is a row on each side that its pieces could run
    // into.
    lines[1].description = description;
    std::unique_ptr<PrintDocument> document(generate(sampleInvoice(lines)));
    QCOMPARE(document->pageCount(), 1);
    const Page &page = document->page(0);

    // The description's pieces: inside its cell, never below 8 points nor
    // squeezed, together the whole text, and all within the second row.
    const int rowTop = 6100;
    // The top of the third row marks the end of the second, however many pieces the description
    // takes.
    const int nextRowTop = itemsWithText(page, "K3").value(0).top;
    QList<PageItem> pieces;
    for (const PageItem &item : page.items)
        if (item.kind == PageItem::Kind::TextInBox && item.left == 3000 && item.top >= rowTop && item.top < nextRowTop)
            pieces.append(item);
    QVERIFY(!pieces.isEmpty());
    QCOMPARE(pieces.size() > 1, wraps);
    QCOMPARE(pieces[0].style.fontSize < 10, shrinks);
    QString joined;
    for (const PageItem &piece : std::as_const(pieces)) {
        QVERIFY2(piece.style.fontSize >= SmallestReadableSize, qPrintable(describe(piece)));
        // Measures the text at its natural width in the piece's own font, so a piece that fits
        // only when squeezed fails here.
        QVERIFY2(QFontMetricsF(pageFont(piece.style)).horizontalAdvance(piece.text) <= piece.width,
                 qPrintable(describe(piece)));
        const QRectF ink = inkRect(piece);
        QVERIFY2(ink.left() >= 3000 && ink.right() <= 6000, qPrintable(describe(piece)));
        QVERIFY2(ink.top() >= rowTop && ink.bottom() <= nextRowTop, qPrintable(describe(piece)));
        joined += piece.text;
    }
    // The blank at which a line was broken may be missing from the pieces, so both sides are
    // compared without blanks.
    QCOMPARE(joined.remove(' '), QString(description).remove(' '));
    // The row grows by the further lines; the next one follows below them.
    QCOMPARE(nextRowTop, pieces.last().top + 300);
    // No two texts of the page touch.
    QList<QRectF> inks;
    // The same check of every pair as in longInvoicesContinueOnMorePages, here for a page with a
    // row that has grown.
    for (const PageItem &item : page.items) {
        if (!isText(item))
            continue;
        const QRectF ink = inkRect(item);
        for (const QRectF &other : std::as_const(inks))
            QVERIFY2(!ink.intersects(other), qPrintable(describe(item)));
        inks.append(ink);
    }

    // In the written PDF the description's words stand in its column, at a
    // readable height, between the rows around it.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("invoice.pdf");
    QString error;
    QVERIFY2(ConvertToPdf(*document, pdf, &error), qPrintable(error));
    const QList<Word> words = readWords(pdf);
    QString read;
    const double point = 20; // twips
    // Picks the words that start in the description column and lie wholly within the second row.
    // The slack of one twip at the column's edges allows for rounding in the PDF coordinates.
    for (const Word &word : words) {
        if (word.box.left() * point < 3000 - 1 || word.box.left() * point > 6000)
            continue;
        if (word.box.top() * point < rowTop || word.box.bottom() * point > nextRowTop)
            continue;
        QVERIFY2(word.box.right() * point <= 6000 + 1, qPrintable(word.text));
        QVERIFY2(word.box.height() >= SmallestReadableSize,
                 qPrintable(word.text)); // a word box is at least its size high
        read += word.text;
    }
    // A word that was lost, pushed out of the row or printed in another order would make the
    // joined text differ.
    QCOMPARE(read, QString(description).remove(' '));
}

void InvoiceLayoutTest::titlesPrintAsGiven_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<QPoint>>("places");
    // The entry at each index lists where the title of that index is printed, in drawing order.
    // The first title stands in two places, above the invoice number and again in the total box.
    // There must be an entry for every index below InvoiceTitleCount.
    const QList<QList<QPoint>> places = {{{8000, 550}, {8500, 14550}},
                                         {{9500, 550}},
                                         {{10900, 550}},
                                         {{7700, 1400}},
                                         {{700, 4400}},
                                         {{3000, 4400}},
                                         {{6000, 4400}},
                                         {{9700, 4400}},
                                         {{1000, 5150}},
                                         {{3000, 5150}},
                                         {{6500, 5150}},
                                         {{8000, 5150}},
                                         {{8950, 5150}},
                                         {{10450, 5150}},
                                         {{10100, 14550}}};
    for (int i = 0; i < InvoiceTitleCount; ++i)
        QTest::addRow("title %d", i) << i << places[i];
}

void InvoiceLayoutTest::titlesPrintAsGiven()
{
    QFETCH(int, index);
    QFETCH(QList<QPoint>, places);

    InvoiceData data = sampleInvoice();
    // Every title gets a text of its own, so a match can't come from another title. The number is
    // followed by a blank, which keeps T1 apart from T10.
    for (int i = 0; i < InvoiceTitleCount; ++i)
        data.txtTitles[size_t(i)] = QStringLiteral("T%1 own words").arg(i);
    std::unique_ptr<PrintDocument> document(generate(data));
    const auto found = itemsWithText(document->page(0), data.txtTitles[size_t(index)]);
    QCOMPARE(found.size(), places.size());
    for (qsizetype i = 0; i < places.size(); ++i)
        QCOMPARE(QPoint(found[i].left, found[i].top), places[i]);

    // An empty title prints nothing at its place; the boxes are all still drawn.
    data.txtTitles[size_t(index)].clear();
    // A second document from the same data with just this title emptied. The first one stays alive
    // for the comparisons below.
    std::unique_ptr<PrintDocument> without(generate(data));
    const Page &page = without->page(0);
    for (const QPoint &place : std::as_const(places))
        for (const PageItem &item : page.items)
            QVERIFY2(!(isText(item) && item.left == place.x() && item.top == place.y()), qPrintable(describe(item)));
    const auto boxes = [](const Page &p) {
        return std::count_if(p.items.begin(), p.items.end(), [](const PageItem &i) { return i.kind == Kind::Box; });
    };
    QCOMPARE(boxes(page), boxes(document->page(0)));
    // Exactly the title's own items are gone: no empty text item takes their place and nothing
    // else is dropped with them.
    QCOMPARE(page.items.size(), document->page(0).items.size() - places.size());
}

void InvoiceLayoutTest::emptyLogoDrawsNothing()
{
    InvoiceData data = sampleInvoice();
    data.p1 = QImage();
    std::unique_ptr<PrintDocument> document(generate(data));
    for (const PageItem &item : document->page(0).items)
        QVERIFY(item.kind != Kind::Image);
    // The seller block stays where it is without a logo.
    QCOMPARE(itemsWithText(document->page(0), "Varnello Tools Ltd.").value(0).left, 2600);
}

void InvoiceLayoutTest::generatingTwiceGivesTheSameDocument()
{
    // Thirty lines make two pages, so a page left over from an earlier run would change the
    // result.
    InvoiceData data = sampleInvoice(numberedLines(30));
    data.p1 = sampleLogo();
    PrintDocument document;
    DocumentState state;
    subGenerateInvoice(document, data, state);
    // A copy, because the next call fills the same document again.
    const QList<Page> first = document.pages();

    subGenerateInvoice(document, data, state);
    QCOMPARE(document.pages(), first);

    // Another document in between (an invoice without lines) is replaced whole.
    subGenerateInvoice(document, sampleInvoice(), state);
    // The invoice without lines needs one page, which shows that the second page of the longer one
    // is gone and not merely hidden behind new items.
    QCOMPARE(document.pageCount(), 1);
    subGenerateInvoice(document, data, state);
    QCOMPARE(document.pages(), first);
    QVERIFY(state.InvoiceGenerated);
}

// Creates the application object before the tests run, which pixmaps and font metrics need.
QTEST_MAIN(InvoiceLayoutTest)
#include "test_invoice_layout.moc"
