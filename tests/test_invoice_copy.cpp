// An invoice made from a stored one, on a folder and on a server: its copy and
// its credit note with every field of header and lines as they should be, a
// number taken or missing, a failure part way leaving nothing, and the
// program's --copy-invoice.
#include "InjectedFaults.h"
#include "InvoiceCopy.h"
#include "LocalPgServer.h"
#include "PgConnection.h"
#include "Status.h"
#include "StoredLines.h"

#include <QtTest>

#include <memory>

namespace {

using Fields = QMap<QString, QString>;

// Passed to copyInvoice as the current day, so the expected dates are fixed. Invoice 1001 runs 30
// days, from 12-01-2026 to 12-31-2026; 30 days after 01-04-2027 is 02-03-2027.
const QDate Today(2027, 1, 4);

// The books are a folder or a server address, and recordFileLocation turns either into the place
// of one record file. The name must be one layoutForFile knows, since its result is dereferenced
// at once. Each call makes a separate object, so checks read through other objects than those
// given to the copy.
std::unique_ptr<RecordAccessObject> fileOf(const QString &books, const char *file)
{
    return std::make_unique<RecordAccessObject>(
        *records::layoutForFile(file), QString::fromStdString(records::recordFileLocation(books.toStdString(), file)));
}

// Clear comes first because the object is reused: without it, invoice 1002 could be stored with
// the address and terms of 1001. A failed insert marks the test as failed and leaves this helper,
// but the caller goes on.
void put(RecordAccessObject &records, const Fields &fields)
{
    records.Clear();
    for (const auto &[name, value] : fields.asKeyValueRange())
        records.SetFieldValue(name, value);
    records.Insert();
    QVERIFY2(records.Status() == 0, qPrintable(records.openError()));
}

// Every field of the record `records` holds, by name.
Fields fieldsOf(const RecordAccessObject &records)
{
    // Goes by the layout and not by a fixed list, so a field added to the layout joins the
    // comparisons by itself. The Invoice constant must then name it too, even when blank, since
    // the maps are compared whole.
    Fields fields;
    for (const records::FieldDef &field : records.layout().fields)
        fields[QString::fromStdString(field.name)] = records.FieldValue(QString::fromStdString(field.name));
    return fields;
}

// Invoice 1001 with every header field given and two lines, and invoice 1002 whose number is taken.
const Fields Invoice{{"ShipName", "Bayside Marina"},
                     {"ShipAttn", "Dock office"},
                     {"ShipAddr1", "Pier 4"},
                     {"ShipAddr2", "Gate B"},
                     {"ShipCity", "Portland"},
                     {"ShipState", "ME"},
                     {"ShipZip", "04101"},
                     {"ShipPhone", "207-555-0100"},
                     {"ShipCountry", "USA"},
                     {"CustName", "Bayside Holdings"},
                     {"CustAttn", "Accounts"},
                     {"CustAddr1", "1 Commercial St"},
                     {"CustAddr2", "Suite 9"},
                     {"CustCity", "Portland"},
                     {"CustState", "ME"},
                     {"CustPhone", "207-555-0199"},
                     {"CustCountry", "USA"},
                     {"InvNumber", "1001"},
                     {"PONumber", "PO-77"},
                     {"ReqBy", "J. Smith"},
                     {"Terms", "Net 30"},
                     {"InvDate", "12-01-2026"},
                     {"JobNumber", "J-12"},
                     {"SalesPerson", "Ann"},
                     {"CustZip", "04102"},
                     {"CustNumber", "C-100"},
                     {"DueDate", "12-31-2026"},
                     {"DocumentType", "380"},
                     {"BuyerReference", "Ref 991"},
                     {"BuyerVatId", "DE123456789"},
                     {"BuyerEmail", "ap@bayside.test"},
                     {"BuyerCountryCode", "US"},
                     {"ShipCountryCode", "US"},
                     {"PrecedingInvoice", ""},
                     {"DeliveryDate", "11-01-2026"},
                     {"PeriodEnd", "11-30-2026"},
                     {"Spare", "kept"}};
const QList<Fields> Lines{{{"InvNo", "1001"},
                           {"ItemLineNum", "1"},
                           {"ItemKey", "ROPE"},
                           {"ItemDesc", "Mooring rope"},
                           {"ItemQty", "50"},
                           {"UnitMeasure", "ft"},
                           {"ItemPrice", "1.25"},
                           {"ItemTax", "19"},
                           {"VatCategory", "S"},
                           {"UnitCode", "FOT"},
                           {"Spare", "x"}},
                          {{"InvNo", "1001"},
                           {"ItemLineNum", "2"},
                           {"ItemKey", "CLEAT"},
                           {"ItemDesc", "Cleat"},
                           {"ItemQty", "4"},
                           {"UnitMeasure", "ea"},
                           {"ItemPrice", "12.5"},
                           {"ItemTax", "0"},
                           {"VatCategory", "Z"},
                           {"UnitCode", "C62"},
                           {"Spare", ""}}};

// Leaves two headers and three lines. The line of 1002 is there to be left alone: it must not be
// taken along when 1001 is copied, and must still be that invoice's only one after a refusal.
void putBooks(const QString &books)
{
    const auto headers = fileOf(books, "InvHdr.dat");
    const auto lines = fileOf(books, "InvLin.dat");
    put(*headers, Invoice);
    put(*headers, {{"InvNumber", "1002"}, {"ShipName", "Other"}});
    for (const Fields &line : Lines)
        put(*lines, line);
    put(*lines, {{"InvNo", "1002"}, {"ItemLineNum", "1"}, {"ItemDesc", "Other's line"}});
}

// The header numbered `number` as stored; empty when there is none.
Fields storedHeader(const QString &books, const QString &number)
{
    const auto headers = fileOf(books, "InvHdr.dat");
    // Key 2 orders the headers by invoice number. The seek stops at the number asked for or at the
    // next one up, so the number is compared afterwards: were 1001 missing, it would land on 1002,
    // which must count as not found.
    headers->SetKeyNumber(2);
    headers->Clear();
    headers->SetFieldValue("InvNumber", number);
    headers->GetGreaterOrEqual();
    if (headers->Status() != 0 || headers->FieldValue("InvNumber") != number)
        return {};
    return fieldsOf(*headers);
}

// The callback runs once for each line of the invoice and copies the record the object stands on
// at that moment. No lines give an empty list.
QList<Fields> storedLines(const QString &books, const QString &number)
{
    const auto lines = fileOf(books, "InvLin.dat");
    QList<Fields> found;
    books::forEachLineOf(*lines, number, [&] { found << fieldsOf(*lines); });
    return found;
}

// Counts headers whatever their number, so one left over blank or under an unexpected number is
// noticed, which a look-up by number would miss. The books begin with 2, and a copy makes it 3.
int headerCount(const QString &books)
{
    const auto headers = fileOf(books, "InvHdr.dat");
    int count = 0;
    for (headers->GetFirst(); headers->Status() == 0; headers->GetNext())
        ++count;
    return count;
}

} // namespace

