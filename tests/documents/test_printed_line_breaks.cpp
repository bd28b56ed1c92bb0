// Stored texts holding line breaks (from an older program, or loaded with
// recutil) print on one line with a blank where each break was, on the
// invoice and on the report, as the PDF's words show.
#include "DocumentOutput.h"
#include "DocumentTestSupport.h"
#include "PdfWords.h"
#include "ReportLayout.h"

#include <QtTest>

using namespace documents;
using namespace support;

namespace {

// The words of the document's PDF, in the order the page gives them.
QStringList pdfWords(const PrintDocument &document, const QTemporaryDir &dir)
{
    const QString pdf = dir.filePath("page.pdf");
    QString error;
    if (!ConvertToPdf(document, pdf, &error))
        qFatal("%s", qPrintable(error));
    QStringList words;
    for (const Word &word : readWords(pdf))
        words.append(word.text);
    return words;
}

// The two words, each a word of its own and the second right after the first.
bool standApart(const QStringList &words, const QString &first, const QString &second)
{
    const qsizetype at = words.indexOf(first);
    return at >= 0 && words.value(at + 1) == second;
}

} // namespace

class PrintedLineBreaksTest : public QObject {
    Q_OBJECT
private slots:
    void invoiceTextsPrintBreaksAsBlanks_data();
    void invoiceTextsPrintBreaksAsBlanks();
    void wrappedDescriptionKeepsItsWordsApart();
    void reportTextsPrintBreaksAsBlanks_data();
    void reportTextsPrintBreaksAsBlanks();

private:
    QTemporaryDir m_dir;
};

namespace {

void addBreakRows(const QStringList &places)
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("lineBreak");
    // Windows, Unix and the old Macintosh ends of line, as files of each kept them.
    const QList<QPair<const char *, QString>> breaks{{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    for (const QString &place : places)
        for (const auto &[name, lineBreak] : breaks)
            QTest::addRow("%s, %s", qPrintable(place), name) << place << lineBreak;
}

} // namespace

void PrintedLineBreaksTest::invoiceTextsPrintBreaksAsBlanks_data()
{
    addBreakRows({"description", "ship to address", "customer name", "company address", "closing message"});
}

void PrintedLineBreaksTest::invoiceTextsPrintBreaksAsBlanks()
{
    QFETCH(QString, place);
    QFETCH(QString, lineBreak);
    const QString text = "Quillon" + lineBreak + "Brassard";
    InvoiceData data = sampleInvoice({{"K1", "Bolts", "ea", "2", "1.25"}});
    if (place == "description")
        data.grdLines[0].description = text;
    else if (place == "ship to address")
        data.shipTo.address.line1 = text;
    else if (place == "customer name")
        data.buyer.name = text;
    else if (place == "company address")
        data.seller.address.line1 = text;
    else
        data.seller.closingLines[0] = text;

    PrintDocument document;
    DocumentState state;
    subGenerateInvoice(document, data, state);
    const QStringList words = pdfWords(document, m_dir);
    QVERIFY2(standApart(words, "Quillon", "Brassard"), qPrintable(words.join(' ')));
}

void PrintedLineBreaksTest::wrappedDescriptionKeepsItsWordsApart()
{
    // Too long for its cell even at the smallest size: it wraps, and a break
    // inside it is still a blank between words, never a place they join.
    QString description;
    for (int i = 0; i < 12; ++i)
        description += QStringLiteral("Gasket%1\r\n").arg(i);
    description += "Quillon\nBrassard";
    PrintDocument document;
    DocumentState state;
    subGenerateInvoice(document, sampleInvoice({{"K1", description, "ea", "2", "1.25"}}), state);
    const QStringList words = pdfWords(document, m_dir);
    for (int i = 0; i < 12; ++i)
        QVERIFY2(words.contains(QStringLiteral("Gasket%1").arg(i)), qPrintable(words.join(' ')));
    QVERIFY2(standApart(words, "Quillon", "Brassard"), qPrintable(words.join(' ')));
}

void PrintedLineBreaksTest::reportTextsPrintBreaksAsBlanks_data()
{
    addBreakRows({"ship name", "customer address", "company"});
}

void PrintedLineBreaksTest::reportTextsPrintBreaksAsBlanks()
{
    QFETCH(QString, place);
    QFETCH(QString, lineBreak);
    const QString text = "Quillon" + lineBreak + "Brassard";
    ReportData data{"03-01-2026",
                    "04-01-2026",
                    "Harbor Street Supply",
                    QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)),
                    {{"03-02-2026", "1001", "Ship One", "1 Ship Road", "Cust One", "1 Cust Street", 12.5}}};
    if (place == "ship name")
        data.invoices[0].shipName = text;
    else if (place == "customer address")
        data.invoices[0].customerAddress1 = text;
    else
        data.companyName = text;

    PrintDocument document;
    DocumentState state;
    subPrintReport(document, data, state);
    const QStringList words = pdfWords(document, m_dir);
    QVERIFY2(standApart(words, "Quillon", "Brassard"), qPrintable(words.join(' ')));
}

QTEST_MAIN(PrintedLineBreaksTest)
#include "test_printed_line_breaks.moc"
