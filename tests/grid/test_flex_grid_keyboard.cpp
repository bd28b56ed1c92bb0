// The grid among other controls, at the keyboard alone: Tab leaves it at its
// ends with the open edit kept, the keys of the pages around it pass through,
// F4, Alt+Down and Space press a cell's button, and a screen reader hears the
// column titles.
#include "FlexGrid.h"
#include "GridTestSupport.h"

#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace gridtests;

namespace {

// Key presses that reach a widget, by key and modifiers.
class KeyWitness : public QObject {
public:
    // The filter changes nothing in the widget. QObject's destructor takes it off again, so a
    // witness may go out of scope before the widget it watches.
    explicit KeyWitness(QWidget &widget) { widget.installEventFilter(this); }
    QStringList keys;

protected:
    // Qt offers a key press to the focused widget first and then to its parents in turn while
    // nobody accepts it. A filter on a parent therefore sees just the keys that the widgets below
    // it let go.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Releases are left out, and so is the ShortcutOverride event that Qt can send ahead of a
        // press, so one key stroke counts once.
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *press = static_cast<QKeyEvent *>(event);
        const QList<int> modifierKeys = {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta};
        // A chord such as Ctrl+Tab arrives as a press of Ctrl and then a press of Tab with the
        // Ctrl modifier. Skipping the bare modifier leaves the one entry "Ctrl+Tab".
        if (!modifierKeys.contains(press->key()))
            keys << QKeySequence(press->keyCombination()).toString();
        // Returning false lets the press travel on, so the tab widget can still switch pages on a
        // key that was recorded here.
        return false;
    }
};

// A window of two pages: the first holds a button, a grid of 6 x 5 cells and
// another button, the second one button.
struct PagedWindow {
    PagedWindow()
    {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        // Qt's Tab order follows the order of creation, so making the first button, the grid and
        // the second button in this sequence puts the grid between the two. The Tab tests depend
        // on that.
        before = new QPushButton("Before", page);
        grid = new FlexGrid(page);
        fillGrid(*grid, 6, 5);
        after = new QPushButton("After", page);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        firstPage = page;
        // The tab widget takes ownership of the page and, through it, of the buttons and the grid.
        // The plain pointers kept in this struct stay valid as long as tabs does.
        tabs.addTab(page, "One");
        tabs.addTab(new QPushButton("Elsewhere"), "Two");
        tabs.resize(700, 450);
        tabs.show();
        tabs.activateWindow();
        // Keyboard focus can only be checked in an active window. A failed QVERIFY would merely
        // return from this constructor and let the test run on, so qFatal stops the whole run
        // instead.
        if (!QTest::qWaitForWindowActive(&tabs))
            qFatal("the paged window did not become active");
        grid->setFocus(Qt::TabFocusReason);
    }

    QTabWidget tabs;
    QWidget *firstPage;
    QPushButton *before;
    FlexGrid *grid;
    QPushButton *after;
};

} // namespace

// Qt Test runs each private slot as a test. One with a partner ending in _data runs once per row
// of that table and fetches the row's columns by name. Each run builds its own window or grid, so
// no state passes between rows.
class TestFlexGridKeyboard : public QObject {
    Q_OBJECT

private slots:
    void tabLeavesAtTheEnds_data();
    void tabLeavesAtTheEnds();
    void tabLeavesPastAHiddenLastColumn();
    void refusedEditKeepsTabInTheGrid();
    void pageKeysPassThrough_data();
    void pageKeysPassThrough();
    void buttonKeys_data();
    void buttonKeys();
    void editorNamedByItsColumn_data();
    void editorNamedByItsColumn();
    void gridNamedByItsPageOrItsTitles();
    void cellsReadWithTheirColumnTitle();
};

