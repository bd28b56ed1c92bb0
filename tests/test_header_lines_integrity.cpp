// The line grid always belongs to the stored header on screen: picking,
// renaming, deleting and failed inserts never put one invoice's lines under
// another, and never let a button act on a record the boxes do not show.
#include "CompanyPage.h"
#include "GridDriving.h"
#include "HeaderPage.h"
#include "LineItemsPage.h"
#include "MainWindowSteps.h"
#include "RecordStore.h"
#include "SeekpaneTestSupport.h"
#include "WorkspaceFixture.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <sqlite3.h>

// Drives the main window through its buttons, tabs and grid, then reads the record files directly
// to see which invoice the lines ended up under. The workspace fixture supplies the window, the
// record objects and the recording dialogs whose messages are compared. As used here, header
// button 1 edits, 2 makes a new record, 3 saves, 4 deletes and 9 searches. Tests store their
// records before first calling window(), and expect the header that comes first by ship name,
// Bayside Marina, to be on show.
class HeaderLinesIntegrityTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    // A header file held by another connection is given up on soon: the test
    // shows what follows the wait, not its length.
    void initTestCase() { records::setLockWaitMs(50); }
    void init() { startAfresh(); }
    void cleanup()
    {
        support::closeSearchWindows();
        m_window.reset();
    }
    void generateAfterPickingInTheSearchShowsThatInvoicesLines();
    void rowEditedAfterPickingAnotherHeaderStaysWithItsInvoice();
    void deleteActsOnTheStoredHeaderNotTheTypedNumber();
    void headerThatCannotGoKeepsItsLines_data();
    void headerThatCannotGoKeepsItsLines();
    void renumbering_data();
    void renumbering();
    void duplicateNumberOnSaveKeepsTheLinePageOnThisInvoice();
    void unsavedNumberAfterNewTakesNoLines();
    void failedNewReturnsToTheRecordShownBefore_data();
    void failedNewReturnsToTheRecordShownBefore();

