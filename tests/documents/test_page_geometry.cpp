// Where the invoice stands on its paper: Letter or A4 from the company's
// settings, the same layout with equal side margins on A4, whole addresses
// inside their blocks and a long legal name inside the letterhead.
#include "AddressLines.h"
#include "DocumentOutput.h"
#include "DocumentTestSupport.h"
#include "PdfWords.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace documents;
using namespace support;

// Lays out invoices and checks them on two levels: the items of the PrintDocument in its own
// units, and the PDF made from it, read back as words, as a rendered picture or through pdfinfo.
// laidOut comes first and writtenPdf takes its result; the folder passed in has to outlive every
// use of the returned path. The table rows vary paper, country codes and legal names, while the
// checks stay the same for each row. The declarations here let the invoice types be used as test
// data.
Q_DECLARE_METATYPE(documents::InvoiceData)
Q_DECLARE_METATYPE(documents::InvoiceParty)

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so the 5 mm asked for below are about 14.17 points.
constexpr double PointsPerMm = 72 / 25.4;

std::unique_ptr<PrintDocument> laidOut(const InvoiceData &data)
{
    auto document = std::make_unique<PrintDocument>();
    DocumentState state;
    subGenerateInvoice(*document, data, state);
    return document;
}

QString writtenPdf(const PrintDocument &document, const QTemporaryDir &dir, const QString &name = "invoice.pdf")
{
    // A caller that needs two PDFs in one folder has to pass two names, as the A4 comparison does
    // with letter.pdf and a4.pdf.
    const QString path = dir.filePath(name);
    QString error;
    if (!ConvertToPdf(document, path, &error))
        qFatal("%s", qPrintable(error));
    return path;
}

InvoiceData onPaper(InvoiceData data, const QString &paper)
{
    // The invoice came in by value, so the same data can be put on Letter and on A4 without one
    // call changing the other.
    data.sellerSettings.paperSize = paper;
    return data;
}

// The first and last columns of a rendered page (grey, 144 per inch) holding
// anything darker than white, in points from the page's left edge.
QPair<double, double> inkColumns(const QString &pdf, const QTemporaryDir &dir)
{
    // With -singlefile the tool adds no page number to the name, and with -gray it writes a .pgm,
    // which is why the picture is found under this stem plus ".pgm".
    const QString stem = dir.filePath("page");
    runTool("pdftoppm", {"-r", "144", "-gray", "-singlefile", "-f", "1", "-l", "1", pdf, stem});
    const QImage page(stem + ".pgm");
    if (page.isNull())
        qFatal("pdftoppm wrote no page");
    // Both start outside the page, so the first dark pixel replaces them. A blank page would keep
    // them and give a first column to the right of the last.
    int first = page.width(), last = -1;
    for (int y = 0; y < page.height(); ++y) {
        // The page is rendered in grey, one byte for each pixel, so the row can be indexed by x
        // directly.
        const uchar *row = page.constScanLine(y);
        // Values from 250 to 255 count as paper, which keeps the faintest edge smoothing out of
        // the measure.
        for (int x = 0; x < page.width(); ++x)
            if (row[x] < 250) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
    }
    // At 144 pixels per inch two pixels make one point. The added 1 takes the right edge of the
    // last dark column: columns 40 to 1149 give 20 and 575 points.
    return {first / 2.0, (last + 1) / 2.0};
}

QString pdfPageSize(const QString &pdf)
{
    // "Page size:" is ten characters long; what follows is padded with blanks, which simplified()
    // removes. Without such a line the result is empty and the caller's comparison fails.
    for (const QString &line : runTool("pdfinfo", {pdf}).split('\n'))
        if (line.startsWith("Page size:"))
            return line.mid(10).simplified();
    return {};
}

QString describe(const PageItem &item)
{
    return QStringLiteral("\"%1\" at %2,%3 %4 x %5")
        .arg(item.text)
        .arg(item.left)
        .arg(item.top)
        .arg(item.width)
        .arg(item.height);
}

