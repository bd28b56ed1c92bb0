// The invoice page's own texts, numbers and dates in the invoice language,
// read back from real PDFs: each language's wording, the date of supply or
// the service period, the credit note, the exemption text and the currency
// code, and an English page without the new data as it always was.
#include "DocumentTestSupport.h"
#include "PageWording.h"
#include "PdfWords.h"
#include "PrintedPage.h"
#include "VatCategory.h"

#include <QtTest>

// Makes invoices in four languages, writes them to PDFs, reads the words back and joins them into
// printed lines to compare with expected wording. printedLines is the common path; missingInOrder
// and wrongOnPage turn its result into a message that is empty when all is well, which the tests
// then assert. Two tests call the wording and number functions directly, without a PDF. Payment
// codes are pictures and leave no words, so they are counted in the layout instead. All PDFs go to
// one folder owned by the test object.
Q_DECLARE_METATYPE(documents::InvoiceData)

using namespace documents;
using namespace support;

namespace {

// Every language's lines: a standard-rate line and one each of reverse
// charge, intra-community supply and export. 2 x 617.25 = 1234.50 at 19 %:
// 234.555, rounded to 234.56; the others 1075.00 at 0 %.
QList<InvoiceLineRow> mixedLines()
{
    // The last argument carries the category, alone or after a rate ("AE", "0 K", "0 G"). The
    // first line gives none and is expected to print at 19 %.
    return {line("A1", "Hammer", "2", "617.25"), line("A2", "Service", "1", "1000", "AE"),
            line("A3", "Drill", "1", "50", "0 K"), line("A4", "Saw", "1", "25", "0 G")};
}

InvoiceData mixedInvoice(const QString &language)
{
    InvoiceData data = invoiceInLanguage(language, mixedLines());
    // Dates are held month first, so this is the first of March and German prints it as
    // 01.03.2024.
    data.invoiceTax.deliveryDate = "03-01-2024";
    return data;
}

// The printed lines of the invoice's PDF; `misplaced` tells of a word off
// the page or over another, and is empty when there is none.
QStringList printedLines(const InvoiceData &data, const QTemporaryDir &dir, QString *misplaced = nullptr)
{
    // readWords fills in the page size, which misplacedWord needs to tell whether a word leaves
    // the paper.
    QSizeF page;
    const QList<Word> words = readWords(writePdf(data, dir), &page);
    if (misplaced)
        *misplaced = misplacedWord(words, page);
    QStringList texts;
    // A label and its amount may be placed apart on the page; grouped by line they become one
    // string such as "Nettobetrag: 2309,50 EUR", which the tables can quote.
    for (const TextLine &l : textLines(words))
        texts << l.text();
    return texts;
}

// Each expected text inside a printed line, in this order (the next in the same line or below); an empty message when all are found.
QString missingInOrder(const QStringList &printed, const QStringList &expected)
{
    // Index of the line where the search for the next text begins. It never moves back, so a text
    // that stands only above the one found before it counts as missing.
    qsizetype from = 0;
    for (const QString &text : expected) {
        const auto found = std::find_if(printed.begin() + from, printed.end(),
                                        [&](const QString &line) { return line.contains(text); });
        // The message lists the lines from the search's start, so a text printed too early can be
        // told from one not printed at all by looking at the full page.
        if (found == printed.end())
            return text + "\nnot found in the lines from\n" + printed.mid(from).join('\n');
        from = found - printed.begin(); // the next may stand in the same line
    }
    return {};
}

// What is wrong with the invoice's PDF: a word off the page or over another
// (the longer words of other languages included), or an expected text not
// printed in its order; empty when nothing is. `lines` gets the printed lines.
QString wrongOnPage(const InvoiceData &data, const QTemporaryDir &dir, const QStringList &printed, QStringList *lines)
{
    // The position check is reported first. The lines are stored in either case, so a caller can
    // go on to search them for words that must be absent.
    QString misplaced;
    *lines = printedLines(data, dir, &misplaced);
    return misplaced.isEmpty() ? missingInOrder(*lines, printed) : misplaced;
}

// The images of a laid-out page other than the logo: the payment QR code.
qsizetype codesOnLastPage(const InvoiceData &data)
{
    // The layout is inspected directly, since the word reader returns no pictures.
    PrintDocument document;
    DocumentState state;
    subGenerateInvoice(document, data, state);
    const QList<PageItem> &items = document.pages().last().items;
    // Logo and code are told apart by width in pixels, so the invoice has to carry the default
    // sample logo or none; a logo of another width would be counted as a code.
    return std::count_if(items.begin(), items.end(), [](const PageItem &item) {
        return item.kind == PageItem::Kind::Image && item.image.width() != sampleLogo().width();
    });
}

} // namespace

class PageLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void formsInEachLanguage_data();
    void formsInEachLanguage();
    void everyTextInEveryLanguage();
    void pageInTheInvoiceLanguage_data();
    void pageInTheInvoiceLanguage();
    void pageNumbersInTheLanguage_data();
    void pageNumbersInTheLanguage();
    void supplyLineMovesNothingElse_data();
    void supplyLineMovesNothingElse();
    void creditNoteSaysWhatItCredits_data();
    void creditNoteSaysWhatItCredits();
    void exemptionTextReplacesTheReason_data();
    void exemptionTextReplacesTheReason();

private:
    // One folder serves all tests and rows. Each PDF is read in the same expression that writes
    // it, so no row depends on a file left by another.
    QTemporaryDir m_dir;
};

void PageLanguageTest::formsInEachLanguage_data()
{
    QTest::addColumn<bool>("date"); // else a number
    QTest::addColumn<QString>("english");
    // formsInEachLanguage builds its list in this same order, so a language added here has to be
    // added there at the same place.
    QTest::addColumn<QStringList>("local"); // German, French, Dutch
    // French groups thousands with a no-break space, which also keeps a number from being split at
    // the end of a line.
    const QString nbsp(QChar(0x00a0));
    QTest::newRow("thousands and cents") << false << "1,234.50"
                                         << QStringList{"1.234,50", "1" + nbsp + "234,50", "1.234,50"};
    // Prices with four decimals and quantities with three keep them.
    QTest::newRow("four decimals") << false << "1,234.5678"
                                   << QStringList{"1.234,5678", "1" + nbsp + "234,5678", "1.234,5678"};
    // Two groups of thousands show that every separator is exchanged and not just the first, and
    // that the minus sign stays in front.
    QTest::newRow("millions, negative") << false << "-1,234,567.00"
                                        << QStringList{"-1.234.567,00", "-1" + nbsp + "234" + nbsp + "567,00",
                                                       "-1.234.567,00"};
    // English keeps its pattern's ".50" and "4."; the others write numbers as their readers do.
    QTest::newRow("no leading zero") << false << ".50" << QStringList{"0,50", "0,50", "0,50"};
    // The zero goes between the sign and the decimal mark, not in front of the sign.
    QTest::newRow("negative without a leading zero") << false << "-.13" << QStringList{"-0,13", "-0,13", "-0,13"};
    QTest::newRow("whole quantity with its point") << false << "200." << QStringList{"200", "200", "200"};
    // With no thousands in the number the point can only be the decimal mark, and becomes a comma.
    QTest::newRow("rate with a decimal") << false << "5.5" << QStringList{"5,5", "5,5", "5,5"};
    QTest::newRow("whole number") << false << "3" << QStringList{"3", "3", "3"};
    // Month first as shown: the fourth of January.
    QTest::newRow("day and month swap") << true << "01-04-2027"
                                        << QStringList{"04.01.2027", "04/01/2027", "04-01-2027"};
    // 31 can be no month, so this row fixes which of the two numbers is the day.
    QTest::newRow("day above 12") << true << "12-31-2026" << QStringList{"31.12.2026", "31/12/2026", "31-12-2026"};
    // What is no full date is printed as it came.
    QTest::newRow("part of a date") << true << "1-4-2027" << QStringList{"1-4-2027", "1-4-2027", "1-4-2027"};
    // An unset date has to stay empty, without separators of its own.
    QTest::newRow("empty date") << true << "" << QStringList{"", "", ""};
}

