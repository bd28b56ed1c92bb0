// The invoice with the seller's tax and payment data, read back from the real
// PDF: its figures and their sums, nothing overlapping or off the page, the
// payment QR code as a banking app scans it, and the untaxed page unchanged.
#include "DocumentOutput.h"
#include "DocumentTestSupport.h"
#include "NumberPattern.h"
#include "PdfWords.h"
#include "PrintedPage.h"
#include "VatCategory.h"

#include <QtTest>

#include <cmath>

// Lets QTest::addColumn and QFETCH carry an InvoiceData inside a QVariant. The macro specialises a
// Qt template, so it has to stand at global scope, outside the namespaces below.
Q_DECLARE_METATYPE(documents::InvoiceData)

using namespace documents;
using namespace support;

namespace {

// Thirty numbered lines and a logo. The tests below compare this page word for word with
// recordedWords(), so changing the sample means the recording must change with it.
InvoiceData untaxedSample()
{
    InvoiceData data = sampleInvoice(numberedLines(30));
    data.p1 = sampleLogo();
    return data;
}

// An amount as printed ("11.52", ".50") in cents.
qint64 cents(QString text)
{
    // A colon attached to the amount is dropped first, so "60.64:" still reads as 60.64. Text that
    // is no number after that ends the whole test program through qFatal, not just the current
    // row.
    text.remove(':');
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        qFatal("\"%s\" is no amount", qPrintable(text));
    // Rounding is needed because binary doubles fall just short of some amounts: .29 * 100 is
    // 28.999..., which a plain cast would turn into 28 cents.
    return std::llround(value * 100);
}

// Net times rate in percent, rounded half away from zero to the cent, in
// integer arithmetic: rates carry at most two decimals.
qint64 vatCents(qint64 netCents, double rate)
{
    // A rate of 5.5 becomes 550, so the product below is exact. For 1.05 at 5.5 %: 105 * 550 =
    // 57750, plus 5000 is 62750, and the division gives 6 cents. Adding half the divisor rounds
    // correctly because the nets passed in are read by a pattern without a minus sign.
    const qint64 rateHundredths = std::llround(rate * 100);
    const qint64 scaled = netCents * rateHundredths; // cents x 1/10000
    return (scaled + 5000) / 10000;
}

} // namespace

// Qt Test runs each slot once per row of the _data slot with the same name; the last slot has no
// rows and runs once. The tests take three routes: the first parses the printed figures and
// recalculates them, the second inspects the payment code in the generated document and then scans
// it from the PDF, and the last two compare the words of the page with a recording.
class InvoiceTaxesTest : public QObject {
    Q_OBJECT
private slots:
    void figuresReadBackAndAddUp_data();
    void figuresReadBackAndAddUp();
    void paymentCodeScansAsTheAmountDue_data();
    void paymentCodeScansAsTheAmountDue();
    void untaxedPageKeepsEveryWord_data();
    void untaxedPageKeepsEveryWord();
    void creditNoteAndDueDatePrintWithoutTaxData();

private:
    // Shared by the tests for the PDFs and the page image they write; the directory and its
    // contents are deleted with the test object.
    QTemporaryDir m_dir;
};