// Every text's ink on the page, checked against the others: none touch.
void noTextsTouch(const Page &page)
{
    // Each text is compared with those before it, so every pair is looked at once. A failed check
    // returns from this function alone; the test is marked as failed and the caller goes on.
    QList<QPair<QRectF, PageItem>> inks;
    for (const PageItem &item : page.items) {
        if (!isText(item))
            continue;
        // The ink is compared and not the item's box: two boxes may overlap as long as their
        // printed letters stay apart.
        const QRectF ink = inkRect(item);
        for (const auto &[other, otherItem] : std::as_const(inks))
            QVERIFY2(!ink.intersects(other), qPrintable(describe(item) + " touches " + describe(otherItem)));
        inks.append({ink, item});
    }
}

// The page's words run together without blanks, to find a text whatever
// its line breaks.
QString runTogether(const QList<Word> &words)
{
    // The words are joined in the order of the list, so a text is found only if its words follow
    // one another there.
    QString text;
    for (const Word &word : words)
        text += word.text;
    return text;
}

QString withoutBlanks(QString text) { return text.remove(' '); }

} // namespace

// Qt Test runs each slot once for every row of the slot with the same name ending in _data, so the
// two names have to be changed together.
class PageGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void paperFollowsTheCompany_data();
    void paperFollowsTheCompany();
    void a4KeepsTheLayoutWithEqualSideMargins_data();
    void a4KeepsTheLayoutWithEqualSideMargins();
    void fullAddressesStayInsideTheirBlocks_data();
    void fullAddressesStayInsideTheirBlocks();
    void legalNameFitsTheLetterhead_data();
    void legalNameFitsTheLetterhead();
};

void PageGeometryTest::paperFollowsTheCompany_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("pdfinfo");
    // The layout counts 20 units to the point: 12240 / 20 = 612 and 15840 / 20 = 792 for Letter,
    // 11900 / 20 = 595 and 16840 / 20 = 842 for A4.
    QTest::newRow("no setting: Letter") << "" << 12240 << 15840 << "612 x 792 pts (letter)";
    QTest::newRow("Letter") << "Letter" << 12240 << 15840 << "612 x 792 pts (letter)";
    QTest::newRow("A4") << "A4" << 11900 << 16840 << "595 x 842 pts (A4)";
    // A leading blank and a small letter still have to select A4 and not fall back to Letter.
    QTest::newRow("a4 as typed") << " a4" << 11900 << 16840 << "595 x 842 pts (A4)";
}

void PageGeometryTest::paperFollowsTheCompany()
{
    QFETCH(QString, paper);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, pdfinfo);
    const auto document = laidOut(onPaper(germanInvoice(numberedLines(3)), paper));
    // The layout's size and the PDF's size are checked apart, so a failure tells whether the
    // layout or the writing of the file is wrong.
    QCOMPARE(document->pageWidth(), width);
    QCOMPARE(document->pageHeight(), height);
    QTemporaryDir dir;
    QCOMPARE(pdfPageSize(writtenPdf(*document, dir)), pdfinfo);
}

void PageGeometryTest::a4KeepsTheLayoutWithEqualSideMargins_data()
{
    QTest::addColumn<InvoiceData>("data");
    QTest::newRow("German invoice with tax data and a logo") << germanInvoice(numberedLines(5));
    // The lambda is called on the spot, so the row holds a finished invoice with the logo already
    // set.
    QTest::newRow("two pages, without tax data") << [] {
        InvoiceData data = sampleInvoice(numberedLines(40));
        data.p1 = sampleLogo();
        return data;
    }();
    QTest::newRow("taxed, with the payment code at the foot") << taxedInvoice({line("A-1", "Drill", "2", "89.90")});
}