void PageLanguageTest::formsInEachLanguage()
{
    QFETCH(bool, date);
    QFETCH(QString, english);
    QFETCH(QStringList, local);
    // One table serves both functions; the row's first column decides which of them is called.
    const auto inForm = [&](PageLanguage language) {
        return date ? localDate(english, language) : localNumber(english, language);
    };
    // English is the form the data comes in and has to pass through unchanged, odd forms like
    // ".50" and "200." included.
    QCOMPARE(inForm(PageLanguage::English), english);
    QCOMPARE(QStringList({inForm(PageLanguage::German), inForm(PageLanguage::French), inForm(PageLanguage::Dutch)}),
             local);
}

void PageLanguageTest::everyTextInEveryLanguage()
{
    // Matches the numbered places from %1 to %9 that a text leaves open for values.
    static const QRegularExpression placeholder("%[1-9]");
    const auto placeholders = [](const QString &text) {
        QStringList found;
        for (const QRegularExpressionMatch &m : placeholder.globalMatch(text))
            found << m.captured();
        // Sorted because a language may need its values in another order. Repeats are kept, so a
        // text using %1 twice does not equal one using it once.
        found.sort();
        return found;
    };
    // The loop runs over the enum's numbers up to Count, so a new key is checked without a change
    // here, provided Count stays last and the keys have no gaps.
    for (int k = 0; k < int(PageText::Count); ++k) {
        const auto key = PageText(k);
        const QString english = pageText(key, PageLanguage::English);
        QVERIFY2(!english.isEmpty(), qPrintable(QString::number(k)));
        for (const PageLanguage language : {PageLanguage::German, PageLanguage::French, PageLanguage::Dutch}) {
            // A text equal to the English one counts as untranslated, so even close wordings must
            // differ somewhere, as "Page 1 sur 2" does from "Page 1 of 2".
            const QString text = pageText(key, language);
            // Each text in the language's own words, never left empty nor in English.
            QVERIFY2(!text.isEmpty() && text != english, qPrintable(QString::number(k) + " " + text));
            QCOMPARE(placeholders(text), placeholders(english));
        }
    }
    // Capitals and a trailing blank are accepted in the language code; an empty or unsupported
    // code falls back to English.
    QCOMPARE(pageLanguage("DE "), PageLanguage::German);
    QCOMPARE(pageLanguage(""), PageLanguage::English);
    QCOMPARE(pageLanguage("es"), PageLanguage::English);
}