private:
    void addHeader(const QString &number, const QString &shipName)
    {
        auto headers = object("InvHdr.dat");
        headers->Clear();
        headers->SetFieldValue("ShipName", shipName);
        headers->SetFieldValue("InvNumber", number);
        headers->Insert();
        // A failed check returns from this helper only: the failure is recorded, but the calling
        // test runs on.
        QCOMPARE(headers->Status(), 0);
    }
    // Two invoices with lines of their own: 1001 (A1, A2) and 1002 (B1).
    void twoInvoices()
    {
        // The amounts tell the invoices apart: 1001 comes to 2 x 10 + 1 x 5 = 25 and 1002 to 3 x 7
        // = 21.
        addHeader("1001", "Bayside Marina");
        addHeader("1002", "North Woods Camp");
        addLine("1001", 1, "A1", "2", "10");
        addLine("1001", 2, "A2", "1", "5");
        addLine("1002", 1, "B1", "3", "7");
    }
    // Seeks to line number 0 of the invoice, which lies before its first line, and reads on until
    // the invoice number changes or the status is no longer 0. It asks the file and not the grid,
    // so it shows what was saved; an invoice without lines gives an empty list.
    QStringList storedKeys(const QString &invoice)
    {
        auto lines = object("InvLin.dat");
        QStringList keys;
        lines->SetFieldValue("InvNo", invoice);
        lines->SetFieldValue("ItemLineNum", "0");
        for (lines->GetGreaterOrEqual(); lines->Status() == 0 && lines->FieldValue("InvNo") == invoice;
             lines->GetNext())
            keys << lines->FieldValue("ItemKey");
        return keys;
    }
    // Lists headers by ship name, not by number: once 1001 is renamed to 1005, Bayside Marina
    // still comes first and the list reads 1005, 1002. That is why renumbering() sorts it.
    QStringList storedHeaderNumbers()
    {
        auto headers = object("InvHdr.dat");
        QStringList numbers;
        for (headers->GetFirst(); headers->Status() == 0; headers->GetNext())
            numbers << headers->FieldValue("InvNumber");
        return numbers;
    }
    // Looks at the first page only. value(0) yields an empty page when nothing was generated, so
    // the result is then an empty list and not an access out of range.
    QStringList documentTexts()
    {
        QStringList texts;
        for (const documents::PageItem &item : window().document().document.pages().value(0).items)
            texts << item.text;
        return texts;
    }
    QStringList gridKeys()
    {
        QStringList keys;
        for (int r = 1; r < window().invoice().lines().grid()->RowTotal(); ++r)
            if (!window().invoice().lines().grid()->CellValue(r, LineItemsPage::KeyColumn).isEmpty())
                keys << window().invoice().lines().grid()->CellValue(r, LineItemsPage::KeyColumn);
        return keys;
    }
    // Tab 1 holds the invoice and its page 1 the lines. The switch itself makes the program show
    // lines or complain about a missing invoice number, so tests use this as an action under test.
    void openLinesPage()
    {
        window().tab1()->setCurrentIndex(1);
        window().invoice().pages()->setCurrentIndex(1);
    }
    void openHeaderPage()
    {
        window().tab1()->setCurrentIndex(1);
        window().invoice().pages()->setCurrentIndex(0);
    }
    // Picks the header in row `row` of the header search window by double-click.
    void pickInSearch(int row)
    {
        window().invoice().header().cmdBtr()[9]->click();
        QTRY_VERIFY(support::searchWindow());
        QTableWidget *results = support::grid();
        // Callers count rows from 1 and the model from 0, so row 2 becomes index 1. The point is
        // in viewport coordinates, which is why the mouse events go to the viewport and not to the
        // table.
        const QPoint at = results->visualRect(results->model()->index(row - 1, 0)).center();
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!support::searchWindow());
    }
    // Another program holds the write lock of `file` while `action` runs.
    template <typename Action>
    void whileLocked(const char *file, Action action)
    {
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(m_dir->filePath(file).toUtf8().constData(), &other), SQLITE_OK);
        // IMMEDIATE takes the write lock at once; a plain BEGIN would leave the file free until a
        // first write. The action has to do its work before it returns, as a button click does,
        // because COMMIT then frees the file.
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        action();
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
};

// The test does not open the line page between the pick and the generating click, so the document
// is right only if 1002's lines are fetched for it, whatever the grid held before.
void HeaderLinesIntegrityTest::generateAfterPickingInTheSearchShowsThatInvoicesLines()
{
    twoInvoices();
    frmInvoices &w = window();
    openHeaderPage();
    pickInSearch(2); // 1002 in the first key's order (ship name)
    QCOMPARE(w.invoice().header().page()->txtInvoiceNumber->text(), QString("1002"));
    w.tab1()->setCurrentIndex(2);
    w.document().cmdPP1()[2]->click();
    const QStringList texts = documentTexts();
    QVERIFY(texts.contains("North Woods Camp"));
    QVERIFY(texts.contains("B1"));
    QVERIFY2(!texts.contains("A1") && !texts.contains("A2"), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains("21.00"), qPrintable(texts.join('|'))); // 3 x 7, not 1001's 25.00
}

