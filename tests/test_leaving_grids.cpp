// An edit left open in the line or product grid, and every way out of the
// grid: another page, another step, Ctrl+Tab, closing the window, a search.
// What was typed is stored before the way out is taken, read back from the
// record file; a text the row refuses keeps the grid on show, the file as it was.
#include "FlexGridLook.h"
#include "GridDriving.h"
#include "LineItemsPage.h"
#include "ProductsPage.h"
#include "SeekpaneTestSupport.h"
#include "StatusNote.h"
#include "WorkspaceFixture.h"

#include <QLineEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace griddriving;

namespace {

enum class WayOut { PageTab, AltLetter, StepTab, CtrlTab, RecordMenu, Close, Search };
enum class Grid { Lines, Products };

} // namespace

Q_DECLARE_METATYPE(WayOut)
Q_DECLARE_METATYPE(Grid)

class LeavingGridsTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    // A closed window remembers its place in the test's own settings, not the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void openEditIsStoredFirst_data();
    void openEditIsStoredFirst();
    void refusedEditKeepsTheGridOnShow_data();
    void refusedEditKeepsTheGridOnShow();
    void refusedRowKeepsTheGridOnShow();
    void generatingStoresTheOpenEditFirst();

private:
    static void waysOutOfBothGrids();
    // Invoice 1001 with line "L1", product "P1", and the page of `grid` on show.
    FlexGrid &openGrid(Grid grid)
    {
        addLine("1001", 1, "L1", "2", "3.5");
        auto products = object("Product.dat");
        products->SetFieldValue("ProductKey", "P1");
        products->SetFieldValue("ProductDescription", "Old words");
        products->SetFieldValue("ProductCost", "3.5");
        products->Insert();
        window().tab1()->setCurrentIndex(1);
        window().invoice().pages()->setCurrentIndex(grid == Grid::Lines ? 1 : 2);
        return grid == Grid::Lines ? *window().invoice().lines().grid() : *window().invoice().products().grid();
    }
    // Opens the editor of the cell and types `text` over what it held, leaving the edit open.
    void typeWithoutFinishing(FlexGrid &grid, int col, const QString &text)
    {
        click(grid, 1, col);
        QTest::keyClick(focused(), Qt::Key_F2);
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        typeText(focused(), text);
        QVERIFY(qobject_cast<QLineEdit *>(focused()));
    }
    void takeWayOut(WayOut way, Grid grid)
    {
        QTabWidget *pages = window().invoice().pages();
        switch (way) {
        case WayOut::PageTab: { // the other grid's page, whose opening reads that grid again
            QTabBar *tabs = pages->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(grid == Grid::Lines ? 2 : 1).center());
            break;
        }
        case WayOut::AltLetter: // "&Products" from the lines, "Invoice &Line Items" from the products
            QTest::keyClick(focused(), grid == Grid::Lines ? Qt::Key_P : Qt::Key_L, Qt::AltModifier);
            break;
        case WayOut::StepTab: {
            QTabBar *steps = window().tab1()->tabBar();
            QTest::mouseClick(steps, Qt::LeftButton, {}, steps->tabRect(0).center());
            break;
        }
        case WayOut::CtrlTab:
            QTest::keyClick(focused(), Qt::Key_Tab, Qt::ControlModifier);
            break;
        case WayOut::RecordMenu: // Search..., the products page's search mode
            QTest::keyClick(focused(), Qt::Key_F, Qt::ControlModifier);
            break;
        case WayOut::Close:
            window().close();
            break;
        case WayOut::Search:
            if (grid == Grid::Lines) { // the search window over the products, from the row's button
                FlexGrid &lines = *window().invoice().lines().grid();
                const QRect cell = lines.visualRect(lines.model()->index(0, LineItemsPage::SearchColumn - 1));
                QTest::mouseClick(lines.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 6, cell.center().y()));
            } else { // the products page's Search button
                QToolButton *search = window().invoice().products().page()->cmdProducts[0];
                QTest::mouseClick(search, Qt::LeftButton);
            }
            break;
        }
    }
    // Whether what the way out does was done: the page or step it leads to on show, the window
    // closed, the search window open or the products page in search mode.
    bool wayOutTaken(WayOut way, Grid grid)
    {
        const int page = window().invoice().pages()->currentIndex();
        const bool searchMode = FlexGridLook(*window().invoice().products().grid()).EditingMode() == 0;
        switch (way) {
        case WayOut::PageTab:
        case WayOut::AltLetter:
            return page == (grid == Grid::Lines ? 2 : 1);
        case WayOut::StepTab:
            return window().tab1()->currentIndex() == 0;
        case WayOut::CtrlTab:
            return page == (grid == Grid::Lines ? 2 : 3);
        case WayOut::RecordMenu:
            return searchMode;
        case WayOut::Close:
            return !window().isVisible();
        case WayOut::Search:
            return grid == Grid::Lines ? QTest::qWaitFor([] { return support::searchWindow() != nullptr; })
                                       : searchMode;
        }
        return false;
    }
    // The stored text of the line's or the product's `field`, read from the file.
    QString stored(Grid grid, const char *lineField, const char *productField)
    {
        auto records = object(grid == Grid::Lines ? "InvLin.dat" : "Product.dat");
        records->GetFirst();
        if (records->Status() != 0)
            return "(nothing stored)";
        return records->FieldValue(grid == Grid::Lines ? lineField : productField);
    }
};

void LeavingGridsTest::init() { startWithCompanyAndInvoice(); }

void LeavingGridsTest::cleanup()
{
    support::closeSearchWindows();
    m_window.reset();
}