void PageLanguageTest::pageInTheInvoiceLanguage_data()
{
    QTest::addColumn<InvoiceData>("data");
    // The totals follow from mixedLines: 1234.50 + 1000 + 50 + 25 = 2309.50 net, plus 234.56 VAT
    // gives 2544.06 to pay.
    QTest::addColumn<QStringList>("printed"); // inside printed lines, in this order
    // The amounts as the page makes them today, without thousands separators;
    // pdftotext reads a no-break space as a blank.

    QTest::newRow("German") << mixedInvoice("de")
                            << QStringList{"10452 14.03.2024",
                                           "Fällig am: 13.04.2024",
                                           "USt-IdNr.: DE123456789",
                                           "Liefer-/Leistungsdatum: 01.03.2024",
                                           "USt-IdNr.: ATU12345678",
                                           "19 % ea 617,25 1234,50",
                                           "AE ea 1000,00 1000,00",
                                           "Nettobetrag: 2309,50 EUR",
                                           "USt. 19 % auf 1234,50: 234,56 EUR",
                                           "USt. 0 % (Reverse-Charge) auf 1000,00: 0,00 EUR",
                                           "USt. 0 % (innergem. Lieferung) auf 50,00: 0,00 EUR",
                                           "USt. 0 % (Ausfuhr) auf 25,00: 0,00 EUR",
                                           "Steuerschuldnerschaft des Leistungsempfängers",
                                           "Steuerfreie innergemeinschaftliche Lieferung",
                                           "Steuerfreie Ausfuhrlieferung",
                                           "Scannen und bezahlen",
                                           "2544,06 EUR"};
    // French sets a blank before the colon as well, so the expected labels read "N° TVA : " where
    // German has "USt-IdNr.: ".
    QTest::newRow("French") << mixedInvoice("fr")
                            << QStringList{"10452 14/03/2024",
                                           "Échéance : 13/04/2024",
                                           "N° TVA : DE123456789",
                                           "Date de livraison : 01/03/2024",
                                           "19 % ea 617,25 1234,50",
                                           "Total HT : 2309,50 EUR",
                                           "TVA 19 % sur 1234,50 : 234,56 EUR",
                                           "TVA 0 % (autoliquidation) sur 1000,00",
                                           "Autoliquidation",
                                           "Exonération de TVA, article 262 ter I du CGI",
                                           "Exonération de TVA, article 262 I du CGI",
                                           "Scanner pour payer",
                                           "2544,06 EUR"};
    // Dutch dates use the hyphen as English ones do, but day first: 14-03-2024 here is 03-14-2024
    // on the English page.
    QTest::newRow("Dutch") << mixedInvoice("nl")
                           << QStringList{"10452 14-03-2024",
                                          "Vervaldatum: 13-04-2024",
                                          "Btw-nr.: DE123456789",
                                          "Leveringsdatum: 01-03-2024",
                                          "19 % ea 617,25 1234,50",
                                          "Totaal excl. btw: 2309,50 EUR",
                                          "Btw 19 % over 1234,50: 234,56 EUR",
                                          "Btw 0 % (verlegd) over 1000,00: 0,00 EUR",
                                          "Btw verlegd",
                                          "Intracommunautaire levering",
                                          "Uitvoer buiten de EU, btw 0 %",
                                          "Scan om te betalen",
                                          "2544,06 EUR"};
    // English in today's words and forms; the company's settings add the currency code.
    QTest::newRow("English with settings") << mixedInvoice("en")
                                           << QStringList{"10452 03-14-2024",
                                                          "Due date: 04-13-2024",
                                                          "VAT ID: DE123456789",
                                                          "Delivery date: 03-01-2024",
                                                          "19 % ea 617.25 1234.50",
                                                          "Net total: EUR 2309.50",
                                                          "VAT 19 % of 1234.50: EUR 234.56",
                                                          "VAT 0 % (Reverse charge) of 1000.00: EUR .00",
                                                          "Reverse charge: VAT to be accounted for by the recipient.",
                                                          "Intra-community supply: exempt from VAT.",
                                                          "Export outside the EU: exempt from VAT.",
                                                          "Scan to pay",
                                                          "EUR 2544.06"};
    // Only the currency code differs from the German row, so the amounts have to stay as they are
    // and just the code behind them changes.
    InvoiceData dollars = mixedInvoice("de");
    dollars.sellerTax.currencyCode = "USD";
    QTest::newRow("another currency") << dollars
                                      << QStringList{"Nettobetrag: 2309,50 USD", "USt. 19 % auf 1234,50: 234,56 USD",
                                                     "2544,06 USD"};
    // Without a code the amounts stand alone, with no currency assumed in its place.
    InvoiceData noCode = mixedInvoice("de");
    noCode.sellerTax.currencyCode.clear();
    QTest::newRow("no currency code") << noCode
                                      << QStringList{"Nettobetrag: 2309,50", "USt. 19 % auf 1234,50: 234,56",
                                                     "2544,06"};
}

void PageLanguageTest::pageInTheInvoiceLanguage()
{
    QFETCH(InvoiceData, data);
    QFETCH(QStringList, printed);
    QStringList lines;
    const QString wrong = wrongOnPage(data, m_dir, printed, &lines);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // The expected texts are looked for inside lines, so "Nettobetrag: 2309,50" would also be
    // found with EUR behind it. This check rules that out.
    if (data.sellerTax.currencyCode.isEmpty())
        QVERIFY(!lines.join('\n').contains("EUR"));
}

void PageLanguageTest::pageNumbersInTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("printed");
    // The second number has to be known on the first page already, so the row also shows that the
    // total is printed there and not only at the end.
    QTest::newRow("German") << "de" << QStringList{"Seite 1 von 2", "Seite 2 von 2"};
    QTest::newRow("French") << "fr" << QStringList{"Page 1 sur 2", "Page 2 sur 2"};
    QTest::newRow("Dutch") << "nl" << QStringList{"Pagina 1 van 2", "Pagina 2 van 2"};
    QTest::newRow("English") << "en" << QStringList{"Page 1 of 2", "Page 2 of 2"};
}

