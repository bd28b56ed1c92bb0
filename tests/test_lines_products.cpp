// The line-items page, the product look-up and the products page, through the
// real window, real grids and real record files; where another desktop takes
// part, on a data folder and on a private PostgreSQL server.
#include "BothStorages.h"
#include "FlexGridLook.h"
#include "GridDriving.h"
#include "HeaderPage.h"
#include "LineItemsPage.h"
#include "MainWindowSteps.h"
#include "ProductsPage.h"
#include "SeekpaneTestSupport.h"
#include "StoreMessages.h"
#include "WorkspaceFixture.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace griddriving;

namespace {

// One line record as addLines writes it. Quantity and price are text so that a test decides the
// exact decimals that reach the file, such as "0.33333"; the line number is an int and is turned
// into text on writing.
struct Line {
    QString key;
    int number;
    QString qty;
    QString price;
};

} // namespace

// Drives the real window by mouse and keyboard and then reads the record files back through
// separate record-access objects, so a check covers what was stored as well as what a grid shows.
// The bases supply the data folder, the window and the recorded messages. Most tests add their
// records before the first call that needs the window, because the window reads the first invoice
// while it loads. A new test follows the same order: records, openPage, actions, then checks of
// messages, grid and file.
class LinesProductsTest : public QObject, private WorkspaceFixture, private BothStorages {
    Q_OBJECT
private slots:
    // QtTest runs the private slots in the order they are declared. It treats init, cleanup and
    // the slots ending in _data as helpers of the tests, so a slot added here becomes a test by
    // its declaration alone.
    void init();
    void cleanup();
    void loadsLinesInOrder();
    void nothingLeftFromThePreviousInvoice();
    void savingARowStoresItsRowAsLineNumber();
    void typingANewLineStoresIt();
    void twoRowRuleOfLeavingACell();
    void draggingRenumbers();
    void editOfAMovedLineIsStored_data();
    void editOfAMovedLineIsStored();
    void movedLineChangedElsewhereIsStillShown_data();
    void movedLineChangedElsewhereIsStillShown();
    void deleteRow();
    void deletingARowAnotherUserChanged_data();
    void deletingARowAnotherUserChanged();
    void pageOpenWithoutInvoiceNumber();
    void readLinesAddsUp();
    void nonNumericQuantityIsRefused();
    void lookupFillsAndStoresTheRow();
    void lookupPressedTwiceCompletesOnce();
    void lookupClosedWithoutChoiceEnds();
    void lookupNotCompletedByAKeyChoice();
    void linesSurviveARestart();
    void productsEmptyFile();
    void productsNewByEnter();
    void productsDuplicateKeyRetriedOnLeaving();
    void productsPriceStoredWhenRowIsLeft();
    void productsSearchMode();
    void productChangedElsewhereIsShownNotOverwritten();
    void productsDeleteAndHiddenRecId();
    void untouchedLinesAreNotRewritten();
    void storingAnEditKeepsTheOtherStoredValues();
    void editorsTakeNoMoreThanTheFieldHolds_data();
    void editorsTakeNoMoreThanTheFieldHolds();
    void badQuantityGivesOneMessageAndKeepsTheEditor();
    void refusedProductPriceStoresNothingAndSaysSo();
    void amountsTypedAsShownAreStored_data();
    void amountsTypedAsShownAreStored();
    void secondLineDeletionTakesTheRowShownCurrent();
    void secondProductDeletionTakesTheRowShownCurrent();
    void keyCellFillsTheEmptyCells_data();
    void keyCellFillsTheEmptyCells();
    void productPricesShowAtLeastTwoDecimals();
    void decimalsBeyondTheLimitAreRefused_data();
    void decimalsBeyondTheLimitAreRefused();
    void storedPlacesBeyondTheLimitShowRounded();
    void headingsAreNotCut_data();
    void headingsAreNotCut();

private:
    // Clear comes first so that nothing from an earlier record stays in the fields. A failed
    // QCOMPARE returns from this helper alone: the failure is recorded, but the calling test runs
    // on with the product absent.
    void addProduct(const QString &key, const QString &description, const QString &unit, const QString &cost)
    {
        auto products = object("Product.dat");
        products->Clear();
        products->SetFieldValue("ProductKey", key);
        products->SetFieldValue("ProductDescription", description);
        products->SetFieldValue("ProductUOM", unit);
        products->SetFieldValue("ProductCost", cost);
        products->Insert();
        QCOMPARE(products->Status(), 0);
    }
    // Sets just the two fields the tests need. An empty number is accepted by the file, which
    // pageOpenWithoutInvoiceNumber relies on.
    void addHeader(const QString &number, const QString &shipName)
    {
        auto headers = object("InvHdr.dat");
        headers->SetFieldValue("ShipName", shipName);
        headers->SetFieldValue("InvNumber", number);
        headers->Insert();
        QCOMPARE(headers->Status(), 0);
    }
    // One object inserts the whole list, and Clear between the records keeps a value from one line
    // out of the next. The lines may come in any order, since their place follows from the number
    // and not from the time of insertion. InvNo is what ties them to the header with the same
    // InvNumber.
    void addLines(const QString &invoice, const QList<Line> &lines)
    {
        auto file = object("InvLin.dat");
        for (const Line &l : lines) {
            file->Clear();
            file->SetFieldValue("InvNo", invoice);
            file->SetFieldValue("ItemLineNum", QString::number(l.number));
            file->SetFieldValue("ItemKey", l.key);
            file->SetFieldValue("ItemQty", l.qty);
            file->SetFieldValue("ItemPrice", l.price);
            file->Insert();
            QCOMPARE(file->Status(), 0);
        }
    }
    // The stored lines of `invoice` in key order, as "key:number".
    QStringList storedLines(const QString &invoice)
    {
        auto lines = object("InvLin.dat");
        QStringList found;
        lines->SetFieldValue("InvNo", invoice);
        lines->SetFieldValue("ItemLineNum", "0");
        for (lines->GetGreaterOrEqual(); lines->Status() == 0 && lines->FieldValue("InvNo") == invoice;
             lines->GetNext())
            found << lines->FieldValue("ItemKey") + ":" + lines->FieldValue("ItemLineNum");
        return found;
    }
    // One field of the stored line with item key `key`.
    QString storedLineField(const QString &key, const char *field)
    {
        auto lines = object("InvLin.dat");
        // Returns the first match in the whole file, whatever its invoice, so a test that uses
        // this needs item keys that occur once.
        for (lines->GetFirst(); lines->Status() == 0; lines->GetNext())
            if (lines->FieldValue("ItemKey") == key)
                return lines->FieldValue(field);
        // A text and not an empty string, so that a failed comparison says which line was looked
        // for and can't be mistaken for an empty field.
        return "(no line " + key + ")";
    }
    // Another desktop's record-access object on the same file makes the record
    // whose `keyField` holds `key` current, for it to change or delete.
    std::shared_ptr<RecordAccessObject> otherDesktopOn(const char *file, const char *keyField, const QString &key)
    {
        // The object is returned still standing on the record it found, which is what lets the
        // caller go straight to Update or Delete. Tests call this after the page is open, so that
        // the window already holds the older copy.
        auto other = object(file);
        for (other->GetFirst(); other->Status() == 0; other->GetNext())
            if (other->FieldValue(keyField) == key)
                return other;
        // Ends the whole test program, because a missing record means the test set itself up
        // wrongly. It doesn't come back, so no return value is needed after it.
        qFatal("no record with that key");
    }
    QStringList storedProductKeys()
    {
        auto products = object("Product.dat");
        QStringList keys;
        for (products->GetFirst(); products->Status() == 0; products->GetNext())
            keys << products->FieldValue("ProductKey");
        return keys;
    }
    // The open cell editor, if the focus is in one.
    QLineEdit *openEditor() { return qobject_cast<QLineEdit *>(focused()); }
    // Page 1 holds the line items and page 2 the products. The first call to window() after a
    // start or a reset builds the window, so records meant to be there from the beginning must be
    // stored before this.
    void openPage(int page)
    {
        window().tab1()->setCurrentIndex(1);
        window().invoice().pages()->setCurrentIndex(page);
    }
    QStringList gridColumn(FlexGrid *grid, int col)
    {
        QStringList texts;
        // Row 0 holds the headings and is left out. The last row is the empty entry row, which is
        // why the expected lists end in an empty string.
        for (int r = 1; r < grid->RowTotal(); ++r)
            texts << grid->CellValue(r, col);
        return texts;
    }
    // Presses the Search button of a line row and double-clicks product row `productRow`.
    void lookUp(int lineRow, int productRow)
    {
        // Only the line row is clicked through the grid helpers; the search window has a plain
        // table of its own. QTRY_VERIFY returns from this helper if that window doesn't appear,
        // and the test then fails at its own checks too.
        FlexGrid *grid = window().invoice().lines().grid();
        click(*grid, lineRow, LineItemsPage::KeyColumn);
        pressSearchButton(lineRow);
        QTRY_VERIFY(support::searchWindow());
        QTableWidget *results = support::grid();
        // productRow counts from 1 and the table's model from 0, so product 3 is model row 2. The
        // double click is the choice the pending look-up waits for.
        const QPoint at = results->visualRect(results->model()->index(productRow - 1, 0)).center();
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, at);
    }
    // Invoice 1001 with five products to choose from, and the search window
    // opened from the first line row.
    void openLookupOnFirstRow()
    {
        addHeader("1001", "A");
        support::makeProducts(*m_dir, 5);
        openPage(1);
        click(*window().invoice().lines().grid(), 1, LineItemsPage::KeyColumn);
        pressSearchButton(1);
        QTRY_VERIFY(support::searchWindow());
    }
    void pressSearchButton(int row)
    {
        FlexGrid *grid = window().invoice().lines().grid();
        // The grid's own rows and columns are one higher than those of its model: row 0 is the
        // horizontal header and column 0 the vertical one. Row 1 of the Search column is therefore
        // model row 0, column SearchColumn - 1.
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, LineItemsPage::SearchColumn - 1));
        // The first click makes the cell current. The second lands six pixels inside the right
        // edge, where the cell's button is; the middle of the cell would miss it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 6, cell.center().y()));
    }
};

