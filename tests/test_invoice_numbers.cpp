// The next invoice number New proposes, and the register of issued invoices,
// on real record files in a folder and on a server.
#include "InvoiceNumbering.h"
#include "IssuedInvoices.h"
#include "LocalPgServer.h"
#include "Status.h"

#include <QtTest>

namespace {

// Just the two invoice header fields that the proposal tests vary, kept as the text written to the
// record. Dates read month-day-year, as "12-30-2026" shows.
struct Header {
    QString number, date;
};

// The books argument is either a folder path or a server URI, whichever freshBooks returned. The
// layout is dereferenced unchecked, so the file name has to be one that layoutForFile knows.
RecordAccessObject openFile(const QString &books, const char *file)
{
    return RecordAccessObject(*records::layoutForFile(file),
                              QString::fromStdString(records::recordFileLocation(books.toStdString(), file)));
}

} // namespace

// Lets a list of headers travel through a QtTest data table. The macro specializes a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Header>)

class InvoiceNumbersTest : public QObject {
    Q_OBJECT

    LocalPgServer m_server;
    // Shared by folders and databases and never reset: one test object serves all data rows, so
    // each row gets a name of its own and starts without records from an earlier row.
    int m_databases = 0;
    QTemporaryDir m_dir;

    // A new data folder, or a new database on the test server.
    QString freshBooks(bool onServer)
    {
        const QString name = QStringLiteral("books%1").arg(++m_databases);
        if (!onServer) {
            QDir().mkpath(m_dir.filePath(name));
            return m_dir.filePath(name);
        }
        QString error;
        // QVERIFY cannot be used here, because it leaves the function with a plain return and this
        // one returns a string. The warning puts the reason in the log, ahead of the failure the
        // calling test then meets.
        if (!m_server.createDatabase(name, &error))
            qWarning("%s", qPrintable(error));
        return m_server.uri(name);
    }

private slots:
    // QtTest runs this once before the first test. If the server does not start, no test function
    // runs, the folder rows included.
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