void PageGeometryTest::a4KeepsTheLayoutWithEqualSideMargins()
{
    QFETCH(InvoiceData, data);
    QTemporaryDir dir;
    // The Letter layout is a temporary that lives until its PDF is written. The A4 layout is kept,
    // as its items are checked at the end.
    const QString letterPdf = writtenPdf(*laidOut(onPaper(data, "Letter")), dir, "letter.pdf");
    const auto a4 = laidOut(onPaper(data, "A4"));
    const QString a4Pdf = writtenPdf(*a4, dir, "a4.pdf");

    // The same words on the same pages, each moved sideways by one amount
    // and not at all up or down: the layout as it is, nothing cut.
    const QList<Word> onLetter = readWords(letterPdf);
    QSizeF a4Size;
    const QList<Word> onA4 = readWords(a4Pdf, &a4Size);
    // The loop below reads both lists by one index, so their sizes have to agree first.
    QCOMPARE(onA4.size(), onLetter.size());
    // The first word sets the amount, and every other word on all pages has to follow it within
    // 0.01 points.
    const double shift = onA4.first().box.left() - onLetter.first().box.left();
    // A4 is 17 points narrower than Letter, 595 against 612, so the layout has to move to the
    // left.
    QVERIFY(shift < 0);
    for (int i = 0; i < onA4.size(); ++i) {
        QCOMPARE(onA4[i].text, onLetter[i].text);
        QCOMPARE(onA4[i].page, onLetter[i].page);
        QVERIFY2(qAbs(onA4[i].box.left() - onLetter[i].box.left() - shift) < 0.01, qPrintable(onA4[i].text));
        QVERIFY2(qAbs(onA4[i].box.top() - onLetter[i].box.top()) < 0.01, qPrintable(onA4[i].text));
        // Every word at least 5 mm inside every edge.
        QVERIFY2(onA4[i].box.left() >= 5 * PointsPerMm && onA4[i].box.right() <= a4Size.width() - 5 * PointsPerMm
                     && onA4[i].box.bottom() <= a4Size.height() - 5 * PointsPerMm,
                 qPrintable(onA4[i].text));
    }

    // Everything drawn (boxes, logo, payment code) stands as far from the
    // left edge as from the right, and at least 5 mm from both.
    const auto [first, last] = inkColumns(a4Pdf, dir);
    // inkColumns measures both columns from the left edge, hence the subtraction for the right
    // margin. It renders page 1 alone, so a two-page row has its margins measured on the first
    // page.
    const double leftMargin = first, rightMargin = a4Size.width() - last;
    // Half a point is one pixel column at the rendered resolution, the smallest step this measure
    // can show.
    QVERIFY2(qAbs(leftMargin - rightMargin) <= 0.5,
             qPrintable(QStringLiteral("%1 %2").arg(leftMargin).arg(rightMargin)));
    // The margins differ by half a point at most, so a bound on the left one holds the right one
    // too, to within that half point.
    QVERIFY2(leftMargin >= 5 * PointsPerMm, qPrintable(QString::number(leftMargin)));

    // Every item inside the paper's printable area, no text on another.
    for (const Page &page : a4->pages()) {
        // These limits are in the layout's units and not in points, and are taken from the
        // document itself, so they follow its paper and margins.
        for (const PageItem &item : page.items)
            QVERIFY2(item.left >= a4->MarginLeft() && item.right() <= a4->pageWidth()
                         && item.bottom() <= a4->pageHeight() - a4->MarginBottom(),
                     qPrintable(describe(item)));
        noTextsTouch(page);
    }
}

void PageGeometryTest::fullAddressesStayInsideTheirBlocks_data()
{
    QTest::addColumn<QString>("buyerCode");
    QTest::addColumn<QString>("shipCode");
    QTest::addColumn<int>("lines"); // the buyer's printed lines
    QTest::newRow("US seller, no codes: five lines") << ""
                                                     << "" << 5;
    QTest::newRow("German buyer of a German seller") << "DE"
                                                     << "DE" << 5;
    QTest::newRow("foreign French buyer: a country line") << "FR"
                                                          << "AT" << 6;
    QTest::newRow("foreign UK buyer: county, post code and country lines") << "GB"
                                                                           << "GB" << 8;
}