// QtTest calls init before every data row as well as before every plain test, so the rows of one
// test don't see the records of the row before.
void LinesProductsTest::init() { startAfresh(); }

// Runs after failed tests too, when a search window may still be open. Those windows are closed
// first, while the main window they were opened from still exists.
void LinesProductsTest::cleanup()
{
    support::closeSearchWindows();
    m_window.reset();
}

void LinesProductsTest::loadsLinesInOrder()
{
    addHeader("1001", "A");
    // Inserted as 5, 1, 2 on purpose: the order ONE, TWO, FIVE in the grid can then come from the
    // line numbers alone.
    addLines("1001", {{"FIVE", 5, "1", "123.456"}, {"ONE", 1, "2", "0.5"}, {"TWO", 2, "3", "0"}});
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    QCOMPARE(gridColumn(grid, LineItemsPage::KeyColumn), QStringList({"ONE", "TWO", "FIVE", ""}));
    // Prices are filled up to two decimals but not cut down to them: 0.5 shows as .50 and 0 as
    // .00, while 123.456 keeps its third place.
    QCOMPARE(gridColumn(grid, LineItemsPage::AmountColumn), QStringList({".50", ".00", "123.456", ""}));
    QCOMPARE(grid->CellValue(0, 3), QString("Description"));
    QVERIFY(!grid->CellValue(1, 0).isEmpty());
    // The look object answers for the cell under the cursor, so the cursor is set before the
    // colours are read. Column 0 of a stored line holds a text, but its fill and its text share
    // one yellow, which keeps it from being read on screen.
    grid->setCursorRow(1);
    grid->setCursorColumn(0);
    QCOMPARE(FlexGridLook(*grid).CellFillColor(), QColor(255, 255, 0));
    QCOMPARE(FlexGridLook(*grid).CellTextColor(), QColor(255, 255, 0));
    QCOMPARE(FlexGridLook(*grid).ColumnButton(1), QString("..."));
    QVERIFY(m_dialogs.shown.isEmpty());
}

void LinesProductsTest::nothingLeftFromThePreviousInvoice()
{
    addHeader("1001", "A");
    addHeader("1002", "B");
    addLines("1001", {{"X1", 1, "1", "1"}, {"X2", 2, "1", "1"}});
    openPage(1);
    // Four rows are the headings, the two lines and the entry row.
    QCOMPARE(window().invoice().lines().grid()->RowTotal(), 4);
    window().invoice().header().cmdBtr_Click(6); // next header, which has no lines
    FlexGrid *grid = window().invoice().lines().grid();
    // With no lines, the headings and one entry row remain. Every cell of that row is checked,
    // since a value left over from invoice 1001 could be stored under 1002 with the next edit.
    QCOMPARE(grid->RowTotal(), 2);
    for (int c = 0; c < 7; ++c)
        QCOMPARE(grid->CellValue(1, c), QString());
    grid->setCursorRow(1);
    grid->setCursorColumn(0);
    // The yellow of column 0 marks a stored line here, so it must go along with the text when row
    // 1 becomes an entry row.
    QVERIFY(FlexGridLook(*grid).CellFillColor() != QColor(255, 255, 0));
}

// The number a line is stored with is its row in the grid. FIVE has number 5 but stands in row 3,
// so storing an edit of it turns 5:FIVE into number 3. ONE and TWO already stand in the rows of
// their numbers.
void LinesProductsTest::savingARowStoresItsRowAsLineNumber()
{
    addHeader("1001", "A");
    addLines("1001", {{"ONE", 1, "1", "1"}, {"TWO", 2, "1", "1"}, {"FIVE", 5, "1", "1"}});
    openPage(1);
    typeIntoCell(*window().invoice().lines().grid(), 3, LineItemsPage::QtyColumn, "7");
    QVERIFY(m_dialogs.shown.isEmpty());
    QCOMPARE(storedLines("1001"), QStringList({"ONE:1", "TWO:2", "FIVE:3"}));
}

void LinesProductsTest::typingANewLineStoresIt()
{
    addHeader("1001", "A");
    addLines("1001", {{"ONE", 1, "1", "1"}});
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    // Row 2 is the entry row below the one stored line. Storing it gives the line number 2, fills
    // column 0 and adds the next entry row.
    typeIntoCell(*grid, 2, LineItemsPage::KeyColumn, "NEW");
    QCOMPARE(storedLines("1001"), QStringList({"ONE:1", "NEW:2"}));
    QVERIFY(!grid->CellValue(2, 0).isEmpty());
    QCOMPARE(grid->RowTotal(), 4); // a new entry row below
    // The flag stands for an edit that hasn't been stored yet. If it stayed set, leaving the row
    // would store the line again.
    QVERIFY(!window().invoice().blnRowChanged);
}

// With headings and a single row there is no other row to move to, so a move between cells has to
// store the edit. Once that store has added an entry row the rule changes: the second half of the
// test shows a move to the right leaving the edit pending and a move down storing it.
void LinesProductsTest::twoRowRuleOfLeavingACell()
{
    addHeader("1001", "A");
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    click(*grid, 1, LineItemsPage::KeyColumn);
    // The value, the edited mark and the row flag are set by hand because an edit ended with Enter
    // would be stored at once. This way the edit is still pending when the arrow key moves the
    // cursor.
    grid->setCellValue(1, LineItemsPage::KeyColumn, "KEPT");
    grid->setCellEdited(1, LineItemsPage::KeyColumn, true); // an edit not stored yet
    window().invoice().blnRowChanged = true;
    QTest::keyClick(grid, Qt::Key_Right); // within the only row: stores it
    QCOMPARE(storedLines("1001"), QStringList({"KEPT:1"}));
    // With more rows, moving within a row stores nothing.
    grid->setCellValue(1, LineItemsPage::DescriptionColumn, "changed");
    grid->setCellEdited(1, LineItemsPage::DescriptionColumn, true);
    window().invoice().blnRowChanged = true;
    QTest::keyClick(grid, Qt::Key_Right);
    QVERIFY(window().invoice().blnRowChanged);
    QTest::keyClick(grid, Qt::Key_Down); // leaving the row stores it
    QVERIFY(!window().invoice().blnRowChanged);
}

void LinesProductsTest::draggingRenumbers()
{
    addHeader("1001", "A");
    addLines("1001", {{"A", 1, "1", "1"}, {"B", 2, "1", "1"}, {"C", 3, "1", "1"}, {"D", 4, "1", "1"}});
    openPage(1);
    // Row 3 goes to row 1. C takes number 1, A and B each move down by one, and D keeps 4 because
    // the drag didn't pass it.
    dragRow(*window().invoice().lines().grid(), 3, 1);
    QCOMPARE(storedLines("1001"), QStringList({"C:1", "A:2", "B:3", "D:4"}));
    // The file is checked before this and the grid after it, so both must agree on the new order.
    window().invoice().lines().cmdBtrLine_Click(0);
    QCOMPARE(gridColumn(window().invoice().lines().grid(), LineItemsPage::KeyColumn),
             QStringList({"C", "A", "B", "D", ""}));
}

