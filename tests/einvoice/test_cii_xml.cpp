// The Cross Industry Invoice XML of invoices of every kind the program makes,
// checked by the official EN 16931, Factur-X and XRechnung rules, its figures
// read against the page's, and what an invoice lacks said field by field.
#include "CiiWriter.h"
#include "DocumentOutput.h"
#include "EInvoiceGaps.h"
#include "InvoiceTaxes.h"
#include "PostalAddress.h"
#include "SampleInvoices.h"
#include "Validator.h"

#include <QXmlStreamReader>
#include <QtTest>

// Qt Test stores a column's values in QVariant, so the types passed to addColumn and QFETCH are
// made known to the meta-type system here, at global scope and ahead of their first use.
Q_DECLARE_METATYPE(documents::InvoiceData)
Q_DECLARE_METATYPE(einvoice::Guideline)

using namespace einvoice;
using namespace samples;
using namespace support;

namespace {

// One row of validInvoices(). With the guideline defaulted, an entry for plain EN 16931 needs a
// name and an invoice, and an XRechnung entry adds a third value.
struct Case {
    // Serves as the row name in the data-driven test and, through writeFile, as the name of the
    // XML file.
    QString name;
    InvoiceData data;
    Guideline guideline = Guideline::En16931;
};

// The exemption sits on the seller, scheme "E", and not on the lines, which name no rate. The
// reason has to be filled with it: missingFieldsAreNamed clears it and expects it to be reported.
InvoiceData exemptSmallBusiness()
{
    InvoiceData d = germanInvoice(
        {line("SERV-1", "Beratung", "3", "80.00"), line("SERV-2", "Fahrtkosten", "1", "25.50")});
    d.sellerTax.vatScheme = "E";
    d.sellerTax.exemptionReason = "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG";
    return d;
}

// Both lines carry the category "AE" while the seller keeps the scheme "S". The buyer moves to
// Austria with a VAT ID to match, since reverse charge is reported as incomplete without one.
InvoiceData reverseCharge()
{
    InvoiceData d = germanInvoice(
        {line("BOLT-M8", "Bolt M8", "100", "0.35", "AE"), line("NUT-M8", "Nut M8", "100", "0.12", "AE")});
    d.buyer = party("Wiener Schrauben GmbH", "", "Ringstraße 1", "", "1010 Wien");
    d.invoiceTax.buyerCountryCode = "AT";
    d.invoiceTax.buyerVatId = "ATU12345678";
    return d;
}

// The rate "0 K" joins a rate of zero to the category K. Buyer and ship-to are the same French
// party, and both country codes change with it, because this kind of supply needs the ship-to
// country as well as the buyer's VAT ID.
InvoiceData intraCommunitySupply()
{
    InvoiceData d = germanInvoice({line("DRILL", "Drill", "2", "149.00", "0 K")});
    d.shipTo = party("Outils Dupont SARL", "", "12 rue de la Paix", "", "75002 Paris");
    d.buyer = d.shipTo;
    d.invoiceTax.buyerCountryCode = "FR";
    d.invoiceTax.shipCountryCode = "FR";
    d.invoiceTax.buyerVatId = "FR40303265045";
    return d;
}

// The underscore is needed because `export` is a C++ keyword. The VAT ID is cleared so that the
// German one from the base sample doesn't stay with a buyer in the US.
InvoiceData export_()
{
    InvoiceData d = germanInvoice({line("SAW", "Saw", "4", "39.90", "G")});
    d.buyer = party("Harbor Supply Co.", "Accounts Payable", "PO Box 4410", "", "Portland, OR 97208");
    d.shipTo = d.buyer;
    d.invoiceTax.buyerCountryCode = "US";
    d.invoiceTax.shipCountryCode = "US";
    d.invoiceTax.buyerVatId.clear();
    return d;
}

// Quantities and prices stay positive; the type code 381 is what makes this a credit note. The
// corrected invoice is named by number alone, which gives correctedInvoiceIsNamed its row without
// a date.
InvoiceData creditNote()
{
    InvoiceData d = germanInvoice(
        {line("BOLT-M8", "Bolt M8, returned", "10", "0.35"), line("BOOK", "Manual", "1", "12.00", "7")});
    d.invoiceTax.documentType = "381";
    d.invoiceTax.precedingInvoice = "10451";
    return d;
}

// Five lines that put rounding, a negative line and three rates into one invoice. The half cent
// line gives 0.05 at 7 % = 0.0035, a VAT that rounds to 0.00, and the discount lowers the net at
// 19 % below the sum of its two goods lines.
InvoiceData centRounding()
{
    // 2.5 x 3.33 = 8.325 and 60.64 at 19 % = 11.5216: each rounded once, half away from zero.
    return germanInvoice({line("A", "Cable, per metre", "2.5", "3.33", "", "MTR"), line("B", "Sheet", "1", "60.64"),
                          line("C", "Half cent", "1", "0.05", "7"), line("D", "Discount", "1", "-5.00"),
                          line("E", "Zero rated book", "3", "9.99", "0 Z")});
}

InvoiceData manyLines()
{
    QList<InvoiceLineRow> lines;
    for (int i = 1; i <= 60; ++i)
        lines.append(line(QStringLiteral("K%1").arg(i), QStringLiteral("Item %1").arg(i), QString::number(i),
                          QStringLiteral("%1.%2").arg(i % 7 + 1).arg(i % 100, 2, 10, QChar('0')), i % 3 ? "" : "7"));
    return germanInvoice(lines);
}

// Mixes markup characters (<, >, & and quotes) with letters outside Latin-1, so one invoice tries
// both escaping and encoding. textIsEscapedByTheWriter compares these exact texts, so change them
// together.
InvoiceData foreignNames()
{
    InvoiceData d = germanInvoice({line("ŁÓDŹ-1", "Płyta „Żółw“ <15 mm> & more", "2", "17.50"),
                                   line("ÆØÅ", "Smørrebrød-Messer 'Spezial'", "1", "8.00", "7")});
    d.seller.name = "Müller & Söhne <Werkzeuge> GmbH";
    d.buyer = party("Łódź Narzędzia Sp. z o.o.", "Paweł Wójcik", "ul. Piotrkowska 104", "", "90-926 Łódź");
    d.invoiceTax.buyerCountryCode = "PL";
    d.invoiceTax.buyerVatId = "PL5260250995";
    return d;
}

// The payment terms of the base sample stay, and they are enough: the check asks for terms or a
// due date, not both. Clearing the terms here too would make the invoice incomplete.
InvoiceData withoutBankOrDueDate()
{
    InvoiceData d = germanInvoice({line("X", "Service", "1", "100.00")});
    d.sellerTax.iban.clear();
    d.sellerTax.bic.clear();
    d.invoiceTax.dueDate.clear();
    d.txtPO.clear();
    d.shipTo = {};
    return d;
}

// Control characters an older program left in fields, which XML cannot carry.
InvoiceData withControlCharacters()
{
    // A \x escape takes in every hex digit that follows it, so the blanks after \x02 and \x07 also
    // end the escapes. The lone surrogate 0xD800 is half of a UTF-16 pair and no character by
    // itself; it is added as a QChar because a string literal can't hold it.
    InvoiceData d = germanInvoice({line("A\x01", "Bolt\x02 M8\x1f", "1", "1.00")});
    d.buyer.name = QString("Kunde\x07 AG") + QChar(0xD800);
    return d;
}

// A German supply made on one day, or over a period (first and last day).
InvoiceData supplied(const QString &deliveryDate, const QString &periodEnd = {})
{
    // Both values are stored as given, without a check. Tests use that to build a period that runs
    // backwards, one without a start, and dates that can't be read.
    InvoiceData d = germanInvoice({line("SERV-1", "Wartung", "4", "85.00")});
    d.invoiceTax.deliveryDate = deliveryDate;
    d.invoiceTax.periodEnd = periodEnd;
    return d;
}

// 2024 is a leap year, so 29 February is a real day and the period covers the whole month.
InvoiceData intraCommunityOverAPeriod()
{
    InvoiceData d = intraCommunitySupply();
    d.invoiceTax.deliveryDate = "02-01-2024";
    d.invoiceTax.periodEnd = "02-29-2024";
    return d;
}

// Dated 28 February, which the XML has to show as 20240228.
InvoiceData creditNoteWithTheCorrectedDate()
{
    InvoiceData d = creditNote();
    d.invoiceTax.precedingInvoiceDate = "02-28-2024";
    return d;
}

// The legal name differs from the trading name in the base sample, so a test can tell which of the
// two was written. legalNameNamesTheSeller puts each row's own value in its place.
InvoiceData withLegalName()
{
    InvoiceData d = germanInvoice({line("A", "Item", "1", "10.00")});
    d.sellerSettings.legalName = "Varnello Werkzeuge Gesellschaft mit beschränkter Haftung";
    return d;
}

// Two tests run over this list, so an invoice added here must have no gaps under its guideline,
// pass the validator and show its figures on the page. Names must stay distinct even after
// writeFile has turned punctuation into dashes, or one file would overwrite another in the shared
// directory.
QList<Case> validInvoices()
{
    // 100 x 0.35 = 35.00, and with the nuts at 100 x 0.12 = 12.00 the "one rate" invoice has a net
    // of 47.00, VAT of 8.93 at 19 % and a total of 55.93.
    const InvoiceLineRow bolts = line("BOLT-M8", "Bolt M8", "100", "0.35");
    const QList<InvoiceLineRow> twoLines{bolts, line("NUT-M8", "Nut M8", "100", "0.12")};
    return {
        {"one rate", germanInvoice(twoLines)},
        {"two rates", germanInvoice({bolts, line("BOOK", "Manual", "2", "12.00", "7")})},
        {"zero rated", germanInvoice({bolts, line("BOOK", "Book", "1", "27.00", "0 Z")})},
        {"exempt small business", exemptSmallBusiness()},
        {"reverse charge to an EU buyer", reverseCharge()},
        {"intra-community supply", intraCommunitySupply()},
        {"export", export_()},
        {"credit note", creditNote()},
        {"fractions and cent rounding", centRounding()},
        {"prices of four places", germanInvoice(fourPlaceLines())},
        {"many lines", manyLines()},
        {"non-ASCII names and addresses", foreignNames()},
        {"no bank account or due date", withoutBankOrDueDate()},
        {"control characters in fields", withControlCharacters()},
        {"a date of supply", supplied("03-04-2024")},
        {"a service period", supplied("02-01-2024", "02-29-2024")},
        {"a period of one day", supplied("03-04-2024", "03-04-2024")},
        {"intra-community supply over a period", intraCommunityOverAPeriod()},
        {"credit note with the corrected invoice's date", creditNoteWithTheCorrectedDate()},
        {"the company's legal name", withLegalName()},
        {"XRechnung with a date of supply", supplied("03-04-2024"), Guideline::XRechnung},
        {"XRechnung with a service period", supplied("02-01-2024", "02-29-2024"), Guideline::XRechnung},
        {"XRechnung credit note with the corrected invoice's date", creditNoteWithTheCorrectedDate(),
         Guideline::XRechnung},
        {"XRechnung", germanInvoice(twoLines), Guideline::XRechnung},
        {"XRechnung credit note", creditNote(), Guideline::XRechnung},
        {"XRechnung with two rates and fractions", centRounding(), Guideline::XRechnung},
    };
}

// Turns a test or case name into a file name and returns the full path, which is also the key by
// which Verdict finds the lines about this file. Writing the same name twice in one directory
// replaces the first file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QString fileName = name;
    // A run of other characters becomes a single dash: "the company's legal name" gives
    // "the-company-s-legal-name".
    fileName.replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
    const QString path = dir.filePath(fileName + ".xml");
    QFile file(path);
    // A short write counts as a failure too. qFatal ends the whole program; QVERIFY can't be used
    // in a function that returns a value, as it leaves with a bare return.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    // The QFile is closed when it goes out of scope, which flushes its buffer, so the file is
    // complete before a caller hands the path to the validator.
    return path;
}