void LeavingGridsTest::waysOutOfBothGrids()
{
    QTest::addColumn<WayOut>("way");
    QTest::addColumn<Grid>("grid");
    const QList<QPair<WayOut, const char *>> ways{
        {WayOut::PageTab, "page tab"}, {WayOut::AltLetter, "page tab's Alt letter"}, {WayOut::StepTab, "step tab"},
        {WayOut::CtrlTab, "Ctrl+Tab"}, {WayOut::Close, "closing the window"},        {WayOut::Search, "search"}};
    for (const auto &[way, name] : ways) {
        QTest::addRow("%s, line grid", name) << way << Grid::Lines;
        QTest::addRow("%s, product grid", name) << way << Grid::Products;
    }
    // The line page's only Record menu command deletes the row.
    QTest::addRow("Record menu, product grid") << WayOut::RecordMenu << Grid::Products;
}

void LeavingGridsTest::openEditIsStoredFirst_data() { waysOutOfBothGrids(); }

void LeavingGridsTest::openEditIsStoredFirst()
{
    QFETCH(WayOut, way);
    QFETCH(Grid, grid);
    FlexGrid &shown = openGrid(grid);
    const int description = grid == Grid::Lines ? int(LineItemsPage::DescriptionColumn)
                                                : int(ProductsPage::DescriptionColumn);
    typeWithoutFinishing(shown, description, "Typed, never finished");
    takeWayOut(way, grid);
    QVERIFY(wayOutTaken(way, grid));
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(stored(grid, "ItemDesc", "ProductDescription"), QString("Typed, never finished"));
}

void LeavingGridsTest::refusedEditKeepsTheGridOnShow_data() { waysOutOfBothGrids(); }

// A price that is no number: the row's own message, and nothing of the way
// out happens: the same step and page on show, the window open, no search
// window, the editor still holding the text to correct.
void LeavingGridsTest::refusedEditKeepsTheGridOnShow()
{
    QFETCH(WayOut, way);
    QFETCH(Grid, grid);
    FlexGrid &shown = openGrid(grid);
    const int price = grid == Grid::Lines ? int(LineItemsPage::AmountColumn) : int(ProductsPage::PriceColumn);
    const int page = window().invoice().pages()->currentIndex();
    m_dialogs.answerInRealBoxes(Qt::Key_Return); // the message takes the focus, as the user's box does
    typeWithoutFinishing(shown, price, "abc");
    takeWayOut(way, grid);
    QCOMPARE(m_dialogs.messages().size(), 1);
    const QString text = m_dialogs.messages()[0];
    QVERIFY2(text.contains("\"abc\" is not a number") && text.contains("Nothing was stored"), qPrintable(text));
    QCOMPARE(window().tab1()->currentIndex(), 1);
    QCOMPARE(window().invoice().pages()->currentIndex(), page);
    QVERIFY(window().isVisible());
    QVERIFY(shown.isVisible());
    QVERIFY(!support::searchWindow());
    QCOMPARE(FlexGridLook(shown).EditingMode(), 2); // the products page not in search mode
    QTRY_VERIFY(qobject_cast<QLineEdit *>(focused()) && shown.isAncestorOf(focused())); // once the box is gone
    QCOMPARE(qobject_cast<QLineEdit *>(focused())->text(), QString("abc"));
    QCOMPARE(stored(grid, "ItemPrice", "ProductCost"), QString("3.5"));
    // Corrected, the same way out stores it and is taken.
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    typeText(focused(), "4.25");
    takeWayOut(way, grid);
    QVERIFY(wayOutTaken(way, grid));
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(stored(grid, "ItemPrice", "ProductCost"), QString("4.25"));
}

// The edit is accepted but the row is not: a product key already taken.
// The page stays with the row as typed; reading the products again gives it up.
void LeavingGridsTest::refusedRowKeepsTheGridOnShow()
{
    FlexGrid &products = openGrid(Grid::Products);
    click(products, 2, ProductsPage::KeyColumn); // the entry row
    QTest::keyClick(focused(), Qt::Key_F2);
    typeText(focused(), "P1");
    takeWayOut(WayOut::PageTab, Grid::Products);
    QCOMPARE(m_dialogs.messages(),
             QStringList{"Duplicate product key entry attempted.  Please edit your existing entry"});
    QCOMPARE(window().invoice().pages()->currentIndex(), 2);
    QCOMPARE(products.CellValue(2, ProductsPage::KeyColumn), QString("P1"));
    QCOMPARE(products.CellValue(2, ProductsPage::RecIdColumn), QString()); // not stored
    window().invoice().products().page()->cmdProducts[1]->click();
    takeWayOut(WayOut::PageTab, Grid::Products);
    QVERIFY(wayOutTaken(WayOut::PageTab, Grid::Products));
    QCOMPARE(m_dialogs.messages().size(), 1);
    auto stored = object("Product.dat");
    stored->GetFirst();
    stored->GetNext();
    QVERIFY(stored->Status() != 0); // still the one product
}

// The document step reads the lines on screen through the invoice step,
// which finishes the open edit first: what is generated is what is stored.
void LeavingGridsTest::generatingStoresTheOpenEditFirst()
{
    FlexGrid &lines = openGrid(Grid::Lines);
    typeWithoutFinishing(lines, LineItemsPage::DescriptionColumn, "Typed, never finished");
    window().document().subGenerateInvoice();
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(stored(Grid::Lines, "ItemDesc", "ProductDescription"), QString("Typed, never finished"));
    QCOMPARE(window().statusNote()->text(), QString("Invoice generated."));
}

QTEST_MAIN(LeavingGridsTest)
#include "test_leaving_grids.moc"