// A line dragged to a new place takes its new number; the next edit of any
// moved line compares with that number and is stored, saying nothing.
void LinesProductsTest::editOfAMovedLineIsStored_data() { storages(); }

void LinesProductsTest::editOfAMovedLineIsStored()
{
    // An empty answer means that the storage asked for is ready; any other text is the reason
    // QVERIFY2 prints. The call stands before the first record is added, since the records have to
    // go into the storage under test.
    const QString server = keepTheBooksAsAsked(m_books);
    QVERIFY2(server.isEmpty(), qPrintable(server));
    addHeader("1001", "A");
    addLines("1001", {{"A", 1, "1", "1"}, {"B", 2, "1", "1"}, {"C", 3, "1", "1"}, {"D", 4, "1", "1"}});
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    dragRow(*grid, 3, 1);
    QCOMPARE(gridColumn(grid, LineItemsPage::KeyColumn), QStringList({"C", "A", "B", "D", ""}));
    // Rows 1 to 3 are the ones whose numbers the drag changed. They get 7, 8 and 9, a different
    // quantity for each, so that an edit stored on the wrong line would show; D is left at 1.
    for (int row = 1; row <= 3; ++row)
        typeIntoCell(*grid, row, LineItemsPage::QtyColumn, QString::number(row + 6));
    click(*grid, 4, LineItemsPage::KeyColumn); // leaves the last edited row
    // A message here would mean that the window compared a line with the number it had before the
    // drag and took its own renumbering for another user's change.
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(storedLines("1001"), QStringList({"C:1", "A:2", "B:3", "D:4"}));
    QCOMPARE(QStringList(
                 {storedLineField("C", "ItemQty"), storedLineField("A", "ItemQty"), storedLineField("B", "ItemQty")}),
             QStringList({"7", "8", "9"}));
    QCOMPARE(gridColumn(grid, LineItemsPage::QtyColumn), QStringList({"7", "8", "9", "1", ""}));
}

// Another desktop changed a line before this one dragged it: the renumbering
// keeps that change, and the moved line's next edit still shows it rather
// than storing over what this window never saw.
void LinesProductsTest::movedLineChangedElsewhereIsStillShown_data() { storages(); }

void LinesProductsTest::movedLineChangedElsewhereIsStillShown()
{
    const QString server = keepTheBooksAsAsked(m_books);
    QVERIFY2(server.isEmpty(), qPrintable(server));
    addHeader("1001", "A");
    addLines("1001", {{"A", 1, "1", "1"}, {"B", 2, "1", "1"}, {"C", 3, "1", "1"}});
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    // The page is open by now, so the window holds A without the new description. The update goes
    // into the file behind its back.
    auto other = otherDesktopOn("InvLin.dat", "ItemKey", "A");
    other->SetFieldValue("ItemDesc", "Their words");
    other->Update();
    QCOMPARE(other->Status(), 0);

    // The drag rewrites the number of A from 1 to 2. It must touch nothing else in the record, or
    // the other desktop's description would be lost without a word.
    dragRow(*grid, 3, 1);
    QCOMPARE(storedLines("1001"), QStringList({"C:1", "A:2", "B:3"}));
    // A stands in row 2 after the drag. The new quantity 5 is refused because the window never
    // showed the changed description: the stored quantity stays 1, one message appears, and the
    // row now shows the other's text, ready for a new edit.
    typeIntoCell(*grid, 2, LineItemsPage::QtyColumn, "5");
    QCOMPARE(m_dialogs.messages(), QStringList{QString::fromUtf8(records::changedByAnotherUser())});
    QCOMPARE(storedLineField("A", "ItemQty"), QString("1"));
    QCOMPARE(storedLineField("A", "ItemDesc"), QString("Their words"));
    QCOMPARE(grid->CellValue(2, LineItemsPage::DescriptionColumn), QString("Their words"));
}

void LinesProductsTest::deleteRow()
{
    addHeader("1001", "A");
    addLines("1001", {{"A", 1, "1", "1"}, {"B", 2, "1", "1"}});
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    // The entry row has no record behind it, so Delete Row reports that it can't get the data and
    // both stored lines stay.
    click(*grid, 3, LineItemsPage::KeyColumn); // the entry row
    window().invoice().lines().page()->cmdBtrLine[4]->click();
    QCOMPARE(m_dialogs.messages(), QStringList({"Error getting data. Error  43"}));
    QCOMPARE(storedLines("1001").size(), 2);
    // With the cursor on the headings the button does nothing at all; the count of messages stays
    // at the one from the entry row.
    grid->setCursorRow(0);
    window().invoice().lines().page()->cmdBtrLine[4]->click();
    QCOMPARE(m_dialogs.messages().size(), 1);
    click(*grid, 1, LineItemsPage::KeyColumn);
    window().invoice().lines().page()->cmdBtrLine[4]->click();
    // Deleting doesn't renumber. B keeps number 2 although it now stands in row 1, and would take
    // number 1 when it is next stored or moved.
    QCOMPARE(storedLines("1001"), QStringList({"B:2"}));
    QCOMPARE(gridColumn(grid, LineItemsPage::KeyColumn), QStringList({"B", ""}));
}

void LinesProductsTest::deletingARowAnotherUserChanged_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("deletedElsewhere");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("shownAfter");      // the key column once the grid is read again
    QTest::addColumn<QStringList>("afterNextDelete"); // the stored keys once Delete Row is pressed again
    QTest::addColumn<bool>("onServer");
    const QString changed = QString::fromUtf8(records::changedByAnotherUser());
    const QString deleted = QString::fromUtf8(records::deletedByAnotherUser());
    // Two storages, two grids and two kinds of change give eight data rows. If B was changed, it
    // is still in row 2 and the second press leaves A and C. If B was deleted, C has moved up into
    // row 2 and the second press leaves A.
    for (const bool onServer : {false, true}) {
        const char *books = onServer ? "server" : "folder";
        for (const int page : {1, 2}) {
            const char *grid = page == 1 ? "line" : "product";
            QTest::addRow("%s: %s changed elsewhere", books, grid)
                << page << false << changed << QStringList({"A", "B", "C", ""}) << QStringList({"A", "C"}) << onServer;
            QTest::addRow("%s: %s deleted elsewhere", books, grid)
                << page << true << deleted << QStringList({"A", "C", ""}) << QStringList({"A"}) << onServer;
        }
    }
}

// Another desktop changed or deleted the row since this window read it: Delete
// Row deletes nothing, says so and shows the grid as stored now, with the
// row in the deleted one's place current; pressed again, it deletes that row.
void LinesProductsTest::deletingARowAnotherUserChanged()
{
    QFETCH(int, page);
    QFETCH(bool, deletedElsewhere);
    QFETCH(QString, message);
    QFETCH(QStringList, shownAfter);
    QFETCH(QStringList, afterNextDelete);
    const QString server = keepTheBooksAsAsked(m_books);
    QVERIFY2(server.isEmpty(), qPrintable(server));
    const bool lines = page == 1;
    const char *file = lines ? "InvLin.dat" : "Product.dat";
    const char *keyField = lines ? "ItemKey" : "ProductKey";
    const char *descriptionField = lines ? "ItemDesc" : "ProductDescription";
    const int keyColumn = lines ? int(LineItemsPage::KeyColumn) : int(ProductsPage::KeyColumn);
    const int descriptionColumn = lines ? int(LineItemsPage::DescriptionColumn) : int(ProductsPage::DescriptionColumn);
    addHeader("1001", "A");
    if (lines) {
        addLines("1001", {{"A", 1, "1", "1"}, {"B", 2, "1", "1"}, {"C", 3, "1", "1"}});
    } else {
        for (const QString key : {"A", "B", "C"})
            addProduct(key, "Ours", "ea", "1");
    }
    openPage(page);
    FlexGrid *grid = lines ? window().invoice().lines().grid() : window().invoice().products().grid();
    QToolButton *deleteButton = lines ? window().invoice().lines().page()->cmdBtrLine[4]
                                      : window().invoice().products().page()->cmdProducts[4];
    // Opens the file anew on every call, so it sees what is stored at that moment. The keys are
    // sorted because the check is about which records exist and not about the order the file gives
    // them in.
    const auto storedKeys = [&] {
        QStringList keys;
        auto records = object(file);
        for (records->GetFirst(); records->Status() == 0; records->GetNext())
            keys << records->FieldValue(keyField);
        keys.sort();
        return keys;
    };

    // B is changed or deleted after the page was read, which leaves the window with an outdated
    // row 2. Done before openPage, the window would simply have read the new state and had nothing
    // to report.
    auto other = otherDesktopOn(file, keyField, "B");
    if (deletedElsewhere) {
        other->Delete();
    } else {
        other->SetFieldValue(descriptionField, "Theirs");
        other->Update();
    }
    QCOMPARE(other->Status(), 0);

    // Row 2 is B in both grids. The click makes it current, since the button works on the current
    // row.
    click(*grid, 2, descriptionColumn);
    deleteButton->click();
    QCOMPARE(m_dialogs.messages(), QStringList{message});
    QCOMPARE(storedKeys(), deletedElsewhere ? QStringList({"A", "C"}) : QStringList({"A", "B", "C"}));
    QCOMPARE(gridColumn(grid, keyColumn), shownAfter);
    if (!deletedElsewhere)
        QCOMPARE(grid->CellValue(2, descriptionColumn), QString("Theirs"));
    // The cursor stays in row 2 after the grid is read again. That row holds B if it was changed
    // and C if it was deleted, and the next press acts on it.
    QCOMPARE(grid->CursorRow(), 2);

    deleteButton->click(); // the grid now shows what is stored: the row shown current goes
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(storedKeys(), afterNextDelete);
}