// The texts of the elements named `name` (without prefix), in order.
QStringList elementTexts(const QByteArray &xml, const QString &name)
{
    // Works for elements that hold text alone: readElementText raises an error on a child element,
    // which ends the loop with the texts found up to there. Matching ignores the namespace and the
    // place in the document, so "LineTotalAmount" yields the amounts of the lines and then the
    // header's sum.
    QStringList texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            texts.append(reader.readElementText());
    return texts;
}

// Compared with the namespace URI and not with a prefix, because a prefix is merely the document's
// own shorthand for it.
const QString QdtNamespace = QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100");

// The texts of the elements named `child` inside those named `parent`, in
// order; only those of the namespace `ns` when one is given.
QStringList textsWithin(const QByteArray &xml, const QString &parent, const QString &child, const QString &ns = {})
{
    // Needed where the same element name occurs in several places, as DateTimeString and Name do.
    // The child may lie at any depth below the parent: asking for DateTimeString in
    // BillingSpecifiedPeriod finds the start and the end date, though each sits in an element of
    // its own.
    QStringList texts;
    QXmlStreamReader reader(xml);
    int depth = 0; // inside how many `parent` elements
    while (!reader.atEnd()) {
        // The parent is tested first, so its tags move the depth and are never collected as a
        // child. readElementText consumes the child's end tag as well, which keeps the count of
        // parents right. A child of another namespace is passed over and the loop simply reads on.
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.name() == parent)
            ++depth;
        else if (token == QXmlStreamReader::EndElement && reader.name() == parent)
            --depth;
        else if (token == QXmlStreamReader::StartElement && depth > 0 && reader.name() == child
                 && (ns.isEmpty() || reader.namespaceUri() == ns))
            texts.append(reader.readElementText());
    }
    return texts;
}