void PageLanguageTest::pageNumbersInTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, printed);
    // Thirty lines fill two pages. The search runs in order, so the first page's number has to
    // come before the second's.
    const QString message = missingInOrder(printedLines(invoiceInLanguage(language, numberedLines(30)), m_dir),
                                           printed);
    QVERIFY2(message.isEmpty(), qPrintable(message));
}

void PageLanguageTest::supplyLineMovesNothingElse_data()
{
    QTest::addColumn<QString>("deliveryDate");
    QTest::addColumn<QString>("periodEnd");
    // The lines the page gains over the recorded one. A supply line is expected twice, with 0 and
    // with 1 in front; an empty list means the page stays as recorded.
    QTest::addColumn<QStringList>("added");
    QTest::newRow("date of supply") << "01-04-2027"
                                    << "" << QStringList{"0 Delivery date: 01-04-2027", "1 Delivery date: 01-04-2027"};
    // With both dates given, one line with the period takes the place of the delivery date line.
    QTest::newRow("service period") << "01-01-2027"
                                    << "01-31-2027"
                                    << QStringList{"0 Service period: 01-01-2027 - 01-31-2027",
                                                   "1 Service period: 01-01-2027 - 01-31-2027"};
    // A period's end without its start says nothing.
    QTest::newRow("end alone") << ""
                               << "01-31-2027" << QStringList{};
}

void PageLanguageTest::supplyLineMovesNothingElse()
{
    QFETCH(QString, deliveryDate);
    QFETCH(QString, periodEnd);
    QFETCH(QStringList, added);
    // Apart from the two supply dates, the invoice has to stay the one whose words were recorded;
    // another line count or logo would move words for a reason of its own.
    InvoiceData data = sampleInvoice(numberedLines(30));
    data.p1 = sampleLogo();
    data.invoiceTax.deliveryDate = deliveryDate;
    data.invoiceTax.periodEnd = periodEnd;
    // Not const, because addedLines takes out the recorded words it finds again in the new PDF.
    QList<Word> expected = recordedWords();
    QCOMPARE(addedLines(expected, readWords(writePdf(data, m_dir))), added);
    // What is left are recorded words that moved or vanished, and the first of them is shown.
    // value(0) also works on the empty list of a passing run.
    QVERIFY2(expected.isEmpty(), qPrintable(expected.value(0).text));
}

void PageLanguageTest::creditNoteSaysWhatItCredits_data()
{
    QTest::addColumn<InvoiceData>("data");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("absent");

    // All rows share one returned article and the number of the invoice being corrected; they
    // differ in language, in that invoice's date and in the settings. The 119,00 in the German row
    // is the price of 100 with 19 % VAT.
    const auto credit = [](const QString &language, const QString &invoiceDate) {
        InvoiceData data = invoiceInLanguage(language, {line("G1", "Returned drill", "1", "100")});
        data.invoiceTax.documentType = "381";
        data.invoiceTax.precedingInvoice = "10400";
        data.invoiceTax.precedingInvoiceDate = invoiceDate;
        return data;
    };
    // In German VAT law "Gutschrift" is an invoice issued by the customer, so the page has to
    // avoid that word for a correction made by the seller.
    QTest::newRow("German") << credit("de", "02-28-2024")
                            << QStringList{"RECHNUNGSKORREKTUR", "Korrektur der Rechnung 10400 vom 28.02.2024",
                                           "Erstattungsbetrag", "10452 119,00 EUR"}
                            << QStringList{"Fällig", "Total Due", "Gutschrift"};
    QTest::newRow("French") << credit("fr", "02-28-2024")
                            << QStringList{"AVOIR", "Avoir sur la facture 10400 du 28/02/2024", "Montant crédité"}
                            << QStringList{"Échéance", "Total Due"};
    QTest::newRow("Dutch") << credit("nl", "02-28-2024")
                           << QStringList{"CREDITNOTA", "Creditnota voor factuur 10400 van 28-02-2024",
                                          "Gecrediteerd bedrag"}
                           << QStringList{"Vervaldatum", "Total Due"};
    // Without a date the sentence has to end after the number; "10400 of" would show that the
    // joining word was left standing alone.
    QTest::newRow("English, the invoice's date unknown")
        << credit("en", "") << QStringList{"CREDIT NOTE", "Corrects invoice 10400", "Amount credited"}
        << QStringList{"Due date", "Total Due", "10400 of"};
    // A company without further settings: the credit note as it always was, with the date where known.
    InvoiceData before = credit("en", "02-28-2024");
    // Emptying all settings brings back the earlier page: a due date and "Total Due" are printed
    // and no currency code, but the corrected invoice is still named with its date.
    before.sellerSettings = {};
    QTest::newRow("without settings") << before
                                      << QStringList{"Due date: 04-13-2024", "CREDIT NOTE",
                                                     "Corrects invoice 10400 of 02-28-2024", "Total Due"}
                                      << QStringList{"Amount credited", "EUR"};
}