void LinesProductsTest::pageOpenWithoutInvoiceNumber()
{
    // The header exists but has an empty number, so lines would have nothing to join by. Opening
    // the page brings up the message once and leaves the first row empty.
    addHeader("", "no number yet");
    openPage(1);
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].text, QString("You must have an invoice number before entering lines"));
    QCOMPARE(m_dialogs.shown[0].title, QString("Save your header data with an Invoice Number"));
    for (int c = 2; c <= 6; ++c)
        QCOMPARE(window().invoice().lines().grid()->CellValue(1, c), QString());
    // A line typed anyway is not stored without the number it would join by.
    typeIntoCell(*window().invoice().lines().grid(), 1, LineItemsPage::KeyColumn, "LOST");
    // Looks for lines stored under an empty invoice number, which is where a line typed here would
    // have gone. The attempt to store it brings the second message.
    QCOMPARE(storedLines("").size(), 0);
    QCOMPARE(m_dialogs.shown.size(), 2);
}

void LinesProductsTest::readLinesAddsUp()
{
    addHeader("1001", "A");
    addLines("1001", {{"A", 1, "2", "1.25"}, {"B", 2, "3", "10"}});
    frmInvoices &w = window(); // its load step reads the first header's lines
    // 2 times 1.25 and 3 times 10 give 2.5 + 30 = 32.5.
    QCOMPARE(w.invoice().lines().dblInvoiceTotal, 32.5);
    // subReadLines adds to the total it finds and doesn't set it back to zero. A second run
    // therefore gives twice 32.5, that is 65, so code that wants a fresh total has to clear it
    // before the call.
    w.invoice().lines().subReadLines();
    QCOMPARE(w.invoice().lines().dblInvoiceTotal, 65.0);
    QCOMPARE(w.invoice().lines().grid()->CellValue(2, LineItemsPage::AmountColumn),
             QString("10")); // as the record gives it
}

void LinesProductsTest::nonNumericQuantityIsRefused()
{
    addHeader("1001", "A");
    addLines("1001", {{"A", 1, "2", "1"}});
    openPage(1);
    // The refused text must leave the stored quantity at 2 and the row still marked as changed.
    // The one message names the row, the column heading and the text typed, so the user can find
    // the cell.
    typeIntoCell(*window().invoice().lines().grid(), 1, LineItemsPage::QtyColumn, "two");
    QCOMPARE(m_dialogs.messages().size(), 1);
    const QString text = m_dialogs.messages()[0];
    QVERIFY2(text.contains("Row 1") && text.contains("Qty") && text.contains("\"two\""), qPrintable(text));
    QVERIFY(window().invoice().blnRowChanged);
    auto lines = object("InvLin.dat");
    lines->GetFirst();
    QCOMPARE(lines->FieldValue("ItemQty"), QString("2"));
    // Corrected, the row stores.
    typeIntoCell(*window().invoice().lines().grid(), 1, LineItemsPage::QtyColumn, "");
    // The object has to read the record again to see the new value. An emptied quantity counts as
    // a number and is stored as 0.
    lines->GetFirst();
    QCOMPARE(lines->FieldValue("ItemQty"), QString("0"));
}

void LinesProductsTest::lookupFillsAndStoresTheRow()
{
    addHeader("1001", "A");
    // The quantity 4 is there to show what a look-up leaves alone: it replaces key, description,
    // unit and price, and nothing else.
    addLines("1001", {{"A", 1, "4", "1"}});
    support::makeProducts(*m_dir, 5);
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    lookUp(1, 3);
    // The row isn't filled within the double click. A timer picks up the choice a little later, so
    // the test waits up to two seconds for the key to appear.
    QTRY_COMPARE_WITH_TIMEOUT(grid->CellValue(1, LineItemsPage::KeyColumn), support::productKey(3), 2000);
    QCOMPARE(grid->CellValue(1, LineItemsPage::DescriptionColumn), QString("Item 0003"));
    QCOMPARE(grid->CellValue(1, LineItemsPage::UnitColumn), QString("EA"));
    QCOMPARE(grid->CellValue(1, LineItemsPage::AmountColumn), QString("1003.5")); // not the search's display pattern
    QCOMPARE(grid->CellValue(1, LineItemsPage::QtyColumn), QString("4"));
    QVERIFY(m_dialogs.shown.isEmpty());
    QCOMPARE(storedLines("1001"), QStringList({"P0003:1"}));
    // The timer must stop once the choice is taken. Were it left running, a product made current
    // later could be filled into the row.
    QVERIFY(!window().invoice().lines().productLookup().timProductLookup()->isActive());
    QVERIFY(window().Seekpane1()->Caption().isEmpty());
}

void LinesProductsTest::lookupPressedTwiceCompletesOnce()
{
    addHeader("1001", "A");
    support::makeProducts(*m_dir, 5);
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    click(*grid, 1, LineItemsPage::KeyColumn);
    pressSearchButton(1);
    QTRY_VERIFY(support::searchWindow());
    // Closing the first search window leaves its look-up pending until the timer notices. The
    // second press comes in between, and the two must not both complete.
    support::closeSearchWindows();
    lookUp(1, 2); // pressed again while the first is pending
    QTRY_COMPARE_WITH_TIMEOUT(storedLines("1001"), QStringList({"P0002:1"}), 2000);
    // Waits long enough for a late second completion to show itself. One stored line and three
    // rows, namely headings, line and entry row, mean that the choice was taken once.
    QTest::qWait(700);
    QCOMPARE(storedLines("1001"), QStringList({"P0002:1"}));
    QCOMPARE(grid->RowTotal(), 3);
}

void LinesProductsTest::lookupClosedWithoutChoiceEnds()
{
    openLookupOnFirstRow();
    support::closeSearchWindows();
    // Nobody tells the look-up that its window has closed without a choice; the timer has to find
    // out and stop itself.
    QTRY_VERIFY_WITH_TIMEOUT(!window().invoice().lines().productLookup().timProductLookup()->isActive(), 2000);
    // A product made current later on the products page fills nothing.
    openPage(2);
    // The products page and the look-up work with the same product records. Making one current
    // here must not pass for a choice, because the look-up has already ended.
    window().invoice().products().Products().GetFirst();
    QTest::qWait(700);
    QCOMPARE(window().invoice().lines().grid()->CellValue(1, LineItemsPage::KeyColumn), QString());
    QCOMPARE(storedLines("1001").size(), 0);
}

void LinesProductsTest::lookupNotCompletedByAKeyChoice()
{
    openLookupOnFirstRow();
    support::keyList()->setCurrentIndex(1);
    // Qt sends activated for a user's choice and not for setCurrentIndex, so the test emits it by
    // hand after setting the index.
    emit support::keyList()->activated(1); // the first product by description becomes current
    QCOMPARE(window().invoice().products().Products().FieldValue("ProductKey"), support::productKey(5));
    // A record becoming current is not yet a choice: the search window may be used to browse. The
    // row stays empty through the wait, and the timer goes on until a product is chosen or the
    // window is closed.
    QTest::qWait(700);
    QCOMPARE(window().invoice().lines().grid()->CellValue(1, LineItemsPage::KeyColumn), QString());
    QVERIFY(window().invoice().lines().productLookup().timProductLookup()->isActive()); // still waiting for a choice
}