void TestFlexGridKeyboard::tabLeavesAtTheEnds_data()
{
    QTest::addColumn<Cell>("start");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("focus"); // "before", "after", "grid"
    QTest::addColumn<Cell>("cursor");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("text"); // of the start cell afterwards

    // The cursor stays on its cell when the focus goes out, so no "leave" event is expected.
    QTest::newRow("Tab on the last cell") << Cell{5, 4} << "key:Tab"
                                          << "after" << Cell{5, 4} << QStringList() << "5.4";
    QTest::newRow("Shift+Tab on the first cell") << Cell{1, 1} << "key:Backtab"
                                                 << "before" << Cell{1, 1} << QStringList() << "1.1";
    QTest::newRow("Shift+Tab as Shift with Tab") << Cell{1, 1} << "key:Shift+Tab"
                                                 << "before" << Cell{1, 1} << QStringList() << "1.1";
    // Row 2 ends at column 4, so the next cell is 3,1: column 0 is not a stop for the cursor.
    QTest::newRow("Tab inside moves a cell") << Cell{2, 4} << "key:Tab"
                                             << "grid" << Cell{3, 1} << QStringList{"leave 2,4>3,1"} << "2.4";
    QTest::newRow("Shift+Tab inside moves a cell") << Cell{3, 1} << "key:Backtab"
                                                   << "grid" << Cell{2, 4} << QStringList{"leave 3,1>2,4"} << "3.1";
    // The letter opens the edit and replaces "5.4"; 88 is the key code of X. Tab reaches the
    // editor as a key, then "done" closes the edit with "x" stored. No "leave" follows, since the
    // cursor has nowhere further to go.
    QTest::newRow("Tab from the last cell's edit")
        << Cell{5, 4} << "type:x key:Tab"
        << "after" << Cell{5, 4}
        << QStringList{"start 5,4", "key 5,4 88", QStringLiteral("key 5,4 %1").arg(Qt::Key_Tab), "done 5,4"} << "x";
    QTest::newRow("Shift+Tab from the first cell's edit")
        << Cell{1, 1} << "key:F2 type:y key:Backtab"
        << "before" << Cell{1, 1}
        << QStringList{"start 1,1", "key 1,1 89", QStringLiteral("key 1,1 %1").arg(Qt::Key_Backtab), "done 1,1"} << "y";
    // The order matters: the edit of 2,4 is finished before the cursor leaves, and only then does
    // an edit start on 3,1.
    QTest::newRow("Tab from an edit inside goes on editing")
        << Cell{2, 4} << "type:z key:Tab"
        << "grid" << Cell{3, 1}
        << QStringList{"start 2,4", "key 2,4 90",    QStringLiteral("key 2,4 %1").arg(Qt::Key_Tab),
                       "done 2,4",  "leave 2,4>3,1", "start 3,1"}
        << "z";
}

void TestFlexGridKeyboard::tabLeavesAtTheEnds()
{
    QFETCH(Cell, start);
    QFETCH(QString, script);
    QFETCH(QString, focus);
    QFETCH(Cell, cursor);
    QFETCH(QStringList, events);
    QFETCH(QString, text);

    PagedWindow window;
    placeCursor(*window.grid, start);
    // The recorder starts after the cursor is placed, so the moves of the setup stay out of the
    // expected events.
    Recorder log(*window.grid);
    play(*window.grid, script);

    // "grid" gives a null pointer here because the focus may be on the grid itself or on an editor
    // inside it. isAncestorOf is false for the widget itself, hence the two-part check below.
    QWidget *expected = focus == "before" ? window.before : focus == "after" ? window.after : nullptr;
    if (expected)
        QCOMPARE(focused(), expected);
    else
        QVERIFY(focused() == window.grid || window.grid->isAncestorOf(focused()));
    QCOMPARE(log.events, events);
    QCOMPARE(window.grid->CellValue(start.row, start.col), text);
    QCOMPARE(window.grid->CursorRow(), cursor.row);
    QCOMPARE(window.grid->CursorColumn(), cursor.col);
    // Only a departure must leave no editor behind. The row that goes on editing ends with one
    // open on 3,1.
    if (expected)
        QVERIFY(!editorOpen(*window.grid));
}

void TestFlexGridKeyboard::tabLeavesPastAHiddenLastColumn()
{
    PagedWindow window;
    // With column 4 hidden, 5,3 is the last cell that can be reached, so Tab there must go out and
    // not onto the unseen 5,4.
    window.grid->setColumnHidden(4, true);
    placeCursor(*window.grid, {5, 3});
    play(*window.grid, "key:Tab");
    QCOMPARE(focused(), window.after);
    // And back in, Shift+Tab from the button reaches the grid again.
    play(*window.grid, "key:Backtab");
    QCOMPARE(focused(), window.grid);
}

void TestFlexGridKeyboard::refusedEditKeepsTabInTheGrid()
{
    PagedWindow window;
    // The grid reads the answer from the cancel reference once the signal returns. This works
    // because the connection is direct, sender and receiver living in the same thread.
    QObject::connect(window.grid, &FlexGrid::ValidateEdit, window.grid,
                     [](int, int, const QString &, bool &cancel) { cancel = true; });
    placeCursor(*window.grid, {5, 4});
    play(*window.grid, "type:x key:Tab");
    // The refused text waits in its editor for a correction.
    QVERIFY(editorOpen(*window.grid));
    QVERIFY(window.grid->isAncestorOf(focused()));
    QCOMPARE(window.grid->CellValue(5, 4), QStringLiteral("5.4"));
}