void InvoiceTaxesTest::figuresReadBackAndAddUp_data()
{
    // Each row below must stream its values in the order of these columns. The expected texts and
    // totals are worked out by hand, so they check the program independently of the sums made in
    // the test itself.
    QTest::addColumn<InvoiceData>("data");
    QTest::addColumn<QStringList>("printed"); // printed lines, in this order
    QTest::addColumn<QString>("due");
    QTest::addColumn<int>("pages");

    // 2 x 12.50 + 3 x 9.98 + 5.70 = 60.64; x 19 % = 11.5216
    QTest::newRow("one rate") << taxedInvoice(
        {line("A1", "Hammer", "2", "12.50"), line("A2", "Chisel", "3", "9.98"), line("A3", "Nails", "1", "5.70", "19")})
                              << QStringList{"Net total: 60.64", "VAT 19 % of 60.64: 11.52"} << "72.16" << 1;
    // 100.00 at 19 %; 2 x 24.99 = 49.98 at 7 %: 3.4986
    QTest::newRow("two rates")
        << taxedInvoice({line("B1", "Drill", "1", "100", ""), line("B2", "Book", "2", "24.99", "7 %")})
        << QStringList{"Net total: 149.98", "VAT 19 % of 100.00: 19.00", "VAT 7 % of 49.98: 3.50"} << "172.48" << 1;
    // A line's VAT entry can be a rate with a category ("0 Z"), a category alone ("E") or a rate
    // alone. Here the nets are 50.00, 30.00 and 20.00; only the last bears VAT, so 100.00 + 3.80 =
    // 103.80 is due. Zero-rated and exempt nets must print as separate groups although both have a
    // rate of 0.
    const QString zero = tax::vatCategoryName("Z"), exempt = tax::vatCategoryName("E");
    QTest::newRow("zero-rated and exempt lines")
        << taxedInvoice({line("C1", "Bread", "5", "10", "0 Z"), line("C2", "Lesson", "1", "30", "E"),
                         line("C3", "Saw", "1", "20", "19")})
        << QStringList{"Net total: 100.00", "VAT 19 % of 20.00: 3.80",
                       QStringLiteral("VAT 0 % (%1) of 50.00: .00").arg(zero),
                       QStringLiteral("VAT 0 % (%1) of 30.00: .00").arg(exempt),
                       "Exempt as a small business (section 19)"}
        << "103.80" << 1;
    // .095 and .105 round up, away from zero; three lines of .35 are taxed as
    // one group (1.05 x 19 % = .1995), not line by line (3 x .07).
    QTest::newRow("cent rounding") << taxedInvoice(
        {line("D1", "Clip", "1", ".50", "19"), line("D2", "Pin", "1", "1.50", "7"),
         line("D3", "Tack", "1", ".35", "5.5"), line("D4", "Tack", "1", ".35", "5.5"),
         line("D5", "Tack", "1", ".35", "5.5")})
                                   << QStringList{"Net total: 3.05", "VAT 19 % of .50: .10", "VAT 7 % of 1.50: .11",
                                                  "VAT 5.5 % of 1.05: .06"}
                                   << "3.32" << 1;
    // With no VAT charged, the amount due equals the net. The thousand is expected without a group
    // separator, which cents() could not read.
    QTest::newRow("reverse charge")
        << taxedInvoice({line("E1", "Consulting", "10", "100", "AE")})
        << QStringList{"Net total: 1000.00",
                       QStringLiteral("VAT 0 % (%1) of 1000.00: .00").arg(tax::vatCategoryName("AE")),
                       "Reverse charge: VAT to be accounted for by the recipient."}
        << "1000.00" << 1;

    // The two rates alternate, so both groups collect lines from before and after the page break;
    // a sum restarted on the new page would show up here.
    QList<InvoiceLineRow> many;
    for (int i = 1; i <= 40; ++i)
        many.append(line(QStringLiteral("M%1").arg(i), QStringLiteral("Part %1").arg(i), "1",
                         QString::number(i) + ".10", i % 2 ? "19" : "7"));
    // Odd parts: 400 + 20 x 0.10 = 402.00; even: 420 + 2.00 = 422.00.
    QTest::newRow("many lines over page breaks")
        << taxedInvoice(many)
        << QStringList{"Net total: 824.00", "VAT 19 % of 402.00: 76.38", "VAT 7 % of 422.00: 29.54"} << "929.92" << 2;
    // 26 lines fill the line box: the figures and messages go on a page of their own.
    QList<InvoiceLineRow> full;
    // The count is tied to the height of the line box. If the layout changes, it has to be
    // adjusted for this row to keep testing a box that is exactly full.
    for (int i = 1; i <= 26; ++i)
        full.append(line(QStringLiteral("F%1").arg(i), QStringLiteral("Item %1").arg(i), "1", "1"));
    QTest::newRow("figures move to the next page")
        << taxedInvoice(full) << QStringList{"Net total: 26.00", "VAT 19 % of 26.00: 4.94"} << "30.94" << 2;

    // The amounts on a credit note stay positive; only the title and the reference to the
    // corrected invoice differ from an ordinary invoice.
    InvoiceData credit = taxedInvoice({line("G1", "Returned drill", "1", "100")});
    credit.invoiceTax.documentType = "381";
    credit.invoiceTax.precedingInvoice = "10400";
    QTest::newRow("credit note") << credit
                                 << QStringList{"CREDIT NOTE", "Corrects invoice 10400", "Net total: 100.00",
                                                "VAT 19 % of 100.00: 19.00"}
                                 << "119.00" << 1;

    // 3 x 4.99 + 0.03 = 15.00. The accented names must survive both the writing of the PDF and the
    // extraction of its text to be found again.
    InvoiceData foreign = taxedInvoice(
        {line("H1", "Größe Ärmel – Überzug", "3", "4.99"), line("H2", "Łódź café crème", "1", "0.03")});
    foreign.seller.name = "Müller & Söhne GmbH";
    foreign.buyer.name = "Société Générale Ñandú";
    QTest::newRow("non-ASCII names") << foreign
                                     << QStringList{"Müller & Söhne GmbH", "Société Générale Ñandú", "Net total: 15.00",
                                                    "VAT 19 % of 15.00: 2.85"}
                                     << "17.85" << 1;

    // Every field at its full width stays on the page and clear of the rest.
    InvoiceData wide = taxedInvoice({line("W1", "Widget", "1", "10", "AE")});
    // The VAT ID is emptied, and the tax number is expected in print. W is among the widest
    // letters in proportional fonts, so runs of it strain the space for each field more than
    // ordinary text would.
    wide.sellerTax.vatId.clear();
    wide.sellerTax.taxNumber = QString(18, 'N');
    // The 31 characters and the three added ones make 34, the greatest length an IBAN can have.
    wide.sellerTax.iban = "MT84MALT011000012345MTLCAST001S" + QString("WWW");
    wide.sellerTax.bic = QString(11, 'W');
    wide.sellerTax.exemptionReason = QString(40, 'W');
    wide.invoiceTax.buyerVatId = QString(20, 'W');
    wide.invoiceTax.documentType = "381";
    wide.invoiceTax.precedingInvoice = QString(30, 'W');
    QTest::newRow("fields at full width") << wide
                                          << QStringList{"Tax number: " + QString(18, 'N'), "CREDIT NOTE",
                                                         "Corrects invoice " + QString(30, 'W'), "Net total: 10.00"}
                                          << "10.00" << 1;
    // 2 x 45.50 + 12 = 103.00. Scheme "E" prints the exemption reason but no net total and no VAT
    // lines, so this row takes the other branch of the checks on the figures.
    QTest::newRow("exempt seller") << taxedInvoice({line("J1", "Lesson", "2", "45.50"), line("J2", "Book", "1", "12")},
                                                   "E")
                                   << QStringList{"Exempt as a small business (section 19)"} << "103.00" << 1;
}