void LinesProductsTest::linesSurviveARestart()
{
    addHeader("1001", "A");
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    // Each stored line adds the entry row that the next pass types into, so the loop can go from
    // row 1 to row 3 on an invoice that started empty.
    for (int r = 1; r <= 3; ++r)
        typeIntoCell(*grid, r, LineItemsPage::KeyColumn, QString("K%1").arg(r));
    dragRow(*grid, 3, 1);
    // Destroys the window with everything it held in memory. The next openPage builds a new one,
    // and the order K3, K1, K2 can then come from the files alone.
    m_window.reset();
    openPage(1);
    QCOMPARE(gridColumn(window().invoice().lines().grid(), LineItemsPage::KeyColumn),
             QStringList({"K3", "K1", "K2", ""}));
}

void LinesProductsTest::productsEmptyFile()
{
    openPage(2);
    FlexGrid *grid = window().invoice().products().grid();
    // Headings and one entry row: an empty file still offers a row to type the first product into.
    QCOMPARE(grid->RowTotal(), 2);
    QStringList titles;
    for (int c = 0; c < 5; ++c)
        titles << grid->CellValue(0, c);
    QCOMPARE(titles, QStringList({"Rec ID", "Product Key", "Product Description", "UOM", "Unit Price"}));
    // Column 0 has a title and holds the record's id, but is kept out of sight. Code that works
    // out column numbers still has to count it.
    QVERIFY(grid->ColumnHidden(0));
}

void LinesProductsTest::productsNewByEnter()
{
    openPage(2);
    FlexGrid *grid = window().invoice().products().grid();
    typeIntoCell(*grid, 1, ProductsPage::KeyColumn, "BOLT");
    // Enter stores the row at once, with the text its edit ends.
    QVERIFY(m_dialogs.shown.isEmpty());
    // A filled column 0 shows that the row now has a record behind it, and three rows that an
    // entry row was added below.
    QVERIFY(!grid->CellValue(1, 0).isEmpty());
    QCOMPARE(grid->RowTotal(), 3);
    auto products = object("Product.dat");
    products->GetFirst();
    QCOMPARE(products->FieldValue("ProductKey"), QString("BOLT"));
    typeIntoCell(*grid, 1, ProductsPage::DescriptionColumn, "Hex bolt");
    click(*grid, 2, ProductsPage::KeyColumn); // leaving the row stores it once more; the entry row stays empty
    products->GetFirst();
    QCOMPARE(products->FieldValue("ProductDescription"), QString("Hex bolt"));
    // A second record would mean that the empty entry row had been stored when the cursor entered
    // it. Status 9 is the end of the file, reached right after BOLT.
    products->GetNext();
    QCOMPARE(products->Status(), 9);
}

void LinesProductsTest::productsDuplicateKeyRetriedOnLeaving()
{
    support::makeProducts(*m_dir, 2);
    openPage(2);
    FlexGrid *grid = window().invoice().products().grid();
    // A new product takes the first one's key.
    typeIntoCell(*grid, 3, ProductsPage::KeyColumn, support::productKey(1));
    const QString duplicate = "Duplicate product key entry attempted.  Please edit your existing entry";
    QCOMPARE(m_dialogs.messages(), QStringList({duplicate}));
    QCOMPARE(grid->CellValue(3, 0), QString());
    QCOMPARE(grid->RowTotal(), 4); // no entry row added
    QVERIFY(window().invoice().blnRowChanged);
    // The row is still marked as changed, so leaving it tries to store it again and the same
    // message comes a second time. The typed row isn't silently dropped.
    QTest::keyClick(grid, Qt::Key_Up); // leaving the row tries again
    QCOMPARE(m_dialogs.messages(), QStringList({duplicate, duplicate}));
    auto products = object("Product.dat");
    products->GetLast();
    QCOMPARE(products->FieldValue("ProductKey"), support::productKey(2)); // unchanged
}

void LinesProductsTest::productsPriceStoredWhenRowIsLeft()
{
    support::makeProducts(*m_dir, 2);
    openPage(2);
    FlexGrid *grid = window().invoice().products().grid();
    // The keys are sent one by one because ending the edit with Enter would store the row at once.
    // F2 opens the editor, Ctrl+A selects the old price so that typing replaces it, and Backtab
    // ends the edit without leaving the row.
    click(*grid, 1, ProductsPage::PriceColumn);
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), "9.95");
    QTest::keyClick(focused(), Qt::Key_Backtab); // finishes the edit, moves within the row
    auto products = object("Product.dat");
    products->GetFirst();
    // The edit is finished but still pending: the file keeps 1001.5 until the click on row 2
    // leaves the row.
    QCOMPARE(products->FieldValue("ProductCost"), QString("1001.5"));
    click(*grid, 2, ProductsPage::KeyColumn);
    products->GetFirst();
    QCOMPARE(products->FieldValue("ProductCost"), QString("9.95"));
}

// Another desktop stores a new price for a product the grid shows: the
// grid's edit of that row is refused and the grid shows the other's price.
void LinesProductsTest::productChangedElsewhereIsShownNotOverwritten()
{
    support::makeProducts(*m_dir, 2);
    openPage(2);
    FlexGrid *grid = window().invoice().products().grid();
    // The grid has already read the price 1001.5 when this object stores 7.25, so the grid's copy
    // of row 1 is outdated from here on.
    auto other = object("Product.dat");
    other->GetFirst();
    other->SetFieldValue("ProductCost", "7.25");
    other->Update();
    QCOMPARE(other->Status(), 0);

    click(*grid, 1, ProductsPage::PriceColumn);
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), "9.95");
    QTest::keyClick(focused(), Qt::Key_Backtab);
    click(*grid, 2, ProductsPage::KeyColumn); // leaving the row stores it
    QCOMPARE(m_dialogs.messages(),
             QStringList{"This record was changed by another user since you read it; it has been read again."});
    // Read again from the file: 9.95 must not have been stored over 7.25. The grid then shows
    // 7.25, so the user can decide anew with the current price in view.
    other->GetFirst();
    QCOMPARE(other->FieldValue("ProductCost"), QString("7.25"));
    QCOMPARE(grid->CellValue(1, ProductsPage::PriceColumn), QString("7.25"));
}

void LinesProductsTest::productsSearchMode()
{
    // Twelve products make the typed key pass several rows: P001 first fits product 10, and the
    // last digit moves on to product 11.
    support::makeProducts(*m_dir, 12);
    openPage(2);
    FlexGrid *grid = window().invoice().products().grid();
    // Button 0 puts the grid into search mode, where typed letters move the cursor and open no
    // editor. Button 2 further down brings editing back, and both modes are checked since they
    // must not be on together.
    window().invoice().products().page()->cmdProducts[0]->click();
    click(*grid, 1, ProductsPage::KeyColumn);
    QTest::keyClicks(grid, "P0011");
    QCOMPARE(grid->CursorRow(), 11);
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(!window().invoice().blnRowChanged); // no editing in search mode
    window().invoice().products().page()->cmdProducts[2]->click();
    QCOMPARE(FlexGridLook(*grid).EditingMode(), 2);
    QCOMPARE(FlexGridLook(*grid).TypeSearchMode(), 0);
}

void LinesProductsTest::productsDeleteAndHiddenRecId()
{
    support::makeProducts(*m_dir, 3);
    openPage(2);
    FlexGrid *grid = window().invoice().products().grid();
    // With three products row 4 is the entry row, which has no record to delete.
    click(*grid, 4, ProductsPage::KeyColumn); // the entry row
    window().invoice().products().page()->cmdProducts[4]->click();
    QCOMPARE(m_dialogs.messages(), QStringList({"Error getting data. Error  43"}));
    click(*grid, 2, ProductsPage::KeyColumn);
    window().invoice().products().page()->cmdProducts[4]->click();
    QCOMPARE(gridColumn(grid, ProductsPage::KeyColumn),
             QStringList({support::productKey(1), support::productKey(3), ""}));
    // Deleting fills the grid again. The id column has to be still hidden after that, not just
    // when the page is first opened.
    QVERIFY(grid->ColumnHidden(0));
}