// Runs the same checks against a folder of record files and a PostgreSQL server, chosen by the
// onServer column. Each data row gets books of its own from freshBooks, fills them with putBooks,
// makes the copy and reads the result back through new objects. One server serves the whole class,
// started before the first test and stopped after the last.
class InvoiceCopyTest : public QObject {
    Q_OBJECT

    LocalPgServer m_server;
    // Counted up before use, so the names run books1, books2 and on, for folders and databases
    // alike, and no row meets the records of an earlier one.
    int m_databases = 0;
    QTemporaryDir m_dir;

    QString freshBooks(bool onServer)
    {
        const QString name = QStringLiteral("books%1").arg(++m_databases);
        if (!onServer) {
            QDir().mkpath(m_dir.filePath(name));
            return m_dir.filePath(name);
        }
        QString error;
        // The error is only printed here, because QVERIFY returns without a value and cannot be
        // used in a function returning QString. The inserts in putBooks are left to fail the test.
        if (!m_server.createDatabase(name, &error))
            qWarning("%s", qPrintable(error));
        return m_server.uri(name);
    }

    // Not a slot, so Qt Test does not run it by itself; it is the body for a _data slot that needs
    // no column besides the storage.
    static void storages()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("folder") << false;
        QTest::newRow("server") << true;
    }