// Works only from the words extracted from the PDF: it checks their placement, then finds the
// expected lines in order, and finally collects the printed amounts and compares their sums. The
// input data serves just to recognise the line rows and the tax scheme.
void InvoiceTaxesTest::figuresReadBackAndAddUp()
{
    QFETCH(InvoiceData, data);
    QFETCH(QStringList, printed);
    QFETCH(QString, due);
    QFETCH(int, pages);

    QSizeF page;
    const QList<Word> words = readWords(writePdf(data, m_dir), &page);
    // Pages are numbered from 0, so the last word's page plus one is the page count.
    QCOMPARE(words.last().page + 1, pages);

    // Nothing leaves the page, no two words overlap.
    const QString misplaced = misplacedWord(words, page);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));

    const QList<TextLine> lines = textLines(words);
    QStringList texts;
    for (const TextLine &l : lines)
        texts << l.text();
    qsizetype from = 0;
    for (const QString &expected : printed) {
        // Words side by side on the page read as one line: the letterhead's and the invoice box's.
        const auto found = std::find_if(texts.begin() + from, texts.end(),
                                        [&](const QString &text) { return text.contains(expected); });
        const qsizetype at = found == texts.end() ? -1 : found - texts.begin();
        QVERIFY2(at >= 0, qPrintable(expected + "\nin\n" + texts.join('\n')));
        // The next search starts after the line just found. This enforces the order, and it also
        // means that two expected texts must not share one printed line.
        from = at + 1;
    }
    // Scheme "S" must print the net total exactly once, even over several pages, and at least one
    // VAT line. With any other scheme neither may appear.
    const bool charges = data.sellerTax.vatScheme == "S";
    QCOMPARE(texts.filter(QRegularExpression("^Net total: ")).size(), charges ? 1 : 0);
    QCOMPARE(texts.filter(QRegularExpression("^VAT [0-9.]+ %")).isEmpty(), !charges);

    // The line rows' extensions, the figures under them and the total box.
    QStringList keys;
    for (const InvoiceLineRow &row : data.grdLines)
        keys << row.key;
    // The -1 marks a figure that was not found; it cannot pass for a printed amount, so a missing
    // net or total fails the comparisons below.
    qint64 extensions = 0, net = -1, vatSum = 0, groupNets = 0, totalDue = -1;
    // Groups with the same rate share one entry in both maps: zero-rated 50.00 and exempt 30.00
    // meet as 8000 cents under 0. The double keys compare exactly because both sides are parsed
    // from the same printed rate.
    QMap<double, qint64> rowNetsByRate, groupNetsByRate; // a row's rate stands before its "%"
    // The middle part skips an optional category name: "VAT 7 % of 49.98: 3.50" yields 7, 49.98
    // and 3.50.
    static const QRegularExpression vatLine(R"(^VAT ([0-9.]+) % .*of ([0-9.]+): ([0-9.]+)$)");
    for (const TextLine &l : lines) {
        const QString text = l.text();
        // A line whose first word is a row's key is that row, and its last word is the extension.
        if (keys.contains(l.words.first().text) && !l.words.first().text.isEmpty()) {
            extensions += cents(l.words.last().text);
            for (qsizetype i = 1; i < l.words.size(); ++i)
                if (l.words[i].text == "%")
                    rowNetsByRate[l.words[i - 1].text.toDouble()] += cents(l.words.last().text);
        } else if (text.startsWith("Net total: "))
            net = cents(l.words.last().text);
        else if (const auto m = vatLine.match(text); m.hasMatch()) {
            // Each rate's VAT is its net times the rate, rounded to the cent.
            QCOMPARE(cents(m.captured(3)), vatCents(cents(m.captured(2)), m.captured(1).toDouble()));
            vatSum += cents(m.captured(3));
            groupNets += cents(m.captured(2));
            groupNetsByRate[m.captured(1).toDouble()] += cents(m.captured(2));
        }
    }
    // The total is recognised by its place on the last page, not by a label, so moving the box
    // means changing these coordinates too.
    for (const Word &word : words) // the total box's amount ends at 11000 twips, 550 points
        if (word.page == pages - 1 && word.box.top() > 700 && std::abs(word.box.right() - 550) < 1)
            totalDue = cents(word.text);
    QCOMPARE(totalDue, cents(due));
    if (charges) {
        QCOMPARE(net, extensions);
        QCOMPARE(groupNets, net);
        QCOMPARE(rowNetsByRate, groupNetsByRate); // each rate's net is the sum of its lines
        // The total must be built from the VAT amounts as rounded per rate. In the cent rounding
        // row: 3.05 + .10 + .11 + .06 = 3.32.
        QCOMPARE(net + vatSum, totalDue);
    } else {
        QCOMPARE(extensions, totalDue);
    }
}