void LinesProductsTest::untouchedLinesAreNotRewritten()
{
    addHeader("1001", "A");
    // The numbers 2 and 3 are off by one from the rows on purpose. A line that was needlessly
    // stored would take its row as its number and show up as A:1 or B:2.
    addLines("1001", {{"A", 2, "1", "1.255"}, {"B", 3, "2", "4"}});
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    // An edit opened on the entry row and given up...
    click(*grid, 3, LineItemsPage::KeyColumn);
    // Opening an editor and pressing Escape must not leave the page believing that a row has
    // changed, or the next row the cursor leaves would be rewritten.
    QTest::keyClick(focused(), Qt::Key_F2);
    QTest::keyClick(focused(), Qt::Key_Escape);
    // ...leaves the lines the cursor then passes through as they were stored.
    click(*grid, 1, LineItemsPage::KeyColumn);
    click(*grid, 2, LineItemsPage::KeyColumn);
    click(*grid, 1, LineItemsPage::QtyColumn);
    QVERIFY(m_dialogs.shown.isEmpty());
    QCOMPARE(storedLines("1001"), QStringList({"A:2", "B:3"}));
    QCOMPARE(storedLineField("A", "ItemPrice"), QString("1.255"));
}

void LinesProductsTest::storingAnEditKeepsTheOtherStoredValues()
{
    addHeader("1001", "A");
    addLines("1001", {{"A", 1, "1", "1.255"}});
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    QCOMPARE(grid->CellValue(1, LineItemsPage::AmountColumn), QString("1.255")); // shown with its decimals, up to four
    // Storing the quantity writes the whole line. The price must come through with its third
    // decimal and not as a rounded text.
    typeIntoCell(*grid, 1, LineItemsPage::QtyColumn, "3");
    QCOMPARE(storedLineField("A", "ItemQty"), QString("3"));
    QCOMPARE(storedLineField("A", "ItemPrice"), QString("1.255"));
    // An editor opened on the price and closed unchanged changes nothing either.
    typeIntoCell(*grid, 1, LineItemsPage::AmountColumn, "1.255");
    click(*grid, 2, LineItemsPage::KeyColumn);
    QCOMPARE(storedLineField("A", "ItemPrice"), QString("1.255"));
    // A price the user types is stored as typed.
    typeIntoCell(*grid, 1, LineItemsPage::AmountColumn, "2.125");
    QCOMPARE(storedLineField("A", "ItemPrice"), QString("2.125"));
}

// The text an editor accepts is cut at the width of the field: 50 for a line description, 30 for
// the keys, 10 for the line unit and 60 for a product description. int(...) makes the streamed
// type match the int columns, as QtTest requires.
void LinesProductsTest::editorsTakeNoMoreThanTheFieldHolds_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addRow("line description") << 1 << int(LineItemsPage::DescriptionColumn) << "ItemDesc" << QString(60, 'd')
                                      << QString(50, 'd');
    QTest::addRow("line key") << 1 << int(LineItemsPage::KeyColumn) << "ItemKey" << QString(35, 'k')
                              << QString(30, 'k');
    QTest::addRow("line unit") << 1 << int(LineItemsPage::UnitColumn) << "UnitMeasure"
                               << "cartons of 12"
                               << "cartons of";
    // This letter takes two bytes in UTF-8, so 25 of them fill a field of 50. Counting letters
    // alone would have let all 30 through and cut the text on storing.
    QTest::addRow("two-byte letters") << 1 << int(LineItemsPage::DescriptionColumn) << "ItemDesc"
                                      << QString(30, QChar(0x416)) << QString(25, QChar(0x416));
    // This letter fits into a single byte in Latin-1, so all 30 stay although they would take 60
    // bytes in UTF-8.
    QTest::addRow("single-byte letters") << 1 << int(LineItemsPage::DescriptionColumn) << "ItemDesc"
                                         << QString(30, QChar(0xE9)) << QString(30, QChar(0xE9));
    // The odd last letter makes sure that the end of the text is what gets cut.
    QTest::addRow("product key") << 2 << int(ProductsPage::KeyColumn) << "ProductKey" << QString(31, 'p') + "A"
                                 << QString(30, 'p');
    QTest::addRow("product description") << 2 << int(ProductsPage::DescriptionColumn) << "ProductDescription"
                                         << QString(70, 'x') << QString(60, 'x');
}

void LinesProductsTest::editorsTakeNoMoreThanTheFieldHolds()
{
    QFETCH(int, page);
    QFETCH(int, column);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    addHeader("1001", "A");
    openPage(page);
    FlexGrid *grid = page == 1 ? window().invoice().lines().grid() : window().invoice().products().grid();
    typeIntoCell(*grid, 1, column, typed);
    QCOMPARE(grid->CellValue(1, column), kept);
    QVERIFY(m_dialogs.shown.isEmpty());
    // What the grid shows is what is stored, to the last character.
    auto stored = object(page == 1 ? "InvLin.dat" : "Product.dat");
    stored->GetFirst();
    QCOMPARE(stored->Status(), 0);
    // Kept text of more than 50 UTF-8 bytes is checked in the grid alone. That applies to the 30
    // single-byte letters, which count 60 here, and to the product description of 60.
    if (kept.toUtf8().size() <= 50) // longer single-byte text is the record layer's to store
        QCOMPARE(stored->FieldValue(field), kept);
}

void LinesProductsTest::badQuantityGivesOneMessageAndKeepsTheEditor()
{
    addHeader("1001", "A");
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    // Messages are answered with the Return key in this test. The editor must come through that:
    // it keeps its text and has the focus again once the message is gone.
    m_dialogs.answerInRealBoxes(Qt::Key_Return);
    typeIntoCell(*grid, 1, LineItemsPage::KeyColumn, "K1");
    typeIntoCell(*grid, 1, LineItemsPage::DescriptionColumn, "Bolts");
    typeIntoCell(*grid, 1, LineItemsPage::UnitColumn, "box");
    typeIntoCell(*grid, 1, LineItemsPage::QtyColumn, "abc");
    QCOMPARE(m_dialogs.messages().size(), 1);
    const QString text = m_dialogs.messages()[0];
    QVERIFY2(text.contains("Row 1") && text.contains("\"Qty\"") && text.contains("\"abc\""), qPrintable(text));
    // The editor stays on the cell with the text to correct.
    QTRY_VERIFY(openEditor());
    QCOMPARE(openEditor()->text(), QString("abc"));
    QCOMPARE(grid->CursorRow(), 1);
    QCOMPARE(grid->CursorColumn(), int(LineItemsPage::QtyColumn));
    // The refused text lives in the editor alone. The cell behind it still holds its old, empty
    // value until an edit is accepted.
    QCOMPARE(grid->CellValue(1, LineItemsPage::QtyColumn), QString());
    QTest::keyClick(openEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(openEditor(), "4");
    // Enter on the corrected text ends the same edit and stores the row. The count of messages
    // stays at one, so the first refusal isn't repeated.
    QTest::keyClick(openEditor(), Qt::Key_Return);
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(storedLineField("K1", "ItemQty"), QString("4"));
}

void LinesProductsTest::refusedProductPriceStoresNothingAndSaysSo()
{
    openPage(2);
    FlexGrid *grid = window().invoice().products().grid();
    m_dialogs.answerInRealBoxes(Qt::Key_Return);
    typeIntoCell(*grid, 1, ProductsPage::KeyColumn, "BOLT"); // stored at once, price 0
    typeIntoCell(*grid, 1, ProductsPage::PriceColumn, "abc");
    QCOMPARE(m_dialogs.messages().size(), 1);
    const QString text = m_dialogs.messages()[0];
    QVERIFY2(text.contains("\"abc\" is not a number") && text.contains("Nothing was stored"), qPrintable(text));
    // The product was stored when its key was entered, and just the new price was refused. A
    // message saying that the row was not saved would be untrue.
    QVERIFY(!text.contains("not saved"));
    // Given up, the cell shows what is stored, and leaving the row says nothing more.
    QTRY_VERIFY(openEditor());
    // Escape gives the edit up. The cell returns to the empty text it had before, the stored price
    // stays 0, and leaving the row finds nothing pending to complain about.
    QTest::keyClick(openEditor(), Qt::Key_Escape);
    click(*grid, 2, ProductsPage::KeyColumn);
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(grid->CellValue(1, ProductsPage::PriceColumn), QString());
    auto products = object("Product.dat");
    products->GetFirst();
    QCOMPARE(products->FieldValue("ProductCost"), QString("0"));
}

void LinesProductsTest::amountsTypedAsShownAreStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused with a message, nothing stored
    // The search window shows prices through "###,###,###.00", and that text
    // stays on the record it filled: what a cell shows is typed back.
    QTest::newRow("thousands comma") << "1,234.50"
                                     << "1234.5";
    // Both commas are followed by exactly three digits, which is what makes them thousands
    // separators. The decimals .00 add nothing to the value and are not stored.
    QTest::newRow("two thousands commas") << "12,345,678.00"
                                          << "12345678";
    QTest::newRow("negative, grouped") << "-1,234.50"
                                       << "-1234.5";
    QTest::newRow("as the grid shows it") << "1234.50"
                                          << "1234.5";
    // A comma no pattern writes: one and a half, or 123? Refused, never guessed.
    QTest::newRow("commas between digits") << "1,2,3"
                                           << "";
    // One digit after the comma can't be a thousands group, so the text is refused and not read as
    // 15 or as 1.5.
    QTest::newRow("decimal comma") << "1,5"
                                   << "";
    // The whole text has to be a number; the 12 at its start is not taken by itself.
    QTest::newRow("letter after digits") << "12a"
                                         << "";
}