private slots:
    void initTestCase()
    {
        QString error;
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
        // without the server.
        QVERIFY2(m_server.start(&error), qPrintable(error));
        records::setLockWaitMs(200); // the lines another program holds answer soon
    }

    void cleanupTestCase()
    {
        QString error;
        QVERIFY2(m_server.stop(&error), qPrintable(error));
    }

    // Each row: what the new header holds where it differs from invoice 1001;
    // every other field of header and lines is the copied one's, byte for byte.
    void copiesEveryField_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<bool>("creditNote");
        QTest::addColumn<QString>("number");
        // Holds only the fields that differ. Those not named, such as DeliveryDate and PeriodEnd
        // for a credit note, are expected to equal the ones in 1001.
        QTest::addColumn<Fields>("changed");
        for (const bool onServer : {false, true}) {
            const char *storage = onServer ? "server" : "folder";
            // Dated today, due after the same 30 days, supplied today as a single date.
            QTest::addRow("%s: copy", storage) << onServer << false << "1010"
                                               << Fields{{"InvNumber", "1010"},
                                                         {"InvDate", "01-04-2027"},
                                                         {"DueDate", "02-03-2027"},
                                                         {"DeliveryDate", "01-04-2027"},
                                                         {"PeriodEnd", ""}};
            // Crediting what was supplied then: the service period stays, the invoice is named.
            QTest::addRow("%s: credit note", storage) << onServer << true << "CN-1001"
                                                      << Fields{{"InvNumber", "CN-1001"},
                                                                {"InvDate", "01-04-2027"},
                                                                {"DueDate", "02-03-2027"},
                                                                {"DocumentType", "381"},
                                                                {"PrecedingInvoice", "1001"}};
        }
    }

    void copiesEveryField()
    {
        QFETCH(bool, onServer);
        QFETCH(bool, creditNote);
        QFETCH(QString, number);
        QFETCH(Fields, changed);
        const QString books = freshBooks(onServer);
        putBooks(books);
        const auto headers = fileOf(books, "InvHdr.dat");
        const auto lines = fileOf(books, "InvLin.dat");

        // The local variable books does not hide the namespace here, because a name in front of ::
        // is looked up among namespaces and types only.
        const books::CopyOutcome made = books::copyInvoice(
            *headers, *lines, "1001", number, creditNote ? books::CopyKind::CreditNote : books::CopyKind::Invoice,
            Today);
        QCOMPARE(made.status, 0);
        QCOMPARE(made.linesCopied, 2);
        QVERIFY2(made.message.contains(number) && made.message.contains("1001") && made.message.contains("2 line"),
                 qPrintable(made.message));

        // Takes 1001 as it is stored after the copy and lays the differing fields over it. On its
        // own this would not notice that the copying had altered 1001, hence the comparison with
        // the Invoice constant further down.
        Fields expected = storedHeader(books, "1001");
        for (const auto &[name, value] : changed.asKeyValueRange())
            expected[name] = value;
        QCOMPARE(storedHeader(books, number), expected);
        QList<Fields> expectedLines = storedLines(books, "1001");
        for (Fields &line : expectedLines)
            line["InvNo"] = number;
        QCOMPARE(storedLines(books, number), expectedLines);
        QCOMPARE(storedHeader(books, "1001"), Invoice); // the copied invoice stays as it was
        QCOMPARE(storedLines(books, "1001").size(), 2);
    }

    void refusesAndMakesNothing_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("as");
        // The rows expect 4 when the invoice to copy is not found, 5 when the new number is in
        // use, and 1 when the new number is only spaces, which counts as none.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        for (const bool onServer : {false, true}) {
            const char *storage = onServer ? "server" : "folder";
            QTest::addRow("%s: no such invoice", storage) << onServer << "999"
                                                          << "1010" << 4 << "no invoice numbered";
            QTest::addRow("%s: number taken", storage) << onServer << "1001"
                                                       << "1002" << 5 << "taken (status 5)";
            QTest::addRow("%s: no number", storage) << onServer << "1001"
                                                    << "  " << 1 << "needs a number";
        }
    }

    void refusesAndMakesNothing()
    {
        QFETCH(bool, onServer);
        QFETCH(QString, from);
        QFETCH(QString, as);
        QFETCH(int, status);
        QFETCH(QString, said);
        const QString books = freshBooks(onServer);
        putBooks(books);
        const auto headers = fileOf(books, "InvHdr.dat");
        const auto lines = fileOf(books, "InvLin.dat");
        const books::CopyOutcome made = books::copyInvoice(*headers, *lines, from, as, books::CopyKind::Invoice, Today);
        QCOMPARE(made.status, status);
        // The first letter is left out so that the check matches the word both at the start of a
        // sentence and within one.
        QVERIFY2(made.message.contains(said) && made.message.contains("othing was made"), qPrintable(made.message));
        QCOMPARE(headerCount(books), 2);
        QCOMPARE(storedLines(books, "1002").size(), 1); // the taken number keeps only its own line
    }

    // Another program holds the lines' file while the copy writes: the new
    // header is taken back, so neither header nor lines are left.
    void failurePartWayLeavesNothing_data() { storages(); }
    void failurePartWayLeavesNothing()
    {
        QFETCH(bool, onServer);
        const QString books = freshBooks(onServer);
        putBooks(books);
        const auto headers = fileOf(books, "InvHdr.dat");
        const auto lines = fileOf(books, "InvLin.dat");
        // Opened before the lock is taken, so that the copy meets the lock when it writes a line
        // and not already when it opens the file.
        QCOMPARE(lines->open(), 0);
        // Both kinds of lock are declared outside the branch because they must outlive it and hold
        // during the copy. Only the one that suits the storage is taken.
        std::unique_ptr<faults::OtherProcessLock> fileLock;
        records::PgConnection serverLock;
        if (onServer) {
            std::string error;
            QVERIFY2(serverLock.connect(books.toStdString(), std::nullopt, error), error.c_str());
            // PostgreSQL keeps a table lock until the transaction ends, so without BEGIN it would
            // be gone before the copy starts. EXCLUSIVE mode blocks inserts from other sessions
            // but lets plain reads through, so 1001's lines can still be found.
            QVERIFY(serverLock.exec("BEGIN").ok());
            QVERIFY(serverLock.exec("LOCK TABLE \"InvLin.dat\".records IN EXCLUSIVE MODE").ok()); // reads go on
        } else {
            fileLock = std::make_unique<faults::OtherProcessLock>(
                QString::fromStdString(records::recordFileLocation(books.toStdString(), "InvLin.dat")));
            QVERIFY(fileLock->held());
        }

        const books::CopyOutcome made = books::copyInvoice(*headers, *lines, "1001", "1010", books::CopyKind::Invoice,
                                                           Today);
        // Both locks must be gone before the copy is repeated below. Ending the connection rolls
        // back its open transaction, and that frees the table.
        fileLock.reset();
        serverLock.disconnect();
        QCOMPARE(made.status, records::status::FileLocked);
        QVERIFY2(made.message.contains("nothing was made"), qPrintable(made.message));
        QCOMPARE(storedHeader(books, "1010"), Fields());
        QCOMPARE(storedLines(books, "1010"), QList<Fields>());
        QCOMPARE(headerCount(books), 2);

        // Once the lines can be written the same copy goes through whole.
        QCOMPARE(books::copyInvoice(*headers, *lines, "1001", "1010", books::CopyKind::Invoice, Today).status, 0);
        QCOMPARE(storedLines(books, "1010").size(), 2);
    }

    // The program: exit 0 with the line saying what was made, 1 with the reason.
    void commandLineCopies_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("said");
        for (const bool onServer : {false, true}) {
            const char *storage = onServer ? "server" : "folder";
            QTest::addRow("%s: copy", storage) << onServer << QStringList{"--copy-invoice", "1001", "--as", "1010"} << 0
                                               << "Invoice 1010 made as a copy of invoice 1001 with 2 line items.";
            QTest::addRow("%s: credit note", storage)
                << onServer << QStringList{"--copy-invoice", "1001", "--as", "CN-7", "--credit-note"} << 0
                << "Credit note CN-7 made for invoice 1001 with 2 line items.";
            QTest::addRow("%s: missing", storage) << onServer << QStringList{"--copy-invoice", "9", "--as", "1010"} << 1
                                                  << "There is no invoice numbered \"9\"";
            QTest::addRow("%s: taken", storage) << onServer << QStringList{"--copy-invoice", "1001", "--as", "1002"}
                                                << 1 << "Invoice number 1002 is taken (status 5); nothing was made.";
        }
    }

    // Runs the built program as a separate process, which brings in its options, its printed text
    // and its exit code. No fixed day is passed to it, so the dates of the copy are not compared
    // here.
    void commandLineCopies()
    {
        QFETCH(bool, onServer);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitStatus);
        QFETCH(QString, said);
        const QString books = freshBooks(onServer);
        putBooks(books);
        if (!onServer) // a folder the program reads holds the company file too
            put(*fileOf(books, "Company.dat"), {{"CompanyNumber", "1"}, {"CompanyName", "Harbor Street Supply"}});
        QProcess program;
        program.start(INVOICES_PATH, QStringList{"--data-dir", books} + arguments);
        // Also false when the program could not be started, so a wrong path fails here and not at
        // the output check.
        QVERIFY(program.waitForFinished(60000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        QCOMPARE(program.exitCode(), exitStatus);
        QVERIFY2(out.contains(said), qPrintable(out));
        QCOMPARE(headerCount(books), exitStatus == 0 ? 3 : 2);
        // The list's element 3 is the value after --as, for example 1010. The --data-dir pair is
        // put in front only for the start of the program and does not shift it.
        if (exitStatus == 0)
            QCOMPARE(storedLines(books, arguments[3]).size(), 2);
    }
};

QTEST_GUILESS_MAIN(InvoiceCopyTest)
#include "test_invoice_copy.moc"