    void successorCountsUpTheLastDigits_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("successor");
        // Only the last run of digits counts: 0041 becomes 42, padded back to four digits, and the
        // 2027 before it stays.
        QTest::newRow("a year and a padded count keeps its width") << "2027-0041"
                                                                   << "2027-0042";
        QTest::newRow("a carry through the padding") << "RE099"
                                                     << "RE100";
        QTest::newRow("the count grows past its width") << "RE999"
                                                        << "RE1000";
        QTest::newRow("a bare number") << "7"
                                       << "8";
        QTest::newRow("all nines grow") << "99"
                                        << "100";
        // The last run of digits need not end the number: 19 becomes 20 between "A-" and "/B".
        QTest::newRow("text after the count stays") << "A-19/B"
                                                    << "A-20/B";
        QTest::newRow("no digit: no successor") << "DRAFT"
                                                << "";
    }

    void successorCountsUpTheLastDigits()
    {
        QFETCH(QString, number);
        QFETCH(QString, successor);
        // An absent successor is compared as an empty string, which is how the table writes "no
        // successor".
        QCOMPARE(books::invoiceNumberSuccessor(number).value_or(QString()), successor);
    }

    void proposalFollowsTheLatestForm_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<QList<Header>>("headers");
        QTest::addColumn<QString>("proposal");
        // Each case runs on both storages, and the storage in the row name tells which one failed.
        for (const bool onServer : {false, true}) {
            const char *storage = onServer ? "server" : "folder";
            QTest::addRow("%s: an empty file proposes nothing", storage) << onServer << QList<Header>{} << "";
            // The highest number is neither first nor last in the list, so insertion order cannot
            // give the right answer by chance: counting on from the last one, 0039, would give
            // 0040.
            QTest::addRow("%s: the year's count after the highest", storage)
                << onServer
                << QList<Header>{{"2027-0040", "01-02-2027"}, {"2027-0041", "01-04-2027"}, {"2027-0039", "01-03-2027"}}
                << "2027-0042";
            // As text, RE999 sorts above RE1000, and its successor would be RE1000, a number
            // already in use.
            QTest::addRow("%s: compared by value, not as text (RE1000 after RE999)", storage)
                << onServer << QList<Header>{{"RE1000", "01-02-2027"}, {"RE999", "01-04-2027"}} << "RE1001";
            QTest::addRow("%s: bare numbers: 10 is higher than 9", storage)
                << onServer << QList<Header>{{"10", "01-02-2027"}, {"9", "01-03-2027"}, {"7", "01-04-2027"}} << "11";
            QTest::addRow("%s: the latest invoice's form, not the highest text", storage)
                << onServer << QList<Header>{{"RE500", "01-02-2027"}, {"2027-0003", "01-04-2027"}} << "2027-0004";
            // The dates must be compared as dates too. As text, "12-30-2026" sorts after
            // "01-04-2027", which would make 2026-0090 the latest and propose 2026-0091.
            QTest::addRow("%s: a new year's form starts its own count", storage)
                << onServer << QList<Header>{{"2026-0090", "12-30-2026"}, {"2027-0001", "01-04-2027"}} << "2027-0002";
            QTest::addRow("%s: one date: the highest number breaks the tie", storage)
                << onServer << QList<Header>{{"RE100", "01-04-2027"}, {"RE099", "01-04-2027"}} << "RE101";
            // RE900-X has text after its count, so it is another form than RE7. Counting it in
            // would give RE901.
            QTest::addRow("%s: numbers sharing the prefix in another form are not counted", storage)
                << onServer << QList<Header>{{"RE5", "01-02-2027"}, {"RE900-X", "01-03-2027"}, {"RE7", "01-04-2027"}}
                << "RE8";
            QTest::addRow("%s: headers without a number are passed over", storage)
                << onServer << QList<Header>{{"RE010", "01-02-2027"}, {"", "01-05-2027"}} << "RE011";
            // There is no falling back to the older RE010, which would have given RE011.
            QTest::addRow("%s: a latest number without a digit proposes nothing", storage)
                << onServer << QList<Header>{{"RE010", "01-02-2027"}, {"DRAFT", "01-05-2027"}} << "";
        }
    }

    void proposalFollowsTheLatestForm()
    {
        QFETCH(bool, onServer);
        QFETCH(QList<Header>, headers);
        QFETCH(QString, proposal);
        const QString books = freshBooks(onServer);
        RecordAccessObject file = openFile(books, "InvHdr.dat");
        for (const Header &header : headers) {
            // The same record buffer serves each header, so it is emptied before the next one is
            // filled in.
            file.Clear();
            file.SetFieldValue("InvNumber", header.number);
            file.SetFieldValue("InvDate", header.date);
            file.Insert();
            QCOMPARE(file.Status(), records::status::Success);
        }
        // Chosen before the call, so that the last check can tell whether the search left the file
        // on a different key.
        file.SetKeyNumber(1);
        QCOMPARE(books::proposedInvoiceNumber(file).value_or(QString()), proposal);
        QCOMPARE(file.KeyNumber(), 1); // the caller's key is given back
    }

    void registerKeepsTheFirstIssue_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("folder") << false;
        QTest::newRow("server") << true;
    }

    void registerKeepsTheFirstIssue()
    {
        QFETCH(bool, onServer);
        const QString books = freshBooks(onServer);
        RecordAccessObject file = openFile(books, "InvNum.dat");
        books::IssuedInvoices issued(file);
        QVERIFY(!issued.issueOf("2027-0001"));

        // recordIssue returns a problem text, so nullopt means success. The repeated issue below
        // succeeds as well, yet leaves the first date and kind in place.
        QCOMPARE(issued.recordIssue("2027-0001", books::IssuedAs::EInvoice, QDate(2027, 1, 4)), std::nullopt);
        QCOMPARE(issued.recordIssue("2027-0001", books::IssuedAs::Mailed, QDate(2027, 1, 9)), std::nullopt);
        const auto issue = issued.issueOf("2027-0001");
        QVERIFY(issue);
        QCOMPARE(issue->issuedOn, QDate(2027, 1, 4));
        QCOMPARE(issue->issuedAs, books::IssuedAs::EInvoice);
        QVERIFY(!issued.issueOf("2027-0002"));

        // Another program's register entered the number first: its issue stays.
        RecordAccessObject other = openFile(books, "InvNum.dat");
        books::IssuedInvoices otherRegister(other);
        QCOMPARE(otherRegister.recordIssue("2027-0001", books::IssuedAs::Pdf, QDate(2027, 2, 1)), std::nullopt);
        QCOMPARE(issued.issueOf("2027-0001")->issuedOn, QDate(2027, 1, 4));

        // One record per invoice number.
        file.SetKeyNumber(0);
        file.GetFirst();
        int records = 0;
        // Walks the file in key order until a status other than Success, which the end of the file
        // also gives. Three recordIssue calls must have left one record.
        for (; file.Status() == records::status::Success; file.GetNext())
            ++records;
        QCOMPARE(records, 1);
    }

    void registerDatesAnOlderProgramsBlankRecord()
    {
        const QString books = freshBooks(false);
        RecordAccessObject file = openFile(books, "InvNum.dat");
        // An older program's record: the number, blanks after it.
        file.Clear();
        file.SetFieldValue("InvNo", "1001");
        file.Insert();
        QCOMPARE(file.Status(), records::status::Success);
        books::IssuedInvoices issued(file);
        // The record exists but has no issue date, so the number counts as not issued, and the
        // recordIssue below may still fill in date and kind.
        QVERIFY(!issued.issueOf("1001")); // blank bytes are no date, so no issue

        QCOMPARE(issued.recordIssue("1001", books::IssuedAs::Pdf, QDate(2027, 1, 4)), std::nullopt);
        const auto issue = issued.issueOf("1001");
        QVERIFY(issue);
        QCOMPARE(issue->issuedOn, QDate(2027, 1, 4));
        QCOMPARE(issue->issuedAs, books::IssuedAs::Pdf);
    }

    void registerThatCannotBeWrittenSaysSo()
    {
        const QString books = freshBooks(false);
        const QString path = QDir(books).filePath("InvNum.dat");
        QVERIFY(QDir().mkpath(path)); // a folder where the file should be: it cannot be opened
        RecordAccessObject file(*records::layoutForFile("InvNum.dat"), path);
        books::IssuedInvoices issued(file);
        // The problem comes back as text for the user, which must name both the invoice and the
        // register.
        const auto problem = issued.recordIssue("2027-0001", books::IssuedAs::Pdf);
        QVERIFY(problem);
        QVERIFY2(problem->contains("2027-0001") && problem->contains("register of issued invoices"),
                 qPrintable(*problem));
    }

    void questionNamesTheNumberAndDate()
    {
        // January 4 appears month first, as 01-04-2027. The way the invoice was issued, Mailed
        // here, does not show in the question.
        QCOMPARE(books::changeIssuedInvoiceQuestion({"RE100", QDate(2027, 1, 4), books::IssuedAs::Mailed}),
                 QStringLiteral("Invoice RE100 was issued on 01-04-2027. Corrections are usually made with a credit "
                                "note. Change it anyway?"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(InvoiceNumbersTest)
#include "test_invoice_numbers.moc"
