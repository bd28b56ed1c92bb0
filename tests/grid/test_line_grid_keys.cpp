// The invoice's line grid in the main window, at the keyboard alone: a key
// on the Search cell opens the product search, a product chosen there with
// the keyboard fills and stores the line, keys that choose nothing store no
// empty line, and Tab out of the grid's last edit stores what was typed.
#include "LineItemsPage.h"
#include "SeekpaneTestSupport.h"
#include "WorkspaceFixture.h"

#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

class LineGridKeysTest : public QObject, public WorkspaceFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void searchKeyFillsTheLine_data();
    void searchKeyFillsTheLine();
    void keysThatChooseNothingStoreNoLine_data();
    void keysThatChooseNothingStoreNoLine();
    void tabOutOfTheLastEditStoresTheLine();
    void tabIntoTheGridStandsOnACell();

private:
    // The lines page shown, the focus on the Search cell of the row after the stored line.
    FlexGrid *onTheEntryRowsSearchCell();
    // The stored lines of invoice 1001 in key order, as "key:number".
    QStringList storedLines();
};

void LineGridKeysTest::init()
{
    startAfresh();
    auto headers = object("InvHdr.dat");
    headers->SetFieldValue("InvNumber", "1001");
    headers->Insert();
    addLine("1001", 1, "OLD", "1", "2");
    support::makeProducts(*m_dir, 3);
}

void LineGridKeysTest::cleanup()
{
    support::closeSearchWindows();
    m_window.reset();
    QSettings(QStringLiteral("invoices"), QStringLiteral("invoices")).clear();
}

FlexGrid *LineGridKeysTest::onTheEntryRowsSearchCell()
{
    window().tab1()->setCurrentIndex(1);
    window().invoice().pages()->setCurrentIndex(1);
    FlexGrid *grid = window().invoice().lines().grid();
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Home);
    QTest::keyClick(grid, Qt::Key_Down);
    if (grid->CursorRow() != 2 || grid->CursorColumn() != LineItemsPage::SearchColumn)
        qWarning("the cursor stands on %d,%d", grid->CursorRow(), grid->CursorColumn());
    return grid;
}

QStringList LineGridKeysTest::storedLines()
{
    auto lines = object("InvLin.dat");
    QStringList found;
    for (lines->GetFirst(); lines->Status() == 0; lines->GetNext())
        found << lines->FieldValue("ItemKey") + ":" + lines->FieldValue("ItemLineNum");
    return found;
}

void LineGridKeysTest::searchKeyFillsTheLine_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

void LineGridKeysTest::searchKeyFillsTheLine()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FlexGrid *grid = onTheEntryRowsSearchCell();
    QCOMPARE(grid->CursorRow(), 2);
    QCOMPARE(grid->CursorColumn(), int(LineItemsPage::SearchColumn));
    QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(support::searchWindow());
    QVERIFY(QTest::qWaitForWindowActive(support::searchWindow()));
    // From the search box to the results, the second product, Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), support::grid());
    QTest::keyClick(support::grid(), Qt::Key_Down);
    QTest::keyClick(support::grid(), Qt::Key_Return);
    QTRY_VERIFY(!support::searchWindow());
    QTRY_COMPARE(grid->CellValue(2, LineItemsPage::KeyColumn), QStringLiteral("P0002"));
    QCOMPARE(storedLines(), QStringList({"OLD:1", "P0002:2"}));
}

void LineGridKeysTest::keysThatChooseNothingStoreNoLine_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("searches");      // the search window opens on the first key
    QTest::addColumn<QString>("searchCell"); // what the Search cell shows afterwards
    QTest::newRow("Space then Enter") << QList<int>{Qt::Key_Space, Qt::Key_Return} << true << QString();
    QTest::newRow("a letter then Enter") << QList<int>{Qt::Key_X, Qt::Key_Return} << false << QString();
    QTest::newRow("F4 then Esc") << QList<int>{Qt::Key_F4, Qt::Key_Escape} << true << QString();
    // F2 still edits the cell; its text holds no field of the line.
    QTest::newRow("F2, a letter, Enter") << QList<int>{Qt::Key_F2, Qt::Key_X, Qt::Key_Return} << false << "x";
}

void LineGridKeysTest::keysThatChooseNothingStoreNoLine()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, searches);
    QFETCH(QString, searchCell);
    FlexGrid *grid = onTheEntryRowsSearchCell();
    QTest::keyClick(grid, Qt::Key(keys.first()));
    if (searches) {
        QTRY_VERIFY(support::searchWindow());
        QVERIFY(QTest::qWaitForWindowActive(support::searchWindow()));
    }
    for (qsizetype i = 1; i < keys.size(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(keys.at(i)));
    support::closeSearchWindows();
    // Leaving the row writes it when anything in it was edited.
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::qWait(700); // the product look-up's timer looks once more
    QCOMPARE(storedLines(), QStringList({"OLD:1"}));
    QCOMPARE(grid->CellValue(2, LineItemsPage::SearchColumn), searchCell);
}

void LineGridKeysTest::tabOutOfTheLastEditStoresTheLine()
{
    FlexGrid *grid = onTheEntryRowsSearchCell();
    QTest::keyClick(grid, Qt::Key_End);
    QCOMPARE(grid->CursorColumn(), int(LineItemsPage::AmountColumn));
    QTest::keyClick(grid, Qt::Key_7);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Out of the grid to the button after it, the typed price stored with a new line.
    QCOMPARE(QApplication::focusWidget(), window().invoice().lines().page()->cmdBtrLine[4]);
    QCOMPARE(storedLines(), QStringList({"OLD:1", ":2"}));
    auto lines = object("InvLin.dat");
    lines->GetLast();
    QCOMPARE(lines->FieldValue("ItemPrice").toDouble(), 7.0);
}

QTEST_MAIN(LineGridKeysTest)
void LineGridKeysTest::tabIntoTheGridStandsOnACell()
{
    // As loaded, the cursor stands on the titles; Tab from the page's tab
    // lands on a cell of the grid, where F4 opens the product search.
    window().tab1()->setCurrentIndex(1);
    window().invoice().pages()->setCurrentIndex(1);
    QTabBar *tabs = window().invoice().pages()->tabBar();
    tabs->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(tabs, Qt::Key_Tab);
    FlexGrid *grid = window().invoice().lines().grid();
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(grid->CursorRow(), 1);
    QVERIFY(grid->currentIndex().isValid());
    QTest::keyClick(grid, Qt::Key_F4);
    QTRY_VERIFY(support::searchWindow());
}

#include "test_line_grid_keys.moc"
