// The next number New proposes, the register of issued invoices written by
// Save to PDF and Save E-Invoice XML, and the question before an issued
// invoice's header or lines change, through the real window on a folder and
// on a server.
#include "BothStorages.h"
#include "GridDriving.h"
#include "HeaderPage.h"
#include "IssuedInvoices.h"
#include "LineItemsPage.h"
#include "Validator.h"
#include "WorkspaceFixture.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QtTest>

using namespace griddriving;

namespace {

// Tied to the question text below, which spells the same day as 01-04-2027. Changing one means
// changing the other.
const QDate IssueDate(2027, 1, 4);
// Compared in full, so invoice number, date and wording all have to match. The tests that use it
// therefore work with invoice 1001.
const QString Question = QStringLiteral(
    "Invoice 1001 was issued on 01-04-2027. Corrections are usually made with a credit note. Change it anyway?");

} // namespace

// The tests prepare records through separate record objects, as another program would, then press
// the window's buttons and read the files again. Dialogs are answered from lists filled
// beforehand, and what was shown is checked afterwards. Tests with a storages or onServer column
// run once on a folder and once on a server; the others use the books as the fixture sets them up.
class IssuedInvoicesTest : public QObject, private WorkspaceFixture, private BothStorages {
    Q_OBJECT

    void addHeader(const QString &number, const QString &date)
    {
        // Stored behind the window's back, which also lets a test play the part of a second
        // desktop. The ship name is made from the number, so a later check can tell whose header
        // it found even after a renumbering or a copy.
        auto headers = object("InvHdr.dat");
        headers->Clear();
        headers->SetFieldValue("InvNumber", number);
        headers->SetFieldValue("InvDate", date);
        headers->SetFieldValue("ShipName", "Ship " + number);
        headers->Insert();
        QCOMPARE(headers->Status(), 0);
    }
    std::optional<books::InvoiceIssue> issueOf(const QString &number)
    {
        // Opens the register afresh on every call, so the answer is what the file holds and not
        // what the window remembers.
        auto invNum = object("InvNum.dat");
        return books::IssuedInvoices(*invNum).issueOf(number);
    }
    // The sample books come with invoices already issued; these tests issue them first.
    void emptyTheRegister()
    {
        auto invNum = object("InvNum.dat");
        // Starts over with GetFirst after each deletion, so the loop never steps on from a record
        // that is gone. It ends when no first record is left and the status is no longer 0.
        for (invNum->GetFirst(); invNum->Status() == 0; invNum->GetFirst())
            invNum->Delete();
    }
    int registerRecords()
    {
        auto invNum = object("InvNum.dat");
        int n = 0;
        for (invNum->GetFirst(); invNum->Status() == 0; invNum->GetNext())
            ++n;
        return n;
    }
    // Walks the whole file and compares numbers. A missing header gives a text of its own, so that
    // "no such header" and "the field is empty" remain two different results.
    QString storedField(const QString &number, const char *field)
    {
        auto headers = object("InvHdr.dat");
        for (headers->GetFirst(); headers->Status() == 0; headers->GetNext())
            if (headers->FieldValue("InvNumber") == number)
                return headers->FieldValue(field);
        return "(no header " + number + ")";
    }
    HeaderPage &headerPage() { return *window().invoice().header().page(); }
    // The RecordOperation values double as positions in the header's row of buttons.
    void press(int operation) { window().invoice().header().cmdBtr()[operation]->click(); }
    bool headerEditMode() { return window().invoice().header().inEditMode(); }
    QString savePdf(const QString &name)
    {
        const QString path = m_dir->filePath(name);
        // The answer has to be waiting before the click, because the file dialog is asked for
        // while the click is being handled. The path is returned whether or not a file was
        // written, so callers check that it exists.
        m_dialogs.fileAnswers = {path};
        window().document().cmdPP1()[0]->click();
        return path;
    }

private slots:
    void init() { startAfresh(); }
    void cleanup() { m_window.reset(); }