void TestFlexGridKeyboard::pageKeysPassThrough_data()
{
    QTest::addColumn<QString>("script"); // before the key
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("page");     // the page shown afterwards
    QTest::addColumn<QString>("text"); // of cell 2,2 afterwards
    QTest::addColumn<bool>("editing"); // the editor is still open afterwards

    const QStringList keys = {"Ctrl+Tab", "Ctrl+Shift+Tab", "Ctrl+Backtab", "Ctrl+PgUp", "Ctrl+PgDown"};
    for (const QString &key : keys) {
        // With two pages, stepping forward from page 0 and stepping backward with wrap-around both
        // end on page 1, so one number serves both directions of Ctrl+Tab.
        const int page = key.contains("Pg") ? 0 : 1; // the tab widget itself switches on Ctrl+Tab only
        QTest::addRow("%s", qPrintable(key)) << "" << key << page << "2.2" << false;
        // Leaving the page ends the edit as any focus loss does; staying keeps it open.
        QTest::addRow("%s in an editor", qPrintable(key))
            << "type:q" << key << page << (page ? "q" : "2.2") << (page == 0);
    }
    // The first Escape is used up by the editor, which closes and drops the "q". The second finds
    // no edit and goes on to the page.
    QTest::newRow("Escape after Escape in an editor") << "type:q key:Escape"
                                                      << "Escape" << 0 << "2.2" << false;
    QTest::newRow("Escape without an edit") << ""
                                            << "Escape" << 0 << "2.2" << false;
}

void TestFlexGridKeyboard::pageKeysPassThrough()
{
    QFETCH(QString, script);
    QFETCH(QString, key);
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(bool, editing);

    PagedWindow window;
    placeCursor(*window.grid, {2, 2});
    play(*window.grid, script);
    // The witness is installed after the script, so keys played to open or close an edit are not
    // counted, only the one under test.
    KeyWitness page1(*window.firstPage);
    play(*window.grid, "key:" + key);

    // The key went past the grid and its editor to the page around them.
    QCOMPARE(page1.keys.size(), 1);
    // Both sides go through QKeySequence, so the comparison does not depend on how the table
    // spells a key. The size check above ends the test before first() could be called on an empty
    // list.
    QCOMPARE(page1.keys.first(), QKeySequence::fromString(key).toString());
    QCOMPARE(window.tabs.currentIndex(), page);
    QCOMPARE(window.grid->CursorRow(), 2);
    QCOMPARE(window.grid->CursorColumn(), 2);
    QCOMPARE(window.grid->CellValue(2, 2), text);
    QCOMPARE(editorOpen(*window.grid), editing);
}

void TestFlexGridKeyboard::buttonKeys_data()
{
    QTest::addColumn<Cell>("start");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("text"); // of the start cell afterwards

    // The press alone is expected: no edit starts and the text stays "3.1".
    for (const QString key : {"F4", "Alt+Down", "Space"})
        QTest::addRow("%s on a button cell", qPrintable(key))
            << Cell{3, 1} << "key:" + key << QStringList{"button 3,1"} << "3.1";
    const auto keyDown = [](int key) { return QStringLiteral("key 3,1 %1").arg(key); };
    // "done" comes before "button", so whoever handles the button already finds "k" in the cell.
    QTest::newRow("F4 in a button cell's editor")
        << Cell{3, 1} << "key:F2 type:k key:F4"
        << QStringList{"start 3,1", "key 3,1 75", keyDown(Qt::Key_F4), "done 3,1", "button 3,1"} << "k";
    // Alt is a key press of its own and reaches the editor before Down does, which is why it has
    // its own entry.
    QTest::newRow("Alt+Down in a button cell's editor")
        << Cell{3, 1} << "key:F2 type:k key:Alt+Down"
        << QStringList{"start 3,1", "key 3,1 75", keyDown(Qt::Key_Alt), keyDown(Qt::Key_Down), "done 3,1", "button 3,1"}
        << "k";
    QTest::newRow("F4 on a cell without a button") << Cell{3, 2} << "key:F4" << QStringList() << "3.2";
    // Alt+Down elsewhere moves down as it always did.
    QTest::newRow("Alt+Down on a cell without a button")
        << Cell{3, 2} << "key:Alt+Down" << QStringList{"leave 3,2>4,2"} << "3.2";
    // Return adds no event, which shows that Space pressed the button without opening an edit that
    // Return would have to finish.
    QTest::newRow("Space then Return on a button cell")
        << Cell{3, 1} << "key:Space key:Return" << QStringList{"button 3,1"} << "3.1";
    // Typing does not open an edit on a button cell, unlike on the plain cells above; the rows
    // with F2 show that this key still does.
    QTest::newRow("a letter on a button cell") << Cell{3, 1} << "type:a key:Return" << QStringList() << "3.1";
    // Once the editor is open, Space belongs to the text: the cell ends up holding a single space
    // and no "button" event appears.
    QTest::newRow("Space in a button cell's editor is text")
        << Cell{3, 1} << "key:F2 key:Space key:Return"
        << QStringList{"start 3,1", QStringLiteral("key 3,1 %1").arg(Qt::Key_Space), "key 3,1 13", "done 3,1"} << " ";
}