// Writes `xml` under the test row's name, fails the test unless it passes the
// rules of `guideline` without a line naming any of `absentRules` (a warning
// included), and skips it where the validator cannot run. Call it last.
void expectValidXml(const QByteArray &xml, Guideline guideline, const QStringList &absentRules = {})
{
    // QSKIP and QVERIFY2 return from this helper and not from the test that called it, so code
    // after the call would still run on a failed or skipped row. The directory is removed on
    // return, by which time the validator has finished with the file.
    QTemporaryDir dir;
    // The tag is the name of the current data row, so this helper belongs in tests that have a
    // _data function.
    const QString path = writeFile(dir, QTest::currentDataTag(), xml);
    const Verdict verdict = validate({path}, guideline == Guideline::XRechnung);
    // Exit code 2 is tested before success: it says that a tool is lacking, which tells nothing
    // about the invoice.
    if (verdict.exitCode == 2)
        QSKIP(qPrintable("the validator cannot run here: " + verdict.output));
    QVERIFY2(verdict.exitCode == 0, qPrintable(verdict.output));
    // A warning leaves the exit code at 0, so the rules that must stay silent are looked for by
    // name in the report.
    for (const QString &rule : absentRules)
        QVERIFY2(verdict.linesNaming(path, rule).isEmpty(), qPrintable(verdict.output));
}