void PageGeometryTest::fullAddressesStayInsideTheirBlocks()
{
    QFETCH(QString, buyerCode);
    QFETCH(QString, shipCode);
    QFETCH(int, lines);
    InvoiceData data = taxedInvoice({line("A-1", "Drill", "2", "89.90")});
    data.buyer = fullWidthParty();
    data.shipTo = fullWidthParty();
    data.invoiceTax.buyerCountryCode = buyerCode;
    data.invoiceTax.shipCountryCode = shipCode;
    // The row without codes clears the seller's country as well, so addressLines compares two
    // empty codes and no country line is expected.
    if (buyerCode.isEmpty())
        data.sellerTax.countryCode.clear();
    const QStringList buyerLines = addressLines(data.buyer, {buyerCode, data.sellerTax.countryCode});
    // The table's number is confirmed against addressLines first; the count of items found on the
    // page is then held against the same number.
    QCOMPARE(buyerLines.size(), lines);

    const auto document = laidOut(data);
    // The page is a reference into the document, which therefore has to stay alive to the end of
    // the test.
    const Page &page = document->page(0);
    // Each block's lines: left to right inside its block, top to bottom
    // between the band's top and the buyer's VAT ID line.
    struct Block {
        int left, right;
    };
    // value(0) gives a default item when the text is not on the page, where an index into an empty
    // list would be out of range.
    const PageItem vatId = itemsWithText(page, "VAT ID: ATU12345678").value(0);
    QVERIFY(vatId.kind == PageItem::Kind::TextInBox);
    // In points the buyer's block runs from 35 to 370 and the ship-to block from 375 to 585.
    for (const Block block : {Block{700, 7400}, Block{7500, 11700}}) {
        int found = 0;
        for (const PageItem &item : page.items) {
            // A text belongs to a block only if its left edge is exactly the block's. A line set
            // in from that edge is passed over here and then missing from the count below.
            if (!isText(item) || item.left != block.left || item.top < 2500 || item.top >= vatId.top)
                continue;
            ++found;
            const QRectF ink = inkRect(item);
            QVERIFY2(ink.left() >= block.left && ink.right() <= block.right, qPrintable(describe(item)));
            QVERIFY2(ink.top() >= 2500 && ink.bottom() <= inkRect(vatId).top(),
                     qPrintable(describe(item)
                                + QStringLiteral(" %1 pt, ink %2 to %3, VAT ID's from %4")
                                      .arg(item.style.fontSize)
                                      .arg(ink.top())
                                      .arg(ink.bottom())
                                      .arg(inkRect(vatId).top())));
            QVERIFY2(item.style.fontSize >= 6.5, qPrintable(describe(item)));
        }
        // The ship-to block has to show as many lines as the buyer's, also in the row where the
        // two codes differ (FR and AT), as both are foreign to the seller.
        QCOMPARE(found, lines);
    }
    noTextsTouch(page);

    // And the PDF holds every printed line whole.
    QTemporaryDir dir;
    // Blanks are dropped on both sides, so it does not matter how the PDF reader splits a line
    // into words.
    const QString words = runTogether(readWords(writtenPdf(*document, dir)));
    // Buyer and ship-to are the same party here, so a line cut short in either block brings the
    // count below two.
    for (const QString &printed : buyerLines)
        QVERIFY2(words.count(withoutBlanks(printed)) == 2, qPrintable(printed)); // the buyer's and the ship-to's
}