void InvoiceTaxesTest::paymentCodeScansAsTheAmountDue_data()
{
    // The payload is held as bytes because the code carries UTF-8: the ü in the seller's name is
    // the pair c3 bc.
    QTest::addColumn<InvoiceData>("data");
    QTest::addColumn<QByteArray>("payload"); // empty: no code on the page

    InvoiceData taxed = taxedInvoice({line("B1", "Drill", "1", "100"), line("B2", "Book", "2", "24.99", "7")});
    taxed.seller.name = "Müller & Söhne GmbH";
    QTest::newRow("EUR with IBAN") << taxed
                                   << QByteArray("BCD\n002\n1\nSCT\nCOBADEFFXXX\nM\xc3\xbcller & S\xc3\xb6hne GmbH\n"
                                                 "DE89370400440532013000\nEUR172.48\n\n\n10452");
    // The empty BIC leaves an empty line in the payload, which keeps the name, IBAN and amount on
    // their usual lines. The amount is 2 x 45.50 with no VAT added.
    InvoiceData exempt = taxedInvoice({line("J1", "Lesson", "2", "45.50")}, "E");
    exempt.sellerTax.bic.clear();
    QTest::newRow("exempt seller without BIC")
        << exempt << QByteArray("BCD\n002\n1\nSCT\n\nVarnello Tools Ltd.\nDE89370400440532013000\nEUR91.00\n\n\n10452");
    // This and the next two rows each change a single field of the invoice that does get a code,
    // so that field alone accounts for its absence.
    InvoiceData dollars = taxed;
    dollars.sellerTax.currencyCode = "USD";
    QTest::newRow("other currency") << dollars << QByteArray();
    InvoiceData credit = taxed;
    credit.invoiceTax.documentType = "381";
    QTest::newRow("credit note") << credit << QByteArray();
    InvoiceData noScheme = taxed;
    noScheme.sellerTax.vatScheme.clear();
    QTest::newRow("no tax data") << noScheme << QByteArray();
}