void PageLanguageTest::creditNoteSaysWhatItCredits()
{
    QFETCH(InvoiceData, data);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);
    QStringList lines;
    const QString wrong = wrongOnPage(data, m_dir, printed, &lines);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // The search above only proves that texts are there. Words of an ordinary invoice, such as the
    // due date, have to be ruled out one by one.
    for (const QString &text : absent)
        QVERIFY2(!lines.join('\n').contains(text), qPrintable(text + " in\n" + lines.join('\n')));
    // The seller pays a credit note: nothing for the buyer to scan.
    QCOMPARE(codesOnLastPage(data), 0);
}

void PageLanguageTest::exemptionTextReplacesTheReason_data()
{
    QTest::addColumn<InvoiceData>("data");
    // The whole printed line, as the test compares it in full and not as a part of a longer line.
    QTest::addColumn<QString>("note"); // pdftotext reads a no-break space as a blank
    const QString text = "Steuerfrei nach § 4 Nr. 21 UStG";

    InvoiceData exemptSeller = invoiceInLanguage("en", {line("J1", "Lesson", "2", "45.50")}, "E");
    // The English row expects this text alone, while the German and French rows expect a label in
    // front of it.
    exemptSeller.sellerSettings.exemptionText = text;
    QTest::newRow("exempt seller, English") << exemptSeller << text;
    InvoiceData german = exemptSeller;
    german.sellerSettings.invoiceLanguage = "de";
    QTest::newRow("exempt seller, German") << german << "Steuerbefreiung: " + text;
    // Only one of the two lines is exempt here, and the seller's text has to be printed for it all
    // the same.
    InvoiceData exemptLine = invoiceInLanguage("fr",
                                               {line("J1", "Cours", "1", "30", "E"), line("J2", "Scie", "1", "20")});
    exemptLine.sellerSettings.exemptionText = "article 261-4-4° du CGI";
    QTest::newRow("exempt line, French") << exemptLine << "Exonération de TVA : article 261-4-4° du CGI";
    // With no exemption text set, the seller's reason is printed as it was entered, untranslated,
    // behind the Dutch label.
    InvoiceData reasonOnly = invoiceInLanguage("nl", {line("J1", "Les", "1", "30", "E")});
    QTest::newRow("no exemption text: the reason")
        << reasonOnly << "Vrijgesteld van btw: Exempt as a small business (section 19)";
}

void PageLanguageTest::exemptionTextReplacesTheReason()
{
    QFETCH(InvoiceData, data);
    QFETCH(QString, note);
    const QStringList lines = printedLines(data, m_dir);
    // contains on a list asks for an equal line, so further words on it or a line break within the
    // note make the check fail.
    QVERIFY2(lines.contains(note), qPrintable(note + " not in\n" + lines.join('\n')));
    // The row without an exemption text is left out, since the reason is just what it expects to
    // see. In the others the reason must not be printed beside the text that replaces it.
    if (!data.sellerSettings.exemptionText.isEmpty())
        QVERIFY(!lines.join('\n').contains(data.sellerTax.exemptionReason));
}

QTEST_MAIN(PageLanguageTest)
#include "test_page_language.moc"