// The order matters: the search is opened first, 1001's lines are shown next and 1002 is picked
// last, so the header boxes and the grid stand for different invoices when the row is saved. The
// new line must follow the grid.
void HeaderLinesIntegrityTest::rowEditedAfterPickingAnotherHeaderStaysWithItsInvoice()
{
    twoInvoices();
    frmInvoices &w = window();
    openHeaderPage();
    w.invoice().header().cmdBtr()[9]->click(); // the search window stays open beside the main window
    QTRY_VERIFY(support::searchWindow());
    openLinesPage();
    QCOMPARE(gridKeys(), QStringList({"A1", "A2"}));
    // 1002 is picked while the line page still shows 1001's lines.
    QTableWidget *results = support::grid();
    const QPoint second = results->visualRect(results->model()->index(1, 0)).center();
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, second);
    QTRY_VERIFY(!support::searchWindow());
    QCOMPARE(w.invoice().header().page()->txtInvoiceNumber->text(), QString("1002"));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Row 3 is the first free one below A1 and A2, so this adds a line and overwrites none.
    griddriving::typeIntoCell(*w.invoice().lines().grid(), 3, LineItemsPage::KeyColumn, "A3");
    int row = 3;
    w.invoice().lines().subUpdateInvoiceLines(row); // as leaving the row does
    QCOMPARE(storedKeys("1001"), QStringList({"A1", "A2", "A3"}));
    QCOMPARE(storedKeys("1002"), QStringList({"B1"}));
}

// With 1001 on show and 1002 typed over its number, a delete that went by the box would remove
// North Woods Camp and B1. What must go is 1001 with A1 and A2.
void HeaderLinesIntegrityTest::deleteActsOnTheStoredHeaderNotTheTypedNumber()
{
    twoInvoices();
    frmInvoices &w = window();
    openHeaderPage();
    QCOMPARE(w.invoice().header().page()->txtInvoiceNumber->text(), QString("1001"));
    w.invoice().header().cmdBtr()[1]->click();
    w.invoice().header().page()->txtInvoiceNumber->setText("1002"); // typed, never saved
    w.invoice().header().cmdBtr()[4]->click();                      // confirmed by the recording dialogs
    QCOMPARE(storedHeaderNumbers(), QStringList({"1002"}));
    QCOMPARE(storedKeys("1001"), QStringList());
    QCOMPARE(storedKeys("1002"), QStringList({"B1"}));
}

void HeaderLinesIntegrityTest::headerThatCannotGoKeepsItsLines_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("message");
    QTest::newRow("changed by another user")
        << "changed"
        << "This record was changed by another user since you read it; it has been read again.";
    QTest::newRow("header file in use") << "locked"
                                        << "The record file is in use by another program.  Please try again";
}

// The header goes first: when its delete is refused, its lines stay and the
// header stays on show.
void HeaderLinesIntegrityTest::headerThatCannotGoKeepsItsLines()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    twoInvoices();
    frmInvoices &w = window();
    openHeaderPage();
    QCOMPARE(w.invoice().header().page()->txtInvoiceNumber->text(), QString("1001"));
    if (meanwhile == "changed") {
        auto other = object("InvHdr.dat");
        // First by ship name is Bayside Marina, the record on show. Its new name still sorts
        // before North Woods Camp, so the header list checked below is 1001, 1002 in both rows.
        other->GetFirst();
        other->SetFieldValue("ShipName", "Changed elsewhere");
        other->Update();
        QCOMPARE(other->Status(), 0);
        w.invoice().header().cmdBtr()[4]->click();
    } else {
        // Only the header file is held. The line file stays writable, so a delete that removed
        // lines before the header would be caught by the missing A1 and A2.
        whileLocked("InvHdr.dat", [&] { w.invoice().header().cmdBtr()[4]->click(); });
    }
    // The first message is the question whether to delete, so it is cut off; exactly one more may
    // follow.
    QCOMPARE(m_dialogs.messages().mid(1), QStringList{message});
    QCOMPARE(storedHeaderNumbers(), QStringList({"1001", "1002"}));
    QCOMPARE(storedKeys("1001"), QStringList({"A1", "A2"}));
    QCOMPARE(w.invoice().header().page()->txtInvoiceNumber->text(), QString("1001"));
    QCOMPARE(w.invoice().header().page()->txtShip[0]->text(),
             QString(meanwhile == "changed" ? "Changed elsewhere" : "Bayside Marina"));
    QVERIFY(w.invoice().header().cmdBtr()[1]->isEnabled()); // it may be edited again
}