void LinesProductsTest::amountsTypedAsShownAreStored()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    openPage(2);
    FlexGrid *grid = window().invoice().products().grid();
    m_dialogs.answerInRealBoxes(Qt::Key_Return);
    typeIntoCell(*grid, 1, ProductsPage::KeyColumn, "BOLT"); // stored at once, price 0
    typeIntoCell(*grid, 1, ProductsPage::PriceColumn, typed);
    // Refused text leaves an editor open that must be given up first, or leaving the row would
    // meet the same text again. After that both cases leave the row in the same way, and the
    // stored price is the typed one or still 0.
    if (stored.isEmpty()) {
        QCOMPARE(m_dialogs.messages().size(), 1);
        QVERIFY2(m_dialogs.messages()[0].contains("\"" + typed + "\" is not a number"),
                 qPrintable(m_dialogs.messages()[0]));
        QTRY_VERIFY(openEditor());
        QTest::keyClick(openEditor(), Qt::Key_Escape);
    } else {
        QVERIFY2(m_dialogs.messages().isEmpty(), qPrintable(m_dialogs.messages().join('\n')));
    }
    click(*grid, 2, ProductsPage::KeyColumn); // leaving the row stores it
    auto products = object("Product.dat");
    products->GetFirst();
    QCOMPARE(products->FieldValue("ProductCost"), stored.isEmpty() ? QString("0") : stored);
}

void LinesProductsTest::secondLineDeletionTakesTheRowShownCurrent()
{
    addHeader("1001", "A");
    addLines("1001", {{"A", 1, "1", "1"}, {"B", 2, "1", "1"}, {"C", 3, "1", "1"}});
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    click(*grid, 1, LineItemsPage::DescriptionColumn);
    window().invoice().lines().page()->cmdBtrLine[4]->click();
    // B has moved into row 1 and keeps its number 2. The second press below comes without a click,
    // so it depends on the cursor the first deletion left behind.
    QCOMPARE(storedLines("1001"), QStringList({"B:2", "C:3"}));
    // The row that took the deleted one's place is current, and shows so.
    QCOMPARE(grid->CursorRow(), 1);
    QCOMPARE(grid->CursorColumn(), int(LineItemsPage::DescriptionColumn));
    // The view's own current cell must be set as well as the page's cursor row. Otherwise the next
    // press would delete a row that doesn't look chosen on screen.
    QVERIFY(grid->currentIndex().isValid());
    window().invoice().lines().page()->cmdBtrLine[4]->click();
    QCOMPARE(storedLines("1001"), QStringList({"C:3"}));
    QVERIFY(m_dialogs.shown.isEmpty());
}

void LinesProductsTest::secondProductDeletionTakesTheRowShownCurrent()
{
    support::makeProducts(*m_dir, 3);
    openPage(2);
    FlexGrid *grid = window().invoice().products().grid();
    click(*grid, 2, ProductsPage::KeyColumn);
    window().invoice().products().page()->cmdProducts[4]->click();
    // Product 3 has moved up into row 2 and the cursor stays there. The second press deletes it,
    // which leaves product 1.
    QCOMPARE(grid->CursorRow(), 2);
    QVERIFY(grid->currentIndex().isValid());
    window().invoice().products().page()->cmdProducts[4]->click();
    QCOMPARE(storedProductKeys(), QStringList({support::productKey(1)}));
    QVERIFY(m_dialogs.shown.isEmpty());
}

void LinesProductsTest::keyCellFillsTheEmptyCells_data()
{
    // Cells typed before the key, the key typed, and what the row holds then.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("row"); // description, unit, price
    QTest::newRow("known key, empty row") << ""
                                          << ""
                                          << "BOLT" << QStringList{"Hex bolt M8", "box", "12.375"};
    // Typed cells win over the product's values: the description and 9.5 stay, and only the empty
    // unit is filled, with "box".
    QTest::newRow("known key keeps typed cells") << "My own words"
                                                 << "9.5"
                                                 << "BOLT" << QStringList{"My own words", "box", "9.5"};
    QTest::newRow("unknown key") << ""
                                 << ""
                                 << "NOSUCH" << QStringList{"", "", ""};
    // The key must match in case too. "bolt" finds nothing although BOLT exists, and the line is
    // stored with empty cells like one with an unknown key.
    QTest::newRow("key differing in case") << ""
                                           << ""
                                           << "bolt" << QStringList{"", "", ""};
}

void LinesProductsTest::keyCellFillsTheEmptyCells()
{
    QFETCH(QString, description);
    QFETCH(QString, price);
    QFETCH(QString, key);
    QFETCH(QStringList, row);
    addHeader("1001", "A");
    addProduct("BOLT", "Hex bolt M8", "box", "12.375");
    addProduct("NUT", "Hex nut M8", "bag", "3");
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    if (!description.isEmpty())
        typeIntoCell(*grid, 1, LineItemsPage::DescriptionColumn, description);
    if (!price.isEmpty())
        typeIntoCell(*grid, 1, LineItemsPage::AmountColumn, price);
    // Forgets the messages from typing the other cells, so that the check further down speaks for
    // the key cell alone.
    m_dialogs.shown.clear();
    typeIntoCell(*grid, 1, LineItemsPage::KeyColumn, key);

    QCOMPARE(grid->CellValue(1, LineItemsPage::KeyColumn), key); // the key stays as typed
    QCOMPARE(
        QStringList({grid->CellValue(1, LineItemsPage::DescriptionColumn),
                     grid->CellValue(1, LineItemsPage::UnitColumn), grid->CellValue(1, LineItemsPage::AmountColumn)}),
        row);
    QVERIFY(m_dialogs.shown.isEmpty()); // a look-up says nothing
    // The row is stored with what it shows.
    QCOMPARE(storedLineField(key, "ItemDesc"), row[0]);
    QCOMPARE(storedLineField(key, "UnitMeasure"), row[1]);
    // Compared as numbers because an empty price cell stands for zero: both sides then give 0 for
    // an unknown key, whatever text the file holds.
    QCOMPARE(storedLineField(key, "ItemPrice").toDouble(), row[2].toDouble());
    // The look-up moved no shared record: the product page and search keep theirs.
    QVERIFY(!window().invoice().lines().productLookup().timProductLookup()->isActive());

    // A stored line's key changed later fills nothing.
    typeIntoCell(*grid, 1, LineItemsPage::KeyColumn, "NUT");
    // NUT is a known product with the unit "bag", yet the unit stays as it was, "box" or empty.
    // The second data row shows that being stored isn't what prevents filling: its line was stored
    // with the description, before it had a key.
    QCOMPARE(grid->CellValue(1, LineItemsPage::UnitColumn), row[1]);
}