void InvoiceTaxesTest::paymentCodeScansAsTheAmountDue()
{
    QFETCH(InvoiceData, data);
    QFETCH(QByteArray, payload);

    // The document is first built in memory, where the code can be examined as an image item with
    // its exact position; the PDF is written only afterwards, for the scan.
    PrintDocument document;
    DocumentState state;
    subGenerateInvoice(document, data, state);
    const QList<PageItem> &items = document.pages().last().items;
    // A logo is an image too and is told apart by its pixel width alone, so the code's image must
    // not be as wide as the sample logo.
    const auto images = std::count_if(items.begin(), items.end(), [](const PageItem &item) {
        return item.kind == PageItem::Kind::Image && item.image.width() != sampleLogo().width();
    });
    QCOMPARE(images, payload.isEmpty() ? 0 : 1);
    if (payload.isEmpty())
        return;
    for (const PageItem &item : items)
        if (item.kind == PageItem::Kind::Image && item.image.width() != sampleLogo().width()) {
            // The dark modules, without the white border, span at least 2 cm.
            int darkLeft = item.image.width(), darkRight = -1;
            // If no pixel is dark, the starting values give a negative span and the size check
            // fails as it should.
            for (int x = 0; x < item.image.width(); ++x)
                for (int y = 0; y < item.image.height(); ++y)
                    if (qGray(item.image.pixel(x, y)) < 128) {
                        darkLeft = qMin(darkLeft, x);
                        darkRight = qMax(darkRight, x);
                    }
            // The dark span in pixels is scaled to twips by the item's width; 1134 twips are 2 cm.
            // The next check keeps the code, border included, inside its area of the page.
            QVERIFY(double(darkRight + 1 - darkLeft) * item.width / item.image.width() >= 1134);
            QVERIFY(item.right() <= 7500 && item.top >= 13600 && item.bottom() <= 15340);
        }
    QVERIFY(!itemsWithText(document.pages().last(), "Scan to pay").isEmpty());

    const QString pdf = writePdf(data, m_dir, "pay.pdf");
    const QString png = m_dir.filePath("pay");
    // With -singlefile the tool adds no page number to the name, so the result is pay.png. The
    // code stands on the last page, hence -f with the page count.
    runTool("pdftoppm", {"-r", "300", "-png", "-singlefile", "-f", QString::number(document.pageCount()), pdf, png});
    QProcess zbar;
    // The options make zbarimg print just the decoded data, as unconverted bytes, which the
    // comparison with UTF-8 text needs. If the program is not installed, the start fails and so
    // does the wait below.
    zbar.start(QStandardPaths::findExecutable("zbarimg"), {"--raw", "-q", "-Sbinary", png + ".png"});
    QVERIFY(zbar.waitForFinished(30000));
    QByteArray scanned = zbar.readAllStandardOutput();
    // At most one line end is taken off, so other differences at the end of the payload still
    // show.
    if (scanned.endsWith('\n'))
        scanned.chop(1);
    QCOMPARE(scanned, payload);
}