void HeaderLinesIntegrityTest::renumbering_data()
{
    QTest::addColumn<bool>("withLines");
    QTest::addColumn<QStringList>("numbersAfter");
    QTest::addColumn<bool>("refused");
    QTest::newRow("header with lines keeps its number") << true << QStringList{"1001", "1002"} << true;
    QTest::newRow("header without lines is renumbered") << false << QStringList{"1002", "1005"} << false;
}

// Lines refer to their header by invoice number, so renaming 1001 to 1005 would leave A1 without a
// header. Without lines nothing is left behind and the rename goes through.
void HeaderLinesIntegrityTest::renumbering()
{
    QFETCH(bool, withLines);
    QFETCH(QStringList, numbersAfter);
    QFETCH(bool, refused);
    addHeader("1001", "Bayside Marina");
    addHeader("1002", "North Woods Camp");
    if (withLines)
        addLine("1001", 1, "A1", "2", "10");
    frmInvoices &w = window();
    openHeaderPage();
    w.invoice().header().cmdBtr()[1]->click();
    w.invoice().header().page()->txtInvoiceNumber->setText("1005");
    w.invoice().header().cmdBtr()[3]->click();
    QStringList numbers = storedHeaderNumbers();
    numbers.sort();
    QCOMPARE(numbers, numbersAfter);
    QCOMPARE(w.invoice().header().page()->txtShip[0]->isEnabled(), refused); // refused: still editing, text kept
    if (refused) {
        QCOMPARE(m_dialogs.messages().size(), 1);
        QVERIFY(m_dialogs.messages().last().contains("Invoice 1001 has line items"));
        QCOMPARE(w.invoice().header().page()->txtInvoiceNumber->text(), QString("1005"));
        QCOMPARE(storedKeys("1001"), QStringList({"A1"}));
    } else {
        QVERIFY(m_dialogs.messages().isEmpty());
    }
}

// The new header has no number of its own yet, and saving it as 1002 is refused because that
// number exists. The box then reads 1002 while the current record does not, and the line page must
// go by the record.
void HeaderLinesIntegrityTest::duplicateNumberOnSaveKeepsTheLinePageOnThisInvoice()
{
    addHeader("1001", "Bayside Marina");
    addHeader("1002", "North Woods Camp");
    addLine("1002", 1, "B1", "3", "7");
    frmInvoices &w = window();
    openHeaderPage();
    w.invoice().header().cmdBtr()[2]->click(); // a new blank header, current
    w.invoice().header().page()->txtInvoiceNumber->setText("1002");
    w.invoice().header().cmdBtr()[3]->click();
    QCOMPARE(m_dialogs.messages().last(), QString("Duplcate record"));
    m_dialogs.shown.clear();
    openLinesPage();
    QCOMPARE(gridKeys(), QStringList()); // not 1002's lines
    QCOMPARE(m_dialogs.messages(), QStringList({"You must have an invoice number before entering lines"}));
    griddriving::typeIntoCell(*w.invoice().lines().grid(), 1, LineItemsPage::KeyColumn, "X1");
    int row = 1;
    // Marks the row as changed by hand, so an unchanged file means the save was turned down and
    // not that there was nothing to save.
    w.invoice().blnRowChanged = true;
    w.invoice().lines().subUpdateInvoiceLines(row);
    QCOMPARE(storedKeys("1002"), QStringList({"B1"}));
}