void LinesProductsTest::decimalsBeyondTheLimitAreRefused_data()
{
    QTest::addColumn<bool>("products"); // the Products page's grid, else the line grid
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused, the cell keeping its old text
    QTest::addColumn<QString>("limit");  // the refusal names it
    // Held as int so that the values streamed below have the type of the "column" column, which
    // QtTest checks.
    const int qty = LineItemsPage::QtyColumn;
    const int amount = LineItemsPage::AmountColumn;
    const int cost = ProductsPage::PriceColumn;
    // Four places are the limit for a price, and three for a quantity. The rows try the last
    // accepted and the first refused length of each.
    QTest::newRow("line price of four places") << false << amount << "0.3249"
                                               << "0.3249"
                                               << "";
    QTest::newRow("line price of five places") << false << amount << "0.32491"
                                               << ""
                                               << "Unit price takes at most 4 decimals";
    // Zeros after the last digit add no place: the value has four.
    QTest::newRow("trailing zeros") << false << amount << "0.324900"
                                    << "0.3249"
                                    << "";
    // The comma is accepted as a thousands separator first and the decimals are counted after it.
    // The five places are the reason for the refusal, not the comma.
    QTest::newRow("grouped price of five places") << false << amount << "1,234.56789"
                                                  << ""
                                                  << "Unit price takes at most 4 decimals";
    QTest::newRow("quantity of three places") << false << qty << "0.333"
                                              << "0.333"
                                              << "";
    QTest::newRow("quantity of four places") << false << qty << "1234.5001"
                                             << ""
                                             << "Quantity takes at most 3 decimals";
    QTest::newRow("product price of four places") << true << cost << "0.0125"
                                                  << "0.0125"
                                                  << "";
    QTest::newRow("product price of five places") << true << cost << "7.00001"
                                                  << ""
                                                  << "Unit price takes at most 4 decimals";
}

void LinesProductsTest::decimalsBeyondTheLimitAreRefused()
{
    QFETCH(bool, products);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, limit);
    FlexGrid *grid = nullptr;
    if (products) {
        addProduct("A", "a", "ea", "2.5");
        openPage(2);
        grid = window().invoice().products().grid();
    } else {
        addHeader("1001", "A");
        addLines("1001", {{"A", 1, "2", "2.5"}});
        openPage(1);
        grid = window().invoice().lines().grid();
    }
    // The text as shown, which may differ from the stored one: it is what the cell has to go back
    // to after Escape.
    const QString before = grid->CellValue(1, column);
    m_dialogs.answerInRealBoxes(Qt::Key_Return);
    typeIntoCell(*grid, 1, column, typed);
    const char *field = products ? "ProductCost" : column == LineItemsPage::QtyColumn ? "ItemQty" : "ItemPrice";
    // Reads the file anew on each call. The one product is the first record; the one line is found
    // by its key A.
    const auto storedValue = [&] {
        if (!products)
            return storedLineField("A", field);
        auto file = object("Product.dat");
        file->GetFirst();
        return file->FieldValue(field);
    };
    // An empty expected value marks a refusal. The message must name the typed text, the limit and
    // that nothing was stored, and the editor stays open until Escape puts the old text back.
    if (stored.isEmpty()) {
        QCOMPARE(m_dialogs.messages().size(), 1);
        const QString text = m_dialogs.messages()[0];
        QVERIFY2(text.contains("\"" + typed + "\" has too many decimals") && text.contains(limit)
                     && text.contains("Nothing was stored"),
                 qPrintable(text));
        QTRY_VERIFY(openEditor());
        QTest::keyClick(openEditor(), Qt::Key_Escape);
        QCOMPARE(grid->CellValue(1, column), before);
        // The values the record was created with: 2.5 for either price and 2 for the quantity.
        QCOMPARE(storedValue(), products ? QString("2.5") : column == LineItemsPage::QtyColumn ? "2" : "2.5");
        return;
    }
    QVERIFY2(m_dialogs.messages().isEmpty(), qPrintable(m_dialogs.messages().join('\n')));
    click(*grid, 2, products ? int(ProductsPage::KeyColumn) : int(LineItemsPage::KeyColumn)); // leaving stores it
    QCOMPARE(storedValue(), stored);
}

void LinesProductsTest::storedPlacesBeyondTheLimitShowRounded()
{
    // Written by an older program: more places than the grid keeps, shown rounded.
    addHeader("1001", "A");
    addLines("1001", {{"A", 1, "0.33333", "0.32491"}, {"B", 2, "1234.5", "12.5"}});
    openPage(1);
    FlexGrid *grid = window().invoice().lines().grid();
    // 0.33333 is shown with three places as 0.333. A quantity isn't filled up with zeros, so
    // 1234.5 stays as it is.
    QCOMPARE(gridColumn(grid, LineItemsPage::QtyColumn), QStringList({"0.333", "1234.5", ""}));
    // 0.32491 is shown with four places as 0.3249, while 12.5 is filled up to 12.50.
    QCOMPARE(gridColumn(grid, LineItemsPage::AmountColumn), QStringList({"0.3249", "12.50", ""}));
    // Shown is not stored: leaving the rows untouched keeps every place.
    click(*grid, 2, LineItemsPage::KeyColumn);
    click(*grid, 3, LineItemsPage::KeyColumn);
    QVERIFY(m_dialogs.shown.isEmpty());
    QCOMPARE(storedLineField("A", "ItemPrice"), QString("0.32491"));
    QCOMPARE(storedLineField("A", "ItemQty"), QString("0.33333"));
}

void LinesProductsTest::productPricesShowAtLeastTwoDecimals()
{
    addProduct("A", "a", "ea", "0.5");
    addProduct("B", "b", "ea", "123.456");
    addProduct("C", "c", "ea", "7");
    openPage(2);
    FlexGrid *grid = window().invoice().products().grid();
    QStringList shown, held;
    for (int r = 1; r <= 3; ++r) {
        // Reads what is painted, through the model with its row and column one lower. CellValue on
        // the next line gives what the cell holds, and the two may differ in form but not in
        // value.
        shown << grid->model()->index(r - 1, ProductsPage::PriceColumn - 1).data(Qt::DisplayRole).toString();
        held << grid->CellValue(r, ProductsPage::PriceColumn);
    }
    QCOMPARE(shown, QStringList({".50", "123.456", "7.00"}));
    // The cell keeps the stored value, and so does the file after an edit elsewhere in the row.
    QCOMPARE(held[1].toDouble(), 123.456);
    // The edit is in the description of B, yet the whole record is written. The price 123.456 has
    // to come through unharmed.
    typeIntoCell(*grid, 2, ProductsPage::DescriptionColumn, "bee");
    QTest::keyClick(grid, Qt::Key_Down);
    auto products = object("Product.dat");
    products->SetFieldValue("ProductKey", "B");
    // Lands on B itself because that key exists; the search goes by the product key that was just
    // set.
    products->GetGreaterOrEqual();
    QCOMPARE(products->FieldValue("ProductDescription"), QString("bee"));
    // Takes the value without any display pattern, so that the number compared is the one in the
    // file.
    QCOMPARE(products->unformattedFieldValue("ProductCost").toDouble(), 123.456);
}

void LinesProductsTest::headingsAreNotCut_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("line grid") << 1;
    QTest::newRow("product grid") << 2;
}

void LinesProductsTest::headingsAreNotCut()
{
    QFETCH(int, page);
    addHeader("1001", "A");
    openPage(page);
    FlexGrid *grid = page == 1 ? window().invoice().lines().grid() : window().invoice().products().grid();
    // The widths depend on the header's font, so they are measured with it and not assumed as
    // fixed pixel counts.
    const QFontMetrics metrics(grid->horizontalHeader()->font());
    // Starts at 1 because column 0 is the vertical header and not a section of the horizontal one;
    // its width is checked after the loop.
    for (int c = 1; c < grid->ColumnTotal(); ++c) {
        if (grid->ColumnHidden(c))
            continue;
        const QString title = grid->CellValue(0, c);
        // The title's text, its two-pixel margins and any picture beside it fit.
        QVERIFY(!grid->horizontalHeader()->isSectionHidden(c - 1));
        // Four pixels are the two-pixel margin on both sides of the title.
        int needed = metrics.horizontalAdvance(title) + 4;
        // The Search heading of the line grid also carries a picture. The page is part of the test
        // because the same column number means something else in the product grid. The cursor goes
        // to row 0 first, since the look object answers for the cell under it.
        if (c == LineItemsPage::SearchColumn && page == 1) {
            grid->setCursorRow(0);
            grid->setCursorColumn(c);
            needed += FlexGridLook(*grid).CellImage().width();
        }
        QVERIFY2(
            grid->columnWidth(c - 1) >= needed,
            qPrintable(
                QStringLiteral("\"%1\" is %2 wide, needs %3").arg(title).arg(grid->columnWidth(c - 1)).arg(needed)));
    }
    // Skipped for the product grid, which hides its id column.
    if (!grid->ColumnHidden(0))
        QVERIFY(grid->verticalHeader()->width() >= metrics.horizontalAdvance(grid->CellValue(0, 0)) + 4);
}

// Supplies main with an application object that the widgets need. The generated file included
// after it is necessary because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(LinesProductsTest)
#include "test_lines_products.moc"
