// An invoice read from the record files without a window: the company's
// further settings (CompExt.dat), the date of supply or service period from
// the header, and the date of the invoice a credit note corrects; on a folder
// and on a server, and from a folder of an older program, which reads as before.
#include "LocalPgServer.h"
#include "StoredInvoice.h"

#include <QtTest>

Q_DECLARE_METATYPE(documents::SellerSettings)

namespace {

using Fields = QList<QPair<QString, QString>>;

// Inserts one record into the file `file` of the data folder or database `books`.
void put(const QString &books, const char *file, const Fields &fields)
{
    RecordAccessObject records(*records::layoutForFile(file),
                               QString::fromStdString(records::recordFileLocation(books.toStdString(), file)));
    records.Clear();
    for (const auto &[name, value] : fields)
        records.SetFieldValue(name, value);
    records.Insert();
    QVERIFY2(records.Status() == 0, qPrintable(records.openError()));
}

// Two companies, the second with its settings; an invoice and the credit
// note that corrects it, each with a line.
void putBooks(const QString &books)
{
    put(books, "Company.dat", {{"CompanyNumber", "1"}, {"CompanyName", "Harbor Street Supply"}});
    put(books, "Company.dat", {{"CompanyNumber", "2"}, {"CompanyName", "Hafenkontor Nord"}});
    put(books, "CompExt.dat",
        {{"CompanyNumber", "2"},
         {"LegalName", "Hafenkontor Nord GmbH & Co. KG"},
         {"InvoiceLanguage", "de"},
         {"PaperSize", "A4"},
         {"ExemptionText", "Steuerfreie innergemeinschaftliche Lieferung (§ 4 Nr. 1b UStG)"}});
    put(books, "InvHdr.dat",
        {{"InvNumber", "1001"},
         {"InvDate", "12-01-2026"},
         {"ShipName", "Bayside Marina"},
         {"DeliveryDate", "11-28-2026"}});
    put(books, "InvHdr.dat",
        {{"InvNumber", "CN-1"},
         {"InvDate", "01-15-2027"},
         {"ShipName", "Bayside Marina"},
         {"DocumentType", "381"},
         {"PrecedingInvoice", "1001"},
         {"DeliveryDate", "01-01-2027"},
         {"PeriodEnd", "01-31-2027"}});
    put(books, "InvLin.dat", {{"InvNo", "1001"}, {"ItemLineNum", "1"}, {"ItemDesc", "Rope"}, {"ItemQty", "50"}});
    put(books, "InvLin.dat", {{"InvNo", "CN-1"}, {"ItemLineNum", "1"}, {"ItemDesc", "Returned"}, {"ItemQty", "5"}});
}

const documents::SellerSettings GermanSettings{"Hafenkontor Nord GmbH & Co. KG", "de", "A4",
                                               "Steuerfreie innergemeinschaftliche Lieferung (§ 4 Nr. 1b UStG)"};

} // namespace

class StoredInvoiceTest : public QObject {
    Q_OBJECT

    LocalPgServer m_server;
    int m_databases = 0;
    QTemporaryDir m_dir;

    // A new data folder, or a new database on the test server.
    QString freshBooks(bool onServer)
    {
        const QString name = QStringLiteral("books%1").arg(++m_databases);
        if (!onServer)
            return m_dir.filePath(name);
        QString error;
        if (!m_server.createDatabase(name, &error))
            qWarning("%s", qPrintable(error));
        return m_server.uri(name);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        QString error;
        QVERIFY2(m_server.stop(&error), qPrintable(error));
    }