    void newProposesTheNextNumber_data() { storages(); }
    void newProposesTheNextNumber()
    {
        // Comes before the first record is added, so that the headers land in the storage this row
        // asks for. A non-empty answer is the reason why it could not be set up.
        const QString problem = keepTheBooksAsAsked(m_books);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        addHeader("2027-0040", "01-02-2027");
        addHeader("2027-0041", "01-03-2027");
        press(RecordOperation::Insert);
        // The digits at the end go up by one and keep their leading zeros, so 2027-0041 leads to
        // 2027-0042.
        QCOMPARE(headerPage().txtInvoiceNumber->text(), QString("2027-0042"));
        // An empty result means that a header with a blank number was found; with none,
        // storedField would answer "(no header )". New has therefore stored a blank header
        // already, and the proposed number is still just in the box.
        QCOMPARE(storedField("", "InvNumber"), QString()); // proposed, not stored until Save
        headerPage().txtShip[0]->setText("Harbor Marina");
        press(RecordOperation::Update);
        QCOMPARE(m_dialogs.messages(), QStringList());
        QCOMPARE(storedField("2027-0042", "ShipName"), QString("Harbor Marina"));

        // The number may be changed before Save.
        press(RecordOperation::Insert);
        // The number saved a moment ago counts as well, so the proposal moves on to 0043.
        QCOMPARE(headerPage().txtInvoiceNumber->text(), QString("2027-0043"));
        headerPage().txtInvoiceNumber->setText("2027-0100");
        press(RecordOperation::Update);
        QCOMPARE(m_dialogs.messages(), QStringList());
        QCOMPARE(storedField("2027-0100", "InvNumber"), QString("2027-0100"));
    }

    // Copy Invoice proposes the next number, as New does, and shows the copy with its line.
    void copyInvoiceProposesTheNextNumber()
    {
        addHeader("2027-0040", "01-02-2027");
        addHeader("2027-0041", "01-03-2027");
        // One line under the invoice to be copied, so the test can see that lines go along with
        // the header.
        auto lines = object("InvLin.dat");
        lines->Clear();
        lines->SetFieldValue("InvNo", "2027-0040");
        lines->SetFieldValue("ItemLineNum", "1");
        lines->SetFieldValue("ItemDesc", "Rigging inspection");
        lines->Insert();
        QCOMPARE(lines->Status(), 0);
        // The lower number comes first, so the copy is made from 0040 while the proposal has to
        // follow 0041, the highest number in the file.
        press(RecordOperation::GetFirst);
        QCOMPARE(headerPage().txtInvoiceNumber->text(), QString("2027-0040"));

        // Answers the question for the new number. The default recorded from that question is
        // checked separately, since this answer would hide a wrong proposal.
        m_dialogs.inputAnswers = {"2027-0042"};
        window().invoice().header().makeFromShown(books::CopyKind::Invoice);
        QCOMPARE(m_dialogs.inputDefaults, QStringList{"2027-0042"});
        QCOMPARE(m_dialogs.messages(), QStringList());
        QCOMPARE(headerPage().txtInvoiceNumber->text(), QString("2027-0042"));
        QCOMPARE(storedField("2027-0042", "ShipName"), QString("Ship 2027-0040"));
        // Each matching line adds 1, because the condition counts as a number. Exactly one match
        // shows the line was neither lost nor copied twice.
        int copiedLines = 0;
        for (lines->GetFirst(); lines->Status() == 0; lines->GetNext())
            copiedLines += lines->FieldValue("InvNo") == u"2027-0042"
                && lines->FieldValue("ItemDesc") == u"Rigging inspection";
        QCOMPARE(copiedLines, 1);
    }

    void anEmptyFileProposesNothing()
    {
        // With no earlier number there is nothing to count on from. The box stays blank, and the
        // header still opens for typing.
        press(RecordOperation::Insert);
        QCOMPARE(headerPage().txtInvoiceNumber->text(), QString());
        QVERIFY(headerEditMode());
    }

    // Another desktop saves the proposed number first: Save answers 5 and
    // the typed header stays for another number.
    void aNumberTakenMeanwhileIsRefused_data() { storages(); }
    void aNumberTakenMeanwhileIsRefused()
    {
        const QString problem = keepTheBooksAsAsked(m_books);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        addHeader("1001", "01-02-2027");
        press(RecordOperation::Insert);
        QCOMPARE(headerPage().txtInvoiceNumber->text(), QString("1002"));
        headerPage().txtShip[0]->setText("Typed Here");
        // Inserted after the proposal was made and before Save. Proposing a number does not
        // reserve it, so the clash can be noticed at Save and not earlier.
        addHeader("1002", "01-03-2027"); // the other program
        press(RecordOperation::Update);
        QCOMPARE(m_dialogs.messages(), QStringList({"Duplcate record"}));
        QCOMPARE(storedField("1002", "ShipName"), QString("Ship 1002")); // the other's header stays
        QCOMPARE(headerPage().txtShip[0]->text(), QString("Typed Here"));

        // Without this the refusal would still be in the list and the later check for no messages
        // would fail.
        m_dialogs.shown.clear();
        press(RecordOperation::Edit);
        headerPage().txtInvoiceNumber->setText("1003");
        press(RecordOperation::Update);
        QCOMPARE(m_dialogs.messages(), QStringList());
        QCOMPARE(storedField("1003", "ShipName"), QString("Typed Here"));
    }