void TestFlexGridKeyboard::buttonKeys()
{
    QFETCH(Cell, start);
    QFETCH(QString, script);
    QFETCH(QStringList, events);
    QFETCH(QString, text);

    PagedWindow window;
    // Only column 1 gets a button, so 3,1 is a button cell and 3,2 is not.
    window.grid->setColumnButton(1, "...");
    placeCursor(*window.grid, start);
    Recorder log(*window.grid);
    play(*window.grid, script);

    QCOMPARE(log.events, events);
    QCOMPARE(window.grid->CellValue(start.row, start.col), text);
    QVERIFY(!editorOpen(*window.grid));
    // A row counts as edited only if its text changed. The filled-in text is "row.column", so "k"
    // in 3,1 expects true and an untouched "3.1" expects false.
    QCOMPARE(window.grid->RowEdited(start.row), text != QStringLiteral("%1.%2").arg(start.row).arg(start.col));
}

void TestFlexGridKeyboard::editorNamedByItsColumn_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("title");
    QTest::newRow("first column") << 1 << "T1";
    QTest::newRow("a retitled column") << 3 << "Qty";
}

void TestFlexGridKeyboard::editorNamedByItsColumn()
{
    QFETCH(int, col);
    QFETCH(QString, title);
    auto grid = shownGrid();
    // Row 0 holds the column titles, so writing to 0,3 retitles column 3 while column 1 keeps
    // "T1".
    grid->setCellValue(0, 3, "Qty");
    placeCursor(*grid, {2, col});
    play(*grid, "key:F2");
    QVERIFY(editorOpen(*grid));
    QCOMPARE(focused()->accessibleName(), title);
}

void TestFlexGridKeyboard::gridNamedByItsPageOrItsTitles()
{
    auto grid = shownGrid();
    QCOMPARE(grid->accessibleName(), QStringLiteral("Grid: T1, T2, T3, T4"));
    // The name is built from the visible columns, so hiding column 2 takes "T2" out of it.
    grid->setColumnHidden(2, true);
    QCOMPARE(grid->accessibleName(), QStringLiteral("Grid: T1, T3, T4"));
    // A name the page gives stays, whatever the titles do.
    grid->setAccessibleName("Invoice line items");
    // A new title and a column shown again would each change a name built from titles, so both are
    // tried against the given one.
    grid->setCellValue(0, 1, "Item Key");
    grid->setColumnHidden(2, false);
    QCOMPARE(grid->accessibleName(), QStringLiteral("Invoice line items"));
}

void TestFlexGridKeyboard::cellsReadWithTheirColumnTitle()
{
    auto grid = shownGrid();
    grid->setCellValue(0, 2, "Description");
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid.get());
    QVERIFY(table && table->tableInterface());
    // The accessible table counts from zero and leaves out the title row and column 0, so grid
    // cell 3,2 is found at 3-1, 2-1.
    QAccessibleInterface *cell = table->tableInterface()->cellAt(2, 1); // grid cell 3,2
    QVERIFY(cell && cell->tableCellInterface());
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("3.2"));
    const QList<QAccessibleInterface *> headers = cell->tableCellInterface()->columnHeaderCells();
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.first()->text(QAccessible::Name), QStringLiteral("Description"));
}

// This macro supplies main() with an application object. The moc output is included after it
// because a class with Q_OBJECT is declared in a source file here, not in a header.
QTEST_MAIN(TestFlexGridKeyboard)
#include "test_flex_grid_keyboard.moc"