void PageGeometryTest::legalNameFitsTheLetterhead_data()
{
    QTest::addColumn<QString>("legalName");
    QTest::addColumn<int>("logoWidth"); // pixels; 0 for no logo
    QTest::newRow("short: as the company name") << "Varnello Hamburg GmbH" << 120;
    QTest::newRow("longer than the line: shrunk") << "Varnello Werkzeuge und Maschinen GmbH & Co. KG" << 120;
    QTest::newRow("100 characters of words: wrapped")
        << filledBox("Varnello Werkzeuge Gesellschaft mit beschraenkter Haftung & Compagnie Kommanditgesellschaft", 100)
        << 120;
    // A single word of 100 letters has no blank to break at, so wrapping between words cannot help
    // here.
    QTest::newRow("100 of the widest letter") << QString(100, QChar('W')) << 120;
    QTest::newRow("beside a wide logo") << filledBox("Varnello Werkzeuge Handelsgesellschaft", 100) << 190;
    QTest::newRow("without a logo") << filledBox("Varnello Werkzeuge Handelsgesellschaft", 100) << 0;
}

void PageGeometryTest::legalNameFitsTheLetterhead()
{
    QFETCH(QString, legalName);
    QFETCH(int, logoWidth);
    // Each pass builds its own invoice, layout and folder, so nothing is carried from Letter to
    // A4.
    for (const char *paper : {"Letter", "A4"}) {
        InvoiceData data = onPaper(germanInvoice(numberedLines(2)), paper);
        // An empty QImage stands for a company without a logo.
        data.p1 = logoWidth > 0 ? sampleLogo(logoWidth, 80) : QImage();
        data.sellerSettings.legalName = legalName;
        const auto document = laidOut(data);
        const Page &page = document->page(0);
        // The legal name takes the place of the company's name; the two must not both be printed.
        QVERIFY(itemsWithText(page, data.seller.name).isEmpty());

        // A rectangle left empty intersects nothing, so the row without a logo passes the logo
        // check below. For the invoice box the first box on the page is taken and later ones are
        // ignored.
        QRectF logo, invoiceBox;
        for (const PageItem &item : page.items) {
            if (item.kind == PageItem::Kind::Image)
                logo = QRectF(item.left, item.top, item.width, item.height);
            else if (item.kind == PageItem::Kind::Box && invoiceBox.isNull())
                invoiceBox = QRectF(item.left, item.top, item.width, item.height);
        }
        const PageItem attention = itemsWithText(page, "Anna Schmidt").value(0);
        QVERIFY(isText(attention));

        // The name's lines: the first texts of the page, in the letterhead's
        // room, clear of the logo, the invoice box and the line below.
        QString printed;
        // The name's lines are known by their place alone: above the contact person and left of
        // the invoice box. If no box was found its left edge is 0, texts from there on are
        // skipped, and the comparison of the whole name fails.
        for (const PageItem &item : page.items) {
            if (!isText(item) || item.top >= attention.top || item.left >= invoiceBox.left())
                continue;
            // Ink is used again, so a tall or wide letter that leaves its item's box is noticed.
            const QRectF ink = inkRect(item);
            QVERIFY2(!ink.intersects(logo) && !ink.intersects(invoiceBox) && !ink.intersects(inkRect(attention)),
                     qPrintable(describe(item)));
            QVERIFY2(ink.top() >= document->MarginTop(), qPrintable(describe(item)));
            // The name may shrink, but not below 8 points, and it stays bold at every size.
            QVERIFY2(item.style.fontSize >= 8 && item.style.bold, qPrintable(describe(item)));
            printed += item.text;
        }
        // The pieces were joined in item order, so this also proves that the lines follow one
        // another correctly. Blanks are left out because a line break may swallow one.
        QCOMPARE(withoutBlanks(printed), withoutBlanks(legalName));
        noTextsTouch(page);

        QTemporaryDir dir;
        QVERIFY(runTogether(readWords(writtenPdf(*document, dir))).contains(withoutBlanks(legalName)));
    }
}

QTEST_MAIN(PageGeometryTest)
#include "test_page_geometry.moc"