    void invoiceReadsSettingsAndDates_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("company");
        QTest::addColumn<documents::SellerSettings>("settings");
        QTest::addColumn<QString>("deliveryDate");
        QTest::addColumn<QString>("periodEnd");
        QTest::addColumn<QString>("precedingDate");
        for (const bool onServer : {false, true}) {
            const char *storage = onServer ? "server" : "folder";
            QTest::addRow("%s: a credit note for a service period, seller with settings", storage)
                << onServer << "CN-1"
                << "2" << GermanSettings << "01-01-2027"
                << "01-31-2027"
                << "12-01-2026";
            QTest::addRow("%s: a company without settings has none", storage)
                << onServer << "CN-1"
                << "1" << documents::SellerSettings() << "01-01-2027"
                << "01-31-2027"
                << "12-01-2026";
            QTest::addRow("%s: an invoice of one date corrects none", storage) << onServer << "1001"
                                                                               << "2" << GermanSettings << "11-28-2026"
                                                                               << ""
                                                                               << "";
        }
    }

    void invoiceReadsSettingsAndDates()
    {
        QFETCH(bool, onServer);
        QFETCH(QString, invoice);
        QFETCH(QString, company);
        QFETCH(documents::SellerSettings, settings);
        QFETCH(QString, deliveryDate);
        QFETCH(QString, periodEnd);
        QFETCH(QString, precedingDate);
        const QString books = freshBooks(onServer);
        if (!onServer)
            QVERIFY(QDir().mkpath(books));
        putBooks(books);
        if (QTest::currentTestFailed())
            return;

        books::BookFiles files(books);
        QCOMPARE(files.unusableFiles(), QStringList());
        books::StoredInvoice stored;
        QCOMPARE(books::readStoredInvoice(files, invoice, company, stored), std::nullopt);
        QCOMPARE(stored.data.sellerSettings, settings);
        QCOMPARE(stored.data.invoiceTax.deliveryDate, deliveryDate);
        QCOMPARE(stored.data.invoiceTax.periodEnd, periodEnd);
        QCOMPARE(stored.data.invoiceTax.precedingInvoiceDate, precedingDate);
        // The corrected invoice is read apart: the invoice itself, its lines
        // and its header's place stay.
        QCOMPARE(stored.data.txtInvoiceNumber, invoice);
        QCOMPARE(documents::lastLineRow(stored.data.grdLines), 1);
        QCOMPARE(stored.data.grdLines[0].description, invoice == "CN-1" ? QString("Returned") : QString("Rope"));
        QCOMPARE(files.InvHdr.FieldValue("InvNumber"), invoice);
        QCOMPARE(stored.data.seller.companyNumber, company);
    }

    // A credit note naming an invoice the books do not hold has no date for it.
    void unknownCorrectedInvoiceHasNoDate()
    {
        const QString books = freshBooks(false);
        QVERIFY(QDir().mkpath(books));
        putBooks(books);
        put(books, "InvHdr.dat",
            {{"InvNumber", "CN-2"}, {"InvDate", "01-20-2027"}, {"DocumentType", "381"}, {"PrecedingInvoice", "999"}});
        if (QTest::currentTestFailed())
            return;
        books::BookFiles files(books);
        books::StoredInvoice stored;
        QCOMPARE(books::readStoredInvoice(files, "CN-2", "2", stored), std::nullopt);
        QCOMPARE(stored.data.invoiceTax.precedingInvoice, QString("999"));
        QCOMPARE(stored.data.invoiceTax.precedingInvoiceDate, QString());
        QCOMPARE(files.InvHdr.FieldValue("InvNumber"), QString("CN-2"));
        QCOMPARE(books::storedInvoiceDate(files.OtherInvHdr, "1001"), QString("12-01-2026"));
        QCOMPARE(books::storedInvoiceDate(files.OtherInvHdr, ""), QString());
    }

    // The sample books show the settings and both kinds of date; the first
    // company, which the other tests print, has no settings.
    void sampleBooksShowTheSettingsAndDates()
    {
        const QString books = freshBooks(false);
        QCOMPARE(QProcess::execute(SAMPLE_DATA_PATH, {books}), 0);
        books::BookFiles files(books);
        books::StoredInvoice stored;
        QCOMPARE(books::readStoredInvoice(files, "1004", "2", stored), std::nullopt);
        QCOMPARE(stored.data.sellerSettings.legalName, QString("Hafenkontor Nord GmbH & Co. KG"));
        QCOMPARE(stored.data.sellerSettings.invoiceLanguage, QString("de"));
        QCOMPARE(stored.data.sellerSettings.paperSize, QString("A4"));
        QVERIFY(!stored.data.sellerSettings.exemptionText.isEmpty());
        QCOMPARE(stored.data.invoiceTax.deliveryDate, QString("01-01-2027"));
        QCOMPARE(stored.data.invoiceTax.periodEnd, QString("01-31-2027"));
        QCOMPARE(books::readStoredInvoice(files, "1003", "2", stored), std::nullopt);
        QCOMPARE(stored.data.invoiceTax.deliveryDate, QString("01-06-2027"));
        QCOMPARE(stored.data.invoiceTax.periodEnd, QString());
        QCOMPARE(books::readStoredInvoice(files, "1001", "1", stored), std::nullopt);
        QCOMPARE(stored.data.sellerSettings, documents::SellerSettings());
        QCOMPARE(stored.data.invoiceTax.deliveryDate, QString());
    }

    // A folder an older program left: headers whose date bytes were spare
    // blanks, and no CompExt.dat. The invoice reads as it always did, and
    // reading makes no file.
    void olderFolderReadsAsBefore()
    {
        const QString books = freshBooks(false);
        QVERIFY(QDir().mkpath(books));
        QVERIFY(QFile::copy(TEST_FIXTURES_DIR "/InvHdr.dat", books + "/InvHdr.dat"));
        QVERIFY(QFile::setPermissions(books + "/InvHdr.dat", QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::copy(TEST_FIXTURES_DIR "/InvLin.dat", books + "/InvLin.dat"));
        QVERIFY(QFile::setPermissions(books + "/InvLin.dat", QFile::ReadOwner | QFile::WriteOwner));
        put(books, "Company.dat", {{"CompanyNumber", "1"}, {"CompanyName", "Harbor Street Supply"}});
        if (QTest::currentTestFailed())
            return;

        books::BookFiles files(books);
        QVERIFY(!files.hasCompanySettings());
        QCOMPARE(files.unusableFiles(), QStringList());
        books::StoredInvoice stored;
        QCOMPARE(books::readStoredInvoice(files, "INV-1001", "1", stored), std::nullopt);
        QCOMPARE(documents::lastLineRow(stored.data.grdLines), 2);
        QCOMPARE(stored.data.sellerSettings, documents::SellerSettings());
        QCOMPARE(stored.data.invoiceTax.deliveryDate, QString());
        QCOMPARE(stored.data.invoiceTax.periodEnd, QString());
        QCOMPARE(stored.data.invoiceTax.precedingInvoiceDate, QString());
        QVERIFY(!QFile::exists(books + "/CompExt.dat"));
    }
};

QTEST_GUILESS_MAIN(StoredInvoiceTest)
#include "test_stored_invoice.moc"