void InvoiceTaxesTest::untaxedPageKeepsEveryWord_data()
{
    QTest::addColumn<InvoiceData>("data");
    QTest::newRow("no tax data") << untaxedSample();
    // Everything but a scheme, a due date or a credit note stays off the page.
    InvoiceData given = untaxedSample();
    given.sellerTax = germanSellerTax("", "billing@varnello.example", "Exempt");
    given.invoiceTax.buyerVatId = "ATU12345678";
    given.invoiceTax.buyerReference = "04011000-12345-03";
    given.invoiceTax.documentType = "380";
    // Lines without a key get no VAT entry; the others get one that must leave no trace in print.
    for (InvoiceLineRow &row : given.grdLines)
        row.vat = row.key.isEmpty() ? QString() : "7";
    QTest::newRow("tax data without a scheme") << given;
}

void InvoiceTaxesTest::untaxedPageKeepsEveryWord()
{
    QFETCH(InvoiceData, data);
    const QList<Word> expected = recordedWords();
    const QList<Word> actual = readWords(writePdf(data, m_dir));
    // Comparing the sizes first keeps the index in the loop valid for both lists.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(actual[i].page, expected[i].page);
        QCOMPARE(actual[i].text, expected[i].text);
        // Both corners of each box are compared, so a change in size is noticed as well as a
        // shift; the tolerance of 0.001 absorbs only rounding.
        for (const auto &[a, e] : {std::pair{actual[i].box.topLeft(), expected[i].box.topLeft()},
                                   std::pair{actual[i].box.bottomRight(), expected[i].box.bottomRight()}})
            QVERIFY2(std::abs(a.x() - e.x()) < 0.001 && std::abs(a.y() - e.y()) < 0.001, qPrintable(actual[i].text));
    }
}

void InvoiceTaxesTest::creditNoteAndDueDatePrintWithoutTaxData()
{
    InvoiceData data = untaxedSample();
    data.invoiceTax.documentType = "381";
    data.invoiceTax.precedingInvoice = "10400";
    data.invoiceTax.dueDate = "04-13-2024";
    // The title is the one word that may vanish, as CREDIT NOTE takes its place; every other
    // recorded word has to remain.
    QList<Word> expected = recordedWords();
    expected.erase(std::remove_if(expected.begin(), expected.end(), [](const Word &w) { return w.text == "INVOICE"; }),
                   expected.end());
    // addedLines() must take the words it finds again out of expected, because the next check
    // wants that list empty: anything left is a word the page has lost. value(0) gives a default
    // word when the list is empty, where indexing would not be allowed.
    const QStringList addedTexts = addedLines(expected, readWords(writePdf(data, m_dir)));
    QVERIFY2(expected.isEmpty(), qPrintable(expected.value(0).text));
    // The number in front is the page, counted from 0: all three additions must be repeated on
    // both pages.
    QCOMPARE(addedTexts,
             QStringList({"0 CREDIT NOTE", "0 Corrects invoice 10400", "0 Due date: 04-13-2024", "1 CREDIT NOTE",
                          "1 Corrects invoice 10400", "1 Due date: 04-13-2024"}));
}

// Creates the application object before the tests run. The .moc file is included below because the
// class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(InvoiceTaxesTest)
#include "test_invoice_taxes.moc"
