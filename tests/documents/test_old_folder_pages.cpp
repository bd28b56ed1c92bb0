// An invoice of a data folder kept from before the company's further settings
// and whole addresses: its PDF keeps every word at its place, as the build of
// that time printed it (tests/fixtures/invoice-pages/).
#include "DocumentOutput.h"
#include "InvoiceLayout.h"
#include "PdfWords.h"
#include "SampleInvoices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace documents;
using namespace support;

// Lays out two sample invoices, writes each to a PDF, reads its words back and compares them one
// by one with a recorded list. Both sides are brought to the same text form, so a word's page, box
// and spelling are checked in a single string comparison. The declaration below lets an
// InvoiceData travel through a test table column.
Q_DECLARE_METATYPE(documents::InvoiceData)

namespace {

const QString FixtureDir = QStringLiteral(TEST_FIXTURES_DIR "/invoice-pages");

// One word a line: page, xMin, yMin, xMax, yMax (points, as pdftotext prints
// them), then the word.
QStringList wordLines(const QList<Word> &words)
{
    QStringList lines;
    // The word itself is filled in last, so a percent sign with a digit inside it cannot be taken
    // for a place still to be filled.
    for (const Word &w : words)
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(w.page)
                     .arg(w.box.left(), 0, 'f', 6)
                     .arg(w.box.top(), 0, 'f', 6)
                     .arg(w.box.right(), 0, 'f', 6)
                     .arg(w.box.bottom(), 0, 'f', 6)
                     .arg(w.text);
    return lines;
}

QStringList fixtureLines(const QString &name)
{
    QFile file(FixtureDir + '/' + name);
    // qFatal ends the whole run: the Qt Test check macros return without a value and cannot be
    // used in a function that has to return one.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s is missing", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList freshLines(const InvoiceData &data)
{
    PrintDocument document;
    DocumentState state;
    subGenerateInvoice(document, data, state);
    // The folder is deleted when this function returns; the words are read before that.
    QTemporaryDir dir;
    const QString path = dir.filePath("invoice.pdf");
    QString error;
    if (!ConvertToPdf(document, path, &error))
        qFatal("%s", qPrintable(error));
    return wordLines(readWords(path));
}

InvoiceData plainOldInvoice()
{
    InvoiceData data = sampleInvoice(numberedLines(4));
    data.p1 = sampleLogo();
    return data;
}

InvoiceData taxedOldInvoice()
{
    return taxedInvoice({line("A-100", "Cordless drill", "2", "89.90", "19"),
                         line("B-7", "Drill bits", "5", "4.20", "7"), line("S-1", "Delivery", "1", "12.50")});
}

} // namespace

class OldFolderPages : public QObject {
    Q_OBJECT
private slots:
    void printsEveryWordWhereItWas_data()
    {
        QTest::addColumn<InvoiceData>("data");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("without tax data, with a logo") << plainOldInvoice() << "plain_invoice_words.txt";
        QTest::newRow("with the seller's and the invoice's tax data") << taxedOldInvoice() << "taxed_invoice_words.txt";
    }
    void printsEveryWordWhereItWas()
    {
        QFETCH(InvoiceData, data);
        QFETCH(QString, fixture);
        const QStringList expected = fixtureLines(fixture);
        const QStringList fresh = freshLines(data);
        // The shared part is compared first, so a failure shows the first word that differs. The
        // sizes alone would only tell that something is missing or added.
        for (int i = 0; i < qMin(expected.size(), fresh.size()); ++i)
            QCOMPARE(fresh.at(i), expected.at(i));
        QCOMPARE(fresh.size(), expected.size());
    }
};

QTEST_MAIN(OldFolderPages)
#include "test_old_folder_pages.moc"