// The same typing is done twice: before the header is saved N1 must not reach the file, afterwards
// it must be stored under 2000. The second half shows that only the missing save stood in the way
// of the first.
void HeaderLinesIntegrityTest::unsavedNumberAfterNewTakesNoLines()
{
    addHeader("1001", "Bayside Marina");
    frmInvoices &w = window();
    openHeaderPage();
    w.invoice().header().cmdBtr()[2]->click();
    w.invoice().header().page()->txtInvoiceNumber->setText("2000"); // typed, not saved
    openLinesPage();
    QCOMPARE(m_dialogs.messages(), QStringList({"You must have an invoice number before entering lines"}));
    griddriving::typeIntoCell(*w.invoice().lines().grid(), 1, LineItemsPage::KeyColumn, "N1");
    int row = 1;
    w.invoice().blnRowChanged = true;
    w.invoice().lines().subUpdateInvoiceLines(row);
    QCOMPARE(storedKeys("2000"), QStringList());
    // Saved, the number owns lines.
    openHeaderPage();
    w.invoice().header().cmdBtr()[3]->click();
    openLinesPage();
    griddriving::typeIntoCell(*w.invoice().lines().grid(), 1, LineItemsPage::KeyColumn, "N1");
    w.invoice().blnRowChanged = true;
    w.invoice().lines().subUpdateInvoiceLines(row);
    QCOMPARE(storedKeys("2000"), QStringList({"N1"}));
}

void HeaderLinesIntegrityTest::failedNewReturnsToTheRecordShownBefore_data()
{
    QTest::addColumn<bool>("companyPage");
    QTest::newRow("header page") << false;
    QTest::newRow("company page") << true;
}

// New writes to the file at once, so a lock makes it fail. The page must then be as it was before:
// same name, boxes disabled, buttons enabled. An edit, a save and, for headers, a delete show
// which record is really current.
void HeaderLinesIntegrityTest::failedNewReturnsToTheRecordShownBefore()
{
    QFETCH(bool, companyPage);
    twoInvoices();
    addCompany(1, "Harbor Street Supply");
    frmInvoices &w = window();
    const QMap<int, QAbstractButton *> &buttons = companyPage ? w.company().cmdBtr2() : w.invoice().header().cmdBtr();
    auto shownName = [&] {
        return companyPage ? w.company().companyPage()->txtComp[1]->text()
                           : w.invoice().header().page()->txtShip[0]->text();
    };
    auto editMode = [&] {
        return companyPage ? w.company().companyPage()->txtComp[1]->isEnabled()
                           : w.invoice().header().page()->txtShip[0]->isEnabled();
    };
    const QString before = shownName();
    whileLocked(companyPage ? "Company.dat" : "InvHdr.dat", [&] { buttons[2]->click(); });
    QCOMPARE(m_dialogs.messages().size(), 1); // the failure, once
    QCOMPARE(shownName(), before);
    QVERIFY(!editMode());
    // click() does nothing on a disabled button, so without this check the edit, save and delete
    // below could silently have no effect.
    for (int index : {1, 2, 3, 4, 6, 7, 9, 12, 13}) // view mode: the page can be left, the record edited again
        QVERIFY2(buttons[index]->isEnabled(), qPrintable(QString::number(index)));
    // Neither Save nor Delete touches another record than the one shown.
    buttons[1]->click();
    if (companyPage)
        w.company().companyPage()->txtComp[2]->setText("Edited");
    else
        w.invoice().header().page()->txtShip[1]->setText("Edited");
    buttons[3]->click();
    if (companyPage) {
        auto company = object("Company.dat");
        company->GetFirst();
        // The name was left alone and only the second field edited, so finding both in the first
        // record shows that the save went to the company on show.
        QCOMPARE(company->FieldValue("CompanyName"), QString("Harbor Street Supply"));
        QCOMPARE(company->FieldValue("CompanyAttn"), QString("Edited"));
    } else {
        // Still two headers: the save updated 1001 and did not insert the record New had failed to
        // make.
        QCOMPARE(storedHeaderNumbers(), QStringList({"1001", "1002"}));
        buttons[4]->click();
        QCOMPARE(storedHeaderNumbers(), QStringList({"1002"}));
        QCOMPARE(storedKeys("1001"), QStringList());
        QCOMPARE(storedKeys("1002"), QStringList({"B1"}));
    }
}

QTEST_MAIN(HeaderLinesIntegrityTest)
#include "test_header_lines_integrity.moc"