// Goes the way of a printed invoice: the page is generated, turned into a PDF in the caller's
// directory and read back with pdftotext. The text thus comes from the finished page and not from
// the data, which makes it an independent witness for the XML. The fixed name page.pdf allows one
// page at a time in a directory.
QString pageText(const InvoiceData &data, const QTemporaryDir &dir)
{
    documents::PrintDocument document;
    documents::DocumentState state;
    documents::subGenerateInvoice(document, data, state);
    const QString pdf = dir.filePath("page.pdf");
    QString error;
    if (!documents::ConvertToPdf(document, pdf, &error))
        qFatal("%s", qPrintable(error));
    QProcess text;
    // -layout keeps the columns of the page apart with blanks, which onPage relies on to tell one
    // amount from the next. The "-" sends the text to standard output.
    text.start("pdftotext", {"-layout", pdf, "-"});
    // Without pdftotext nothing is read and the text stays empty, so the caller reports the first
    // amount it looks for as not on the page.
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

// An amount of the XML as the page prints it: "1234.50" as "1234.50", "0.00" as ".00".
QString printed(const QString &xmlAmount)
{
    // Only a zero that stands alone before the point goes: "10.00" stays as it is, and "-0.50"
    // becomes "-.50". At most one of the two conditions applies, since a text shortened by the
    // first begins with the point.
    QString text = xmlAmount;
    if (text.startsWith("0."))
        text.remove(0, 1);
    if (text.startsWith("-0."))
        text.remove(1, 1);
    return text;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot with the suffix _data first, to build
// the rows for its namesake. Renaming one of a pair without the other leaves the test without its
// rows.
class TestCiiXml : public QObject {
    Q_OBJECT
private slots:
    void everyKindOfInvoicePassesTheOfficialRules();
    void invalidInvoicesFailTheRules();
    void figuresAreThoseOnThePage_data();
    void figuresAreThoseOnThePage();
    void pricesAndQuantitiesKeepTheirPlaces();
    void missingFieldsAreNamed_data();
    void missingFieldsAreNamed();
    void cityLinesSplit_data();
    void cityLinesSplit();
    void textIsEscapedByTheWriter();
    void notesAreThePrintedTexts_data();
    void notesAreThePrintedTexts();
    void supplyDatesAreWritten_data();
    void supplyDatesAreWritten();
    void correctedInvoiceIsNamed_data();
    void correctedInvoiceIsNamed();
    void legalNameNamesTheSeller_data();
    void legalNameNamesTheSeller();
};

// Sorts the files by guideline and validates each group in one call, so the validator starts twice
// and not once per invoice. Each invoice must first pass the program's own check, which shows that
// the check reports no gap in an invoice the official rules accept.
void TestCiiXml::everyKindOfInvoicePassesTheOfficialRules()
{
    // Outlives both loops, since the files written in the first are read by the validator in the
    // second.
    QTemporaryDir dir;
    QStringList en16931, xrechnung;
    QHash<QString, QString> caseOf;
    for (const Case &c : validInvoices()) {
        const QStringList missing = missingForEInvoice(c.data, c.guideline);
        QVERIFY2(missing.isEmpty(), qPrintable(c.name + ": " + missing.join("; ")));
        const QString path = writeFile(dir, c.name, ciiXml(c.data, c.guideline));
        caseOf.insert(path, c.name);
        (c.guideline == Guideline::XRechnung ? xrechnung : en16931).append(path);
    }
    // The flag picks the group and also switches the validator to the XRechnung rules. Any exit
    // code other than 0 and 2 fails the test with the full report, including the -1 of a run that
    // crashed or took too long.
    for (const bool x : {false, true}) {
        const Verdict verdict = validate(x ? xrechnung : en16931, x);
        if (verdict.exitCode == 2)
            QSKIP(qPrintable("the validator cannot run here: " + verdict.output));
        QVERIFY2(verdict.exitCode == 0, qPrintable(verdict.output));
    }
}

void TestCiiXml::invalidInvoicesFailTheRules()
{
    // Written past the check on purpose: the rules must catch what the check would have said.
    QTemporaryDir dir;
    // Each invoice has a single fault, so the rule expected for it can be traced to that fault
    // alone.
    InvoiceData noCurrency = germanInvoice({line("A", "Item", "1", "10.00")});
    noCurrency.sellerTax.currencyCode.clear();
    InvoiceData noBuyerReference = germanInvoice({line("A", "Item", "1", "10.00")});
    noBuyerReference.invoiceTax.buyerReference.clear();
    InvoiceData reverseChargeWithoutBuyerVatId = reverseCharge();
    reverseChargeWithoutBuyerVatId.invoiceTax.buyerVatId.clear();
    const InvoiceData periodBackwards = supplied("02-29-2024", "02-01-2024");

    // The program's own check must object to the same four invoices, so it and the official rules
    // are held to agree. The buyer reference is a gap under XRechnung only, which is why that
    // guideline is named here and again when its file is written.
    QVERIFY(!missingForEInvoice(noCurrency).isEmpty());
    QVERIFY(!missingForEInvoice(noBuyerReference, Guideline::XRechnung).isEmpty());
    QVERIFY(!missingForEInvoice(reverseChargeWithoutBuyerVatId).isEmpty());
    QVERIFY(!missingForEInvoice(periodBackwards).isEmpty());
    const QString currencyPath = writeFile(dir, "no currency", ciiXml(noCurrency));
    const QString reversePath = writeFile(dir, "reverse charge", ciiXml(reverseChargeWithoutBuyerVatId));
    const QString periodPath = writeFile(dir, "period backwards", ciiXml(periodBackwards));
    const QString referencePath = writeFile(dir, "no reference", ciiXml(noBuyerReference, Guideline::XRechnung));

    // Three files share one call, and one failing file is enough for exit code 1. The code alone
    // therefore proves little, and failsOf looks for each rule among the lines of its own file.
    const Verdict en = validate({currencyPath, reversePath, periodPath});
    if (en.exitCode == 2)
        QSKIP(qPrintable("the validator cannot run here: " + en.output));
    QCOMPARE(en.exitCode, 1);
    QVERIFY2(en.failsOf(currencyPath).join('\n').contains("BR-05"), qPrintable(en.output));
    QVERIFY2(en.failsOf(reversePath).join('\n').contains("BR-AE-02"), qPrintable(en.output));
    QVERIFY2(en.failsOf(periodPath).join('\n').contains("BR-29"), qPrintable(en.output));
    // The XRechnung flag applies to a whole call, so this file needs a run of its own.
    const Verdict x = validate({referencePath}, true);
    QCOMPARE(x.exitCode, 1);
    QVERIFY2(x.failsOf(referencePath).join('\n').contains("BR-DE-15"), qPrintable(x.output));
}

// XRechnung cases are left out because the test writes its XML without naming a guideline, and
// each of them repeats an invoice that is already in the list under EN 16931.
void TestCiiXml::figuresAreThoseOnThePage_data()
{
    QTest::addColumn<InvoiceData>("data");
    for (const Case &c : validInvoices())
        if (c.guideline == Guideline::En16931)
            QTest::newRow(qPrintable(c.name)) << c.data;
}

void TestCiiXml::figuresAreThoseOnThePage()
{
    QFETCH(InvoiceData, data);
    QTemporaryDir dir;
    const QByteArray xml = ciiXml(data);
    const QString page = pageText(data, dir);
    // The amount has to stand as a word of its own, with blanks or the end of the text around it
    // and at most a colon behind. Without these bounds "5.00" would be found inside "35.00".
    // escape() makes the point match a point and not any character.
    const auto onPage = [&page](const QString &amount) {
        return page.contains(QRegularExpression("(^|\\s)" + QRegularExpression::escape(printed(amount)) + ":?(\\s|$)"));
    };

    // Every line's amount, each rate's net and VAT, and the total due.
    QStringList amounts = elementTexts(xml, "LineTotalAmount");
    amounts += elementTexts(xml, "GrandTotalAmount");
    // The nets and taxes per rate are looked up only if the seller charges VAT. That is decided by
    // the seller's scheme, so it leaves out the small business with its scheme "E", whatever the
    // lines say.
    if (documents::vatScheme(data.sellerTax) == tax::VatScheme::Charges)
        amounts += elementTexts(xml, "BasisAmount") + elementTexts(xml, "CalculatedAmount");
    for (const QString &amount : std::as_const(amounts))
        QVERIFY2(onPage(amount), qPrintable(amount + " is not on the page:\n" + page));

    // The sums hold in the XML as on paper.
    const QStringList lineAmounts = elementTexts(xml, "LineTotalAmount");
    // Sums of doubles carry small binary errors, so the results are compared as texts of two
    // places. The header's sum comes last in document order and is kept out of the loop, or the
    // lines would be counted twice.
    double lines = 0;
    for (qsizetype i = 0; i + 1 < lineAmounts.size(); ++i) // the last is the header's sum
        lines += lineAmounts[i].toDouble();
    QCOMPARE(QString::number(lines, 'f', 2), lineAmounts.last());
    // value(0) gives an empty text and so 0 if the element is absent, which then fails the
    // comparisons below and doesn't crash.
    const double grand = elementTexts(xml, "GrandTotalAmount").value(0).toDouble();
    const double taxTotal = elementTexts(xml, "TaxTotalAmount").value(0).toDouble();
    QCOMPARE(QString::number(lines + taxTotal, 'f', 2), QString::number(grand, 'f', 2));
    // The last comparison leaves the XML and asks the program for the amount due, so a set of
    // figures that agrees with itself but is wrong as a whole is still caught.
    QCOMPARE(grand, documents::amountDue(data));
}

void TestCiiXml::pricesAndQuantitiesKeepTheirPlaces()
{
    QList<InvoiceLineRow> lines = fourPlaceLines();
    // Has more decimals than an invoice keeps: the quantity is cut to three places, 0.33333 to
    // 0.333, and the price is rounded to four, 1.23456 to 1.2346.
    lines.append(line("CABLE", "Cable, stored with more places than kept", "0.33333", "1.23456", "", "MTR"));
    const InvoiceData data = germanInvoice(lines);
    const QByteArray xml = ciiXml(data);
    // Quantities lose their trailing zeros, so 2000 has no point at all, and prices keep the four
    // places they need. Rounding a price to cents would turn 0.0125 into 0.01 and the line of
    // 25.00 into 20.00.
    QCOMPARE(elementTexts(xml, "BilledQuantity"), QStringList({"1234.5", "2000", "0.333"}));
    QCOMPARE(elementTexts(xml, "ChargeAmount"), QStringList({"0.3249", "0.0125", "1.2346"}));
    // 0.333 x 1.2346 = 0.4111218: the line of the page, .41.
    QCOMPARE(elementTexts(xml, "LineTotalAmount"), QStringList({"401.09", "25.00", "0.41", "426.50"}));
    // VAT is 426.50 x 0.19 = 81.035, half a cent that rounds up to 81.04, and 426.50 + 81.04 =
    // 507.54.
    QCOMPARE(elementTexts(xml, "GrandTotalAmount"), QStringList({"507.54"}));
    QTemporaryDir dir;
    expectValid({writeFile(dir, "four places", xml)});
}

void TestCiiXml::missingFieldsAreNamed_data()
{
    QTest::addColumn<InvoiceData>("data");
    QTest::addColumn<Guideline>("guideline");
    QTest::addColumn<QStringList>("missing");

    // The base has no gaps, so what a row lists comes from the fields it clears. `d` is reused: it
    // is set afresh before a new group of rows, and a row that follows without that builds on the
    // changes before it.
    const InvoiceData base = germanInvoice({line("A", "Item", "1", "10.00")});
    InvoiceData d = base;
    d.sellerTax.vatScheme.clear();
    QTest::newRow("no tax data") << d << Guideline::En16931
                                 << QStringList{"VAT scheme (Your Company Settings, Tax and Payment)"};
    d = base;
    d.sellerTax.currencyCode.clear();
    d.sellerTax.countryCode.clear();
    // The expected order is that of the check and not that in which the fields were cleared:
    // country comes before currency.
    QTest::newRow("no currency, no seller country")
        << d << Guideline::En16931
        << QStringList{"Country code (Your Company Settings, Tax and Payment)",
                       "Currency code (Your Company Settings, Tax and Payment)"};
    d = base;
    d.sellerTax.defaultVatRate.clear();
    d.grdLines.insert(1, line("B", "Other", "1", "5.00", "7"));
    QTest::newRow("standard rated at 0 %")
        << d << Guideline::En16931
        << QStringList{"Default VAT rate % (line 1 is standard rated at 0 %) (Your Company Settings, Tax and Payment)"};
    d = exemptSmallBusiness();
    d.sellerTax.exemptionReason.clear();
    QTest::newRow("exempt without a reason")
        << d << Guideline::En16931 << QStringList{"Exemption reason (Your Company Settings, Tax and Payment)"};
    d = base;
    d.invoiceTax.buyerReference.clear();
    d.invoiceTax.buyerEmail.clear();
    QTest::newRow("XRechnung without buyer reference")
        << d << Guideline::XRechnung
        << QStringList{"Buyer Reference (Client Information, Tax and Payment)",
                       "Buyer E-mail (Client Information, Tax and Payment)"};
    // The same invoice as in the row above, still without reference and e-mail, has no gaps under
    // plain EN 16931.
    QTest::newRow("EN 16931 needs neither") << d << Guideline::En16931 << QStringList{};
    d = base;
    d.seller.contact.attention.clear();
    // A city without a post code is as much a gap as an empty line, so the entry names both parts.
    d.seller.cityStateZip = "Hamburg";
    d.seller.contact.phone.clear();
    d.sellerTax.iban.clear();
    d.sellerTax.sellerEmail.clear();
    QTest::newRow("XRechnung without the seller's contact and bank")
        << d << Guideline::XRechnung
        << QStringList{"Attention (the contact person) (Your Company Settings, Your Company Details)",
                       "City,St,Zip (a city and a post code) (Your Company Settings, Your Company Details)",
                       "Phone (Your Company Settings, Your Company Details)",
                       "IBAN (Your Company Settings, Tax and Payment)",
                       "E-mail for invoices (Your Company Settings, Tax and Payment)"};
    d = reverseCharge();
    d.invoiceTax.buyerVatId.clear();
    d.invoiceTax.buyerCountryCode.clear();
    QTest::newRow("reverse charge without the buyer's VAT ID")
        << d << Guideline::En16931
        << QStringList{"Buyer Country Code (Client Information, Tax and Payment)",
                       "Buyer VAT ID (Client Information, Tax and Payment)"};
    d = intraCommunitySupply();
    d.invoiceTax.shipCountryCode.clear();
    QTest::newRow("intra-community supply without the ship-to country")
        << d << Guideline::En16931 << QStringList{"Ship To Country Code (Client Information, Tax and Payment)"};
    d = base;
    // 13-45-2024 has the right shape but is no date, and must be reported like an empty one. Terms
    // and due date are both cleared because either would do.
    d.txtInvoiceNumber.clear();
    d.txtInvDate = "13-45-2024";
    d.buyer.name.clear();
    d.txtTerms.clear();
    d.invoiceTax.dueDate.clear();
    d.sellerTax.vatId.clear();
    // A row with a quantity and price counts as a line even though its key is a mere blank, so its
    // description is asked for. The wholly empty second row is no line and is not mentioned.
    d.grdLines = {line("", "", "2", "5.00"), InvoiceLineRow{}};
    d.grdLines[0].key = " ";
    QTest::newRow("the header's and a line's own fields")
        << d << Guideline::En16931
        << QStringList{"VAT ID (Your Company Settings, Tax and Payment)",
                       "Invoice Number (Client Information, Invoice Header)",
                       "Invoice Date (a date as MM-DD-YYYY) (Client Information, Invoice Header)",
                       "Terms or Due Date (Client Information, Invoice Header)",
                       "Cust Name (Client Information, Invoice Header)",
                       "Description of line 1 (Client Information, Invoice Line Items)"};
    d = base;
    d.seller.name.clear();
    d.sellerSettings.legalName = "Varnello Werkzeuge GmbH";
    QTest::newRow("the legal name alone names the seller") << d << Guideline::En16931 << QStringList{};
    // A blank counts as no name at all, so the seller now has neither.
    d.sellerSettings.legalName = " ";
    QTest::newRow("neither the name nor the legal name")
        << d << Guideline::En16931 << QStringList{"Name (Your Company Settings, Your Company Details)"};
    QTest::newRow("a period ending before it starts")
        << supplied("02-29-2024", "02-01-2024") << Guideline::En16931
        << QStringList{"Period End (on or after the Delivery Date) (Client Information, Tax and Payment)"};
    QTest::newRow("a period without its first day")
        << supplied("", "02-29-2024") << Guideline::XRechnung
        << QStringList{"Delivery Date (the first day of the period) (Client Information, Tax and Payment)"};
    // Each date is reported as unreadable by itself, the first for its order and the second
    // because February has no 30th. The rule on the order of the two dates then has nothing to
    // compare and adds no entry.
    QTest::newRow("dates that do not read")
        << supplied("2024-02-01", "02-30-2024") << Guideline::En16931
        << QStringList{"Delivery Date (a date as MM-DD-YYYY) (Client Information, Tax and Payment)",
                       "Period End (a date as MM-DD-YYYY) (Client Information, Tax and Payment)"};
    QTest::newRow("a date of supply alone") << supplied("02-29-2024") << Guideline::XRechnung << QStringList{};
    d = base;
    // One empty row is the same as none.
    d.grdLines = {InvoiceLineRow{}};
    QTest::newRow("no lines") << d << Guideline::En16931
                              << QStringList{"at least one line (Client Information, Invoice Line Items)"};
}

void TestCiiXml::missingFieldsAreNamed()
{
    QFETCH(InvoiceData, data);
    QFETCH(Guideline, guideline);
    QFETCH(QStringList, missing);
    // Whole lists are compared, so an extra entry or another order fails just as a missing one
    // does.
    QCOMPARE(missingForEInvoice(data, guideline), missing);
    // An invoice without gaps needs no message. For the others, each entry has to appear on its
    // own line behind a dash, and the text has to end by saying that no file was made.
    if (!missing.isEmpty()) {
        const QString message = missingFieldsMessage(data, missing);
        for (const QString &entry : missing)
            QVERIFY(message.contains("\n- " + entry));
        QVERIFY(message.endsWith("Nothing was written."));
    }
}

void TestCiiXml::cityLinesSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("postCode");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("subdivision");
    // The two letters before the post code are the subdivision and the comma belongs to neither
    // part. The next row shows that the split doesn't depend on the comma.
    QTest::newRow("US") << "Springfield, IL 62704"
                        << "62704"
                        << "Springfield"
                        << "IL";
    QTest::newRow("US zip+4") << "Portland OR 97209-1234"
                              << "97209-1234"
                              << "Portland"
                              << "OR";
    QTest::newRow("German") << "20457 Hamburg"
                            << "20457"
                            << "Hamburg"
                            << "";
    QTest::newRow("Austrian with prefix") << "A-1010 Wien"
                                          << "A-1010"
                                          << "Wien"
                                          << "";
    QTest::newRow("Polish") << "90-926 Łódź"
                            << "90-926"
                            << "Łódź"
                            << "";
    // "AB" belongs to the post code here, although two capital letters before the end of a US line
    // mean a state.
    QTest::newRow("Dutch") << "1012 AB Amsterdam"
                           << "1012 AB"
                           << "Amsterdam"
                           << "";
    // A post code of two words at the end. The Canadian row below has the same form with a
    // province in front, which must be split off and not taken into the city.
    QTest::newRow("British") << "London SW1A 1AA"
                             << "SW1A 1AA"
                             << "London"
                             << "";
    QTest::newRow("Canadian") << "Ottawa, ON K1A 0B1"
                              << "K1A 0B1"
                              << "Ottawa"
                              << "ON";
    QTest::newRow("two-word town") << "Bad Homburg 61348"
                                   << "61348"
                                   << "Bad Homburg"
                                   << "";
    // Without a post code the whole text is the city, with the blanks around it removed.
    QTest::newRow("city alone") << "  Hamburg "
                                << ""
                                << "Hamburg"
                                << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestCiiXml::cityLinesSplit()
{
    QFETCH(QString, text);
    const CityLine line = splitCityLine(text);
    // QTEST compares with the named column of the current row, which saves fetching the three
    // expected values.
    QTEST(line.postCode, "postCode");
    QTEST(line.city, "city");
    QTEST(line.subdivision, "subdivision");
}

void TestCiiXml::textIsEscapedByTheWriter()
{
    const QByteArray xml = ciiXml(foreignNames());
    // The loop ends at the end of the document and at the first error alike, so hasError has to be
    // asked afterwards to tell the two apart.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY(elementTexts(xml, "Name").contains("Müller & Söhne <Werkzeuge> GmbH"));
    QVERIFY(elementTexts(xml, "Name").contains("Płyta „Żółw“ <15 mm> & more"));
    // City names come in the order of the parties: the seller's first and the buyer's second,
    // hence index 1.
    QCOMPARE(elementTexts(xml, "CityName").value(1), QString("Łódź"));

    // Control characters an older program left in a field are no XML: left out.
    const QByteArray clean = ciiXml(withControlCharacters());
    QXmlStreamReader check(clean);
    while (!check.atEnd())
        check.readNext();
    QVERIFY2(!check.hasError(), qPrintable(check.errorString()));
    // Names follow document order: the item, the seller, the buyer, the ship-to party. Dropping
    // the characters must leave the blank beside them, so the item reads "Bolt M8" and the buyer
    // "Kunde AG".
    QCOMPARE(elementTexts(clean, "Name"),
             QStringList({"Bolt M8", "Varnello Werkzeuge GmbH", "Kunde AG", "Baumarkt Süd KG"}));
    QCOMPARE(elementTexts(clean, "SellerAssignedID"), QStringList{"A"});
}

void TestCiiXml::notesAreThePrintedTexts_data()
{
    QTest::addColumn<InvoiceData>("data");
    QTest::addColumn<QString>("reason");

    // The small business already has an exemption reason in its tax data. The exemption text from
    // the seller's settings replaces it in the note and gets the German label in front.
    InvoiceData exempt = exemptSmallBusiness();
    exempt.sellerSettings.invoiceLanguage = "de";
    exempt.sellerSettings.exemptionText = "Steuerfrei nach § 19 Abs. 1 UStG";
    QTest::newRow("exemption text in German") << exempt << "Steuerbefreiung: Steuerfrei nach § 19 Abs. 1 UStG";
    InvoiceData reverse = reverseCharge();
    reverse.sellerSettings.invoiceLanguage = "fr";
    QTest::newRow("reverse charge in French") << reverse << "Autoliquidation";
    InvoiceData supply = intraCommunitySupply();
    supply.sellerSettings.invoiceLanguage = "nl";
    QTest::newRow("intra-community supply in Dutch") << supply << "Intracommunautaire levering";
    InvoiceData exported = export_();
    exported.sellerSettings.invoiceLanguage = "de";
    QTest::newRow("export in German") << exported << "Steuerfreie Ausfuhrlieferung";
}

void TestCiiXml::notesAreThePrintedTexts()
{
    QFETCH(InvoiceData, data);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QByteArray xml = ciiXml(data);
    // One reason is expected even for the reverse charge invoice, whose two lines share a category
    // and so a single tax entry.
    QCOMPARE(elementTexts(xml, "ExemptionReason"), QStringList{reason});
    // The same wording has to be on the page, so a translation can't reach the XML and miss the
    // paper, or the other way round.
    QVERIFY2(pageText(data, dir).contains(reason), qPrintable(reason));

    // The codes are those of the same invoice in English.
    InvoiceData english = data;
    // Default settings take away the language and the exemption text together, which leaves the
    // tax data as it was. If a code followed the wording, the comparison below would differ.
    english.sellerSettings = {};
    const QByteArray englishXml = ciiXml(english);
    for (const char *element : {"ExemptionReasonCode", "CategoryCode", "TypeCode"})
        QCOMPARE(elementTexts(xml, element), elementTexts(englishXml, element));

    const QString path = writeFile(dir, QTest::currentDataTag(), xml);
    const Verdict verdict = validate({path});
    if (verdict.exitCode == 2)
        QSKIP(qPrintable("the validator cannot run here: " + verdict.output));
    QVERIFY2(verdict.exitCode == 0, qPrintable(verdict.output));
}

void TestCiiXml::supplyDatesAreWritten_data()
{
    QTest::addColumn<InvoiceData>("data");
    QTest::addColumn<Guideline>("guideline");
    QTest::addColumn<QString>("delivered");  // BT-72, yyyyMMdd
    QTest::addColumn<QStringList>("period"); // BG-14's first and last day
    // A period fills the second list and leaves the single date empty, so the rows also check that
    // a start of a period isn't written as a date of delivery too.
    const QStringList february{"20240201", "20240229"};
    QTest::newRow("a date of supply") << supplied("03-04-2024") << Guideline::En16931 << "20240304" << QStringList{};
    QTest::newRow("a service period") << supplied("02-01-2024", "02-29-2024") << Guideline::En16931 << "" << february;
    QTest::newRow("XRechnung with a date of supply")
        << supplied("03-04-2024") << Guideline::XRechnung << "20240304" << QStringList{};
    QTest::newRow("XRechnung with a service period")
        << supplied("02-01-2024", "02-29-2024") << Guideline::XRechnung << "" << february;
    // An intra-community supply always states when: its own date, its period, else the invoice's date.
    InvoiceData d = intraCommunitySupply();
    d.invoiceTax.deliveryDate = "03-04-2024";
    QTest::newRow("intra-community supply on its date") << d << Guideline::En16931 << "20240304" << QStringList{};
    QTest::newRow("intra-community supply over a period")
        << intraCommunityOverAPeriod() << Guideline::En16931 << "" << february;
    // 14 March 2024 is the invoice date of the shared sample, and the due date of 13 April lies 30
    // days after it.
    QTest::newRow("intra-community supply without a date")
        << intraCommunitySupply() << Guideline::En16931 << "20240314" << QStringList{};
}

void TestCiiXml::supplyDatesAreWritten()
{
    QFETCH(InvoiceData, data);
    QFETCH(Guideline, guideline);
    QFETCH(QString, delivered);
    QFETCH(QStringList, period);
    QVERIFY(missingForEInvoice(data, guideline).isEmpty());
    const QByteArray xml = ciiXml(data, guideline);
    // DateTimeString also holds dates of other kinds, such as the invoice's own, so the search is
    // limited to the delivery event.
    QCOMPARE(textsWithin(xml, "ActualDeliverySupplyChainEvent", "DateTimeString"),
             delivered.isEmpty() ? QStringList{} : QStringList{delivered});
    QCOMPARE(textsWithin(xml, "BillingSpecifiedPeriod", "DateTimeString"), period);
    // mid(0, 1) is the first day and mid(1) the rest. For a row without a period both are empty
    // lists, so the same lines also check that no start or end is written.
    QCOMPARE(textsWithin(xml, "StartDateTime", "DateTimeString"), period.mid(0, 1));
    QCOMPARE(textsWithin(xml, "EndDateTime", "DateTimeString"), period.mid(1));

    // The receiver learns when the supply was made: no rule asks for it.
    expectValidXml(xml, guideline, {"BR-FX-EN-04", "BR-DE-TMP-32"});
}

void TestCiiXml::correctedInvoiceIsNamed_data()
{
    QTest::addColumn<InvoiceData>("data");
    QTest::addColumn<Guideline>("guideline");
    QTest::addColumn<QStringList>("issued"); // BT-26, yyyyMMdd
    QTest::newRow("with the corrected invoice's date")
        << creditNoteWithTheCorrectedDate() << Guideline::En16931 << QStringList{"20240228"};
    QTest::newRow("XRechnung with the corrected invoice's date")
        << creditNoteWithTheCorrectedDate() << Guideline::XRechnung << QStringList{"20240228"};
    QTest::newRow("its date unknown") << creditNote() << Guideline::En16931 << QStringList{};
    InvoiceData d = creditNote();
    // The date can't be read and is left out, but the number of the corrected invoice must still
    // be there.
    d.invoiceTax.precedingInvoiceDate = "02-30-2024";
    QTest::newRow("a date that is no day") << d << Guideline::En16931 << QStringList{};
}

void TestCiiXml::correctedInvoiceIsNamed()
{
    QFETCH(InvoiceData, data);
    QFETCH(Guideline, guideline);
    QFETCH(QStringList, issued);
    const QByteArray xml = ciiXml(data, guideline);
    // The document's own type code comes first; later elements of that name belong to other parts,
    // such as the tax entries.
    QCOMPARE(elementTexts(xml, "TypeCode").value(0), QString("381"));
    QCOMPARE(textsWithin(xml, "InvoiceReferencedDocument", "IssuerAssignedID"), QStringList{"10451"});
    // BT-26 is a formatted date, of the qualified data type.
    QCOMPARE(textsWithin(xml, "FormattedIssueDateTime", "DateTimeString", QdtNamespace), issued);
    QCOMPARE(textsWithin(xml, "InvoiceReferencedDocument", "DateTimeString"), issued);

    expectValidXml(xml, guideline);
}

void TestCiiXml::legalNameNamesTheSeller_data()
{
    QTest::addColumn<QString>("legalName");
    QTest::addColumn<QString>("sellerName"); // BT-27
    QTest::newRow("the legal name") << "Varnello Werkzeuge Gesellschaft mit beschränkter Haftung"
                                    << "Varnello Werkzeuge Gesellschaft mit beschränkter Haftung";
    // The ampersand checks escaping in this field along the way, while the blanks at both ends
    // must go.
    QTest::newRow("blanks around it") << "  Varnello Werkzeuge GmbH & Co. KG "
                                      << "Varnello Werkzeuge GmbH & Co. KG";
    QTest::newRow("no legal name: the company name") << ""
                                                     << "Varnello Werkzeuge GmbH";
    // Blanks have to be treated as no entry, or the seller would be written with an empty name.
    QTest::newRow("blanks only: the company name") << "   "
                                                   << "Varnello Werkzeuge GmbH";
}

void TestCiiXml::legalNameNamesTheSeller()
{
    QFETCH(QString, legalName);
    QFETCH(QString, sellerName);
    InvoiceData data = withLegalName();
    data.sellerSettings.legalName = legalName;
    const QByteArray xml = ciiXml(data);
    // Exactly one name is expected, so the legal name takes the place of the company name and
    // isn't added beside it. The buyer's name in the next check must not be touched.
    QCOMPARE(textsWithin(xml, "SellerTradeParty", "Name"), QStringList{sellerName});
    QCOMPARE(textsWithin(xml, "BuyerTradeParty", "Name"), QStringList{"Baumarkt Süd KG"});

    expectValidXml(xml, Guideline::En16931);
}

// Starts the Qt application object that drawing the page needs and then runs the slots. The moc
// file is included below because a class with Q_OBJECT that is declared in a .cpp file has its
// generated code compiled along with it.
QTEST_MAIN(TestCiiXml)
#include "test_cii_xml.moc"