    void issuedInvoiceAsksFirst_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("yes");
        // Two storages, four kinds of change and two answers make 16 rows, each named after its
        // combination.
        for (const bool onServer : {false, true})
            for (const char *change : {"edit", "delete", "renumber", "lines"})
                for (const bool yes : {true, false})
                    QTest::addRow("%s: %s, %s", onServer ? "server" : "folder", change, yes ? "Yes" : "No")
                        << onServer << QString(change) << yes;
    }
    void issuedInvoiceAsksFirst()
    {
        QFETCH(QString, change);
        QFETCH(bool, yes);
        const QString problem = keepTheBooksAsAsked(m_books);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        addHeader("1001", "01-04-2027");
        if (change == "lines") {
            addLine("1001", 1, "ROPE", "2", "5.00");
            addLine("1001", 2, "HOOK", "3", "1.00");
        }
        // The issue is entered straight into the register, with a fixed day, since issuing through
        // the window would record today. An empty result means it was entered.
        auto invNum = object("InvNum.dat");
        QCOMPARE(books::IssuedInvoices(*invNum).recordIssue("1001", books::IssuedAs::Mailed, IssueDate), std::nullopt);
        invNum.reset();
        // Called for its effect alone, after the header, its lines and the issue are in place.
        window();

        const Dialogs::Answer answer = yes ? Dialogs::Answer::Yes : Dialogs::Answer::No;
        // Answers are used in order. For the deletion, the first goes to the question about the
        // issued invoice and the second to the usual confirmation, which is reached after a Yes.
        m_dialogs.messageAnswers = {answer, Dialogs::Answer::Yes}; // the question, then any other
        if (change == "edit") {
            press(RecordOperation::Edit);
            QCOMPARE(headerEditMode(), yes);
        } else if (change == "delete") {
            press(RecordOperation::Delete);
            QCOMPARE(storedField("1001", "InvNumber"), yes ? "(no header 1001)" : "1001");
            QCOMPARE(m_dialogs.shown.size(), yes ? 2 : 1); // Yes goes on to the usual confirmation
        } else if (change == "renumber") {
            // Replaces the list above, because here the row's answer belongs to the second
            // question. Edit asks once, and saving under another number asks again.
            m_dialogs.messageAnswers = {Dialogs::Answer::Yes, answer}; // editing agreed to, then the new number
            press(RecordOperation::Edit);
            headerPage().txtInvoiceNumber->setText("1005");
            press(RecordOperation::Update);
            QCOMPARE(m_dialogs.shown.size(), 2);
            QCOMPARE(m_dialogs.shown[1].text, Question);
            // The ship name still reads "Ship 1001" after the change to 1005, which shows that the
            // same header was renumbered and not a new one added.
            QCOMPARE(storedField(yes ? "1005" : "1001", "ShipName"), QString("Ship 1001"));
            QCOMPARE(headerEditMode(), !yes); // No: the number is there to put back
        } else {
            window().tab1()->setCurrentIndex(1);
            window().invoice().pages()->setCurrentIndex(1);
            FlexGrid &grid = *window().invoice().lines().grid();
            if (yes) {
                // Two lines are changed with one question in between; the count of messages
                // further down would be 2 if the second line asked again.
                typeIntoCell(grid, 1, LineItemsPage::QtyColumn, "7");
                typeIntoCell(grid, 2, LineItemsPage::QtyColumn, "8"); // asked once for the invoice
            } else {
                // After No, neither F2 nor typing may open a cell, on the line first tried or on
                // another one.
                click(grid, 1, LineItemsPage::QtyColumn);
                QTest::keyClick(focused(), Qt::Key_F2);
                QVERIFY(!grid.Editing());
                click(grid, 2, LineItemsPage::QtyColumn);
                typeText(focused(), "8");
                QVERIFY(!grid.Editing());                                  // the answer stands for the invoice's lines
                window().invoice().lines().page()->cmdBtrLine[4]->click(); // nor is a line deleted
            }
            QCOMPARE(m_dialogs.messages(), QStringList{Question});
            auto lines = object("InvLin.dat");
            lines->GetFirst();
            // Read from the file, not from the grid. After No the old quantities 2 and 3 are both
            // still there, which also shows that the delete button removed nothing.
            QCOMPARE(lines->FieldValue("ItemQty"), yes ? "7" : "2");
            lines->GetNext();
            QCOMPARE(lines->FieldValue("ItemQty"), yes ? "8" : "3");
        }
        QVERIFY(!m_dialogs.shown.isEmpty());
        QCOMPARE(m_dialogs.shown[0].text, Question);
        QCOMPARE(m_dialogs.shown[0].title, QString("Issued Invoice"));
        QVERIFY(m_dialogs.shown[0].buttons == Dialogs::Buttons::YesNo);
        // Enter and Escape both lead to No, so a key pressed without reading cannot change an
        // issued invoice.
        QVERIFY(m_dialogs.shown[0].preferred == Dialogs::Answer::No);
        QVERIFY(m_dialogs.shown[0].escape == Dialogs::Answer::No);
    }

    void anInvoiceNeverIssuedAsksNothing()
    {
        addHeader("1001", "01-04-2027");
        press(RecordOperation::Edit);
        QVERIFY(headerEditMode());
        QCOMPARE(m_dialogs.messages(), QStringList());
    }

    void savingAPlainPdfIssuesItOnce()
    {
        // Runs the sample data program on the test folder and waits for it; exit code 0 means the
        // books were written.
        QCOMPARE(QProcess::execute(SAMPLE_DATA_PATH, {m_dir->path()}), 0);
        emptyTheRegister();
        window().document().cmdPP1()[2]->click(); // Generate Invoice
        QVERIFY(QFile::exists(savePdf("first.pdf")));
        QCOMPARE(m_dialogs.messages(), QStringList());
        const auto issue = issueOf("1001");
        QVERIFY(issue);
        QCOMPARE(issue->issuedOn, QDate::currentDate());
        QCOMPARE(issue->issuedAs, books::IssuedAs::Pdf);

        // A second issue keeps the first record.
        auto invNum = object("InvNum.dat");
        // The stored day is moved to 01-04-2027 because both issues happen today. Without that, a
        // second issue that overwrote the record would leave the same date and go unnoticed.
        invNum->GetFirst();
        invNum->SetFieldValue("IssuedOn", IssueDate.toString("MM-dd-yyyy"));
        invNum->Update();
        QCOMPARE(invNum->Status(), 0);
        invNum.reset();
        QVERIFY(QFile::exists(savePdf("second.pdf")));
        QCOMPARE(issueOf("1001")->issuedOn, IssueDate);
        QCOMPARE(registerRecords(), 1);
    }

    void theEInvoiceExportsIssueAsEInvoice_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("Save to PDF: a Factur-X PDF") << "pdf";
        QTest::newRow("Save E-Invoice XML") << "xml";
    }
    void theEInvoiceExportsIssueAsEInvoice()
    {
        QFETCH(QString, output);
        QCOMPARE(QProcess::execute(SAMPLE_DATA_PATH, {"--taxed", m_dir->path()}), 0);
        emptyTheRegister();
        window().document().cmdPP1()[2]->click();
        QString path;
        // Both branches have to leave one register entry marked as an e-invoice, so the checks
        // after them are shared. The PDF comes from the same button as the plain one; here the
        // taxed sample books make the difference.
        if (output == "pdf") {
            path = savePdf("1001.pdf");
        } else {
            path = m_dir->filePath("1001.xml");
            m_dialogs.messageAnswers = {Dialogs::Answer::No}; // the EN 16931 form
            m_dialogs.fileAnswers = {path};
            window().mnuSaveEInvoiceXml->trigger();
        }
        QVERIFY(QFile::exists(path));
        const auto issue = issueOf("1001");
        QVERIFY(issue);
        QCOMPARE(issue->issuedAs, books::IssuedAs::EInvoice);
        QCOMPARE(registerRecords(), 1);
        samples::expectValid({path});
    }

    // A register that cannot be written is said, and the saved PDF stays.
    void aRegisterThatCannotBeWrittenKeepsThePdf()
    {
        QCOMPARE(QProcess::execute(SAMPLE_DATA_PATH, {m_dir->path()}), 0);
        // The file has to go first, since a folder cannot be made under a name that is taken.
        QFile::remove(m_dir->filePath("InvNum.dat"));
        QVERIFY(QDir(m_dir->path()).mkdir("InvNum.dat")); // a folder in the file's place cannot be opened
        window().document().cmdPP1()[2]->click();
        const QString pdf = savePdf("1001.pdf");
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(m_dialogs.shown.size(), 2); // the save dialog, then the message
        // Just the beginning is compared, so the rest of the message is free to vary. It has to
        // say that the PDF was saved, so the user does not take the whole export for lost.
        QVERIFY2(m_dialogs.shown[1].text.startsWith("The PDF was saved, but invoice 1001 could not be entered in the "
                                                    "register of issued invoices"),
                 qPrintable(m_dialogs.shown[1].text));
    }
};

QTEST_MAIN(IssuedInvoicesTest)
#include "test_issued_invoices.moc"
