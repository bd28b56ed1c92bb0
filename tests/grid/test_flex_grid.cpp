// The editable grid, shown headless and driven by real key and mouse events:
// which actions raise which notifications, in which order, and what the cells
// hold afterwards.
#include "FlexGrid.h"
#include "FlexGridLook.h"
#include "GridDriving.h"
#include "GridTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace gridtests;

namespace {

// Reads a role the way the view stores it. Grid coordinates count the title row and the fixed
// column, the model's do not: row 0 comes from the horizontal header, column 0 from the vertical
// one, and the rest is shifted by one, so grid cell (2,3) is model index (1,2). The corner (0,0)
// is caught by the first test and would ask for section -1, which is why cellLook does not read it
// here.
QVariant roleOf(const FlexGrid &grid, int row, int col, int role)
{
    if (row == 0)
        return grid.model()->headerData(col - 1, Qt::Horizontal, role);
    if (col == 0)
        return grid.model()->headerData(row - 1, Qt::Vertical, role);
    return grid.model()->index(row - 1, col - 1).data(role);
}

// Rows 1 to 5 hold the letters A to E in column 1 and "pA" to "pE" in their
// fixed cell; the fixed cell of row C is yellow, so that a row's look can be followed.
std::unique_ptr<FlexGrid> letterGrid()
{
    // The 6 and 3 count the title row and the fixed column: five data rows, with movable columns 1
    // and 2. Column 2 keeps the "r.2" texts of fillGrid.
    auto grid = shownGrid(6, 3);
    const QString letters = "ABCDE";
    for (int r = 1; r <= 5; ++r) {
        grid->setCellValue(r, 0, QStringLiteral("p") + letters[r - 1]);
        grid->setCellValue(r, 1, letters.mid(r - 1, 1));
    }
    // The colour setter works on the current cell, so the cursor goes to (3,0) first. It is still
    // there when the grid is handed out; a test that needs another starting cell has to move it.
    placeCursor(*grid, {3, 0});
    grid->setCellFillColor(Qt::yellow);
    return grid;
}

// Rows 1.. of a letterGrid hold the letters of order ('-' an empty row), each
// with its own fixed cell and look.
void compareLetters(const FlexGrid &grid, const QString &order)
{
    // RowTotal counts the title row, order does not: "ABCDE" stands for a total of 6.
    QCOMPARE(grid.RowTotal(), order.size() + 1);
    for (int r = 1; r <= order.size(); ++r) {
        const QString letter = order[r - 1] == '-' ? QString() : order.mid(r - 1, 1);
        QCOMPARE(grid.CellValue(r, 1), letter);
        QCOMPARE(grid.CellValue(r, 0), letter.isEmpty() ? QString() : "p" + letter);
        // The yellow of row C serves as a tag: it must be found where C now stands and in no other
        // row, empty ones included. A move that carried only the texts would fail here.
        QCOMPARE(roleOf(grid, r, 0, Qt::BackgroundRole).isValid(), letter == "C");
    }
}

} // namespace

// QVariant carries the values of a data table from addColumn to QFETCH, so the type of the align
// column in alignment_data must be known to it.
Q_DECLARE_METATYPE(GridAlign)

class TestFlexGrid : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls a slot named x_data first to fill a table, then runs x once for each row of it.
    // Every test function builds its own grid, so none depends on what an earlier one left behind.
    void programMovesRaiseNothing();
    void programMoveEndsAnEditSilently();
    void commitEditKeepsTheEditorOpen();
    void leaveEditFinishesTheOpenEdit();
    void focusKeepsAFixedCurrentCell();
    void userMoves_data();
    void userMoves();
    void editing_data();
    void editing();
    void rowDragging_data();
    void rowDragging();
    void columnButton_data();
    void columnButton();
    void hiddenColumns();
    void typeSearch_data();
    void typeSearch();
    void rowOperationsKeepCells_data();
    void rowOperationsKeepCells();
    void cellLook_data();
    void cellLook();
    void columnWidthsInTwips_data();
    void columnWidthsInTwips();
    void alignment_data();
    void alignment();
    void rowsFollowTheFont();
    void refusedEditSurvivesAnyOrderOfKeysAndClicks_data();
    void refusedEditSurvivesAnyOrderOfKeysAndClicks();
    void editorTakesOnlyWhatFits();
};

// The recorder listens from the start and its list is compared once after all the program's steps,
// so a notification from any of them fails the test.
void TestFlexGrid::programMovesRaiseNothing()
{
    auto grid = shownGrid(40, 7);
    Recorder log(*grid);
    placeCursor(*grid, {5, 3});

    // The line page's loading loop: cut back, then fill, colour and append row by row.
    grid->setCursorColumn(0);
    grid->setCursorRow(1);
    // A total of 2 leaves the title row and row 1. The cut does not empty row 1, so its cells are
    // cleared one by one afterwards.
    grid->setRowTotal(2);
    for (int c = 0; c < 7; ++c)
        grid->setCellValue(1, c, QString());
    // Each pass fills row r and then appends the row that the next pass fills. The last pass
    // appends row 5, which stays empty.
    for (int r = 1; r <= 4; ++r) {
        for (int c = 0; c < 7; ++c)
            grid->setCellValue(r, c, QStringLiteral("%1-%2").arg(r).arg(c));
        // The colour setters have no row or column argument, so the cursor has to be on the fixed
        // cell of row r before they are called.
        grid->setCursorColumn(0);
        grid->setCursorRow(r);
        grid->setCellFillColor(Qt::yellow);
        grid->setCellTextColor(Qt::yellow);
        grid->AppendRow();
    }
    // Title row, four filled rows and the last appended one make 6. The cursor is still on row 4
    // because AppendRow does not move it.
    QCOMPARE(grid->RowTotal(), 6);
    QCOMPARE(grid->CursorRow(), 4);
    QCOMPARE(grid->CursorColumn(), 0);

    // Moves onto movable cells, removing the current row, shrinking under it.
    placeCursor(*grid, {3, 2});
    // Removing row 3 pulls row 4 up under the cursor, so cell (3,2) then reads "4-2" and the total
    // drops from 6 to 5.
    grid->RemoveRow(3);
    QCOMPARE(grid->RowTotal(), 5);
    QCOMPARE(grid->CellValue(3, 2), QStringLiteral("4-2"));
    placeCursor(*grid, {4, 5});
    // With a total of 3 the last row is 2, so a cursor on row 4 is brought back to 2. Below, four
    // columns bring it from column 5 to 3 in the same way.
    grid->setRowTotal(3);
    QCOMPARE(grid->CursorRow(), 2);
    grid->setColumnTotal(4);
    QCOMPARE(grid->CursorColumn(), 3);
    // The cursor may also stand on the title row while every data row vanishes and one comes back;
    // that has to be silent too.
    placeCursor(*grid, {0, 1});
    grid->setRowTotal(1);
    grid->setRowTotal(2);
    QCOMPARE(log.events, QStringList());

    // The cell the program chose is where the user's next move starts.
    placeCursor(*grid, {1, 2});
    // The user's key does raise an event, which also proves that the empty list above was not due
    // to a recorder that hears nothing.
    QTest::keyClick(grid.get(), Qt::Key_Right);
    QCOMPARE(log.events, QStringList{"leave 1,2>1,3"});
}

void TestFlexGrid::programMoveEndsAnEditSilently()
{
    auto grid = shownGrid();
    Recorder log(*grid);
    placeCursor(*grid, {2, 3});
    play(*grid, "type:ab");
    QCOMPARE(log.events.first(), QStringLiteral("start 2,3"));
    // The events of opening the editor and typing are dropped here, so that the next comparison
    // sees the program's move alone.
    log.events.clear();

    // Moving the cursor by program stores the editor's text and closes it, but without the "done"
    // and "leave" that userMoves expects when a user leaves an edited cell.
    grid->setCursorRow(4);
    QCOMPARE(log.events, QStringList());
    QCOMPARE(grid->CellValue(2, 3), QStringLiteral("ab"));
    QVERIFY(!editorOpen(*grid));
    QCOMPARE(grid->CursorRow(), 4);
}

// commitEdit copies the editor's text into the cell while the edit goes on: the editor stays open
// and no EditDone is raised, since the user has not finished.
void TestFlexGrid::commitEditKeepsTheEditorOpen()
{
    auto grid = shownGrid();
    placeCursor(*grid, {2, 3});
    grid->commitEdit(); // no editor: nothing happens
    QCOMPARE(grid->CellValue(2, 3), QStringLiteral("2.3"));
    Recorder log(*grid);
    play(*grid, "type:ab");
    log.events.clear();
    grid->commitEdit();
    QCOMPARE(grid->CellValue(2, 3), QStringLiteral("ab"));
    QVERIFY(editorOpen(*grid));
    QCOMPARE(log.events, QStringList());
    // The letter is added after "ab" and gives "abc". Had the commit emptied the editor or
    // selected its text, the cell would end up with "c".
    play(*grid, "type:c key:Return");
    QCOMPARE(grid->CellValue(2, 3), QStringLiteral("abc"));
}

// Leaving the grid otherwise than through a cell ends the open edit as a
// move to another cell does: checked, then EditDone, the cursor where it was;
// a refused text keeps the editor open and the cell as it was.
void TestFlexGrid::leaveEditFinishesTheOpenEdit()
{
    // The handler below holds this by reference, so one connection can refuse first and accept
    // later. Declared before the grid, it outlives the grid and the connection.
    bool refuse = true;
    auto grid = shownGrid();
    placeCursor(*grid, {2, 3});
    Recorder log(*grid);
    QVERIFY(grid->leaveEdit()); // no editor: nothing happens
    QCOMPARE(log.events, QStringList());
    // The recorder does not listen to ValidateEdit, so a refused attempt shows up as an empty
    // event list, not as an event of its own.
    QObject::connect(grid.get(), &FlexGrid::ValidateEdit, grid.get(),
                     [&refuse](int, int, const QString &, bool &cancel) { cancel = refuse; });
    play(*grid, "type:ab");
    QVERIFY(grid->Editing());
    log.events.clear();
    // The return value is how a caller learns that the text was refused and the edit is still
    // open.
    QVERIFY(!grid->leaveEdit());
    QVERIFY(editorOpen(*grid));
    QCOMPARE(grid->CellValue(2, 3), QStringLiteral("2.3"));
    QCOMPARE(log.events, QStringList());
    refuse = false;
    // Nothing is typed again: the editor kept "ab" through the refusal, and the second attempt
    // stores that text.
    QVERIFY(grid->leaveEdit());
    QVERIFY(!grid->Editing());
    QCOMPARE(grid->CellValue(2, 3), QStringLiteral("ab"));
    QCOMPARE(log.events, QStringList{QStringLiteral("done 2,3")});
    QCOMPARE(grid->CursorRow(), 2);
    QCOMPARE(grid->CursorColumn(), 3);
}

void TestFlexGrid::focusKeepsAFixedCurrentCell()
{
    auto grid = shownGrid();
    Recorder log(*grid);
    // The grid is its own window and so becomes the parent of this line edit. Being declared
    // later, the line edit is destroyed before the grid, which therefore does not delete it a
    // second time.
    auto other = std::make_unique<QLineEdit>(grid->window());
    // Row 0 belongs to the horizontal header, so this current cell has no model index. The cursor
    // must be reported as (0,2) all the same after the focus calls.
    placeCursor(*grid, {0, 2});
    other->setFocus();
    grid->setFocus();
    QTRY_COMPARE(focused(), grid.get());
    QCOMPARE(grid->CursorRow(), 0);
    QCOMPARE(grid->CursorColumn(), 2);
    QCOMPARE(log.events, QStringList());
}

// The events use the recorder's notation: "leave 2,2>3,2" is the move from cell (2,2) to (3,2). A
// key that cannot move the cursor, or a click on the cell it is already on, expects no event at
// all.
void TestFlexGrid::userMoves_data()
{
    QTest::addColumn<Cell>("start");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<Cell>("end");
    QTest::addColumn<QString>("typed"); // what the script types into the start cell

    QTest::newRow("down") << Cell{2, 2} << "key:Down" << false << QStringList{"leave 2,2>3,2"} << Cell{3, 2} << "";
    QTest::newRow("right") << Cell{2, 2} << "key:Right" << false << QStringList{"leave 2,2>2,3"} << Cell{2, 3} << "";
    QTest::newRow("tab") << Cell{2, 2} << "key:Tab" << false << QStringList{"leave 2,2>2,3"} << Cell{2, 3} << "";
    QTest::newRow("up from the first row") << Cell{1, 2} << "key:Up" << false << QStringList() << Cell{1, 2} << "";
    QTest::newRow("left from the first column")
        << Cell{2, 1} << "key:Left" << false << QStringList() << Cell{2, 1} << "";
    // A title cell that the program made current can be left with a key, whereas a click on a
    // title or fixed cell does not make it current, as the two click rows below expect.
    QTest::newRow("down from the title row")
        << Cell{0, 2} << "key:Down" << false << QStringList{"leave 0,2>1,2"} << Cell{1, 2} << "";
    QTest::newRow("click") << Cell{2, 2} << "click:4,3" << false << QStringList{"leave 2,2>4,3"} << Cell{4, 3} << "";
    QTest::newRow("click the current cell") << Cell{2, 2} << "click:2,2" << false << QStringList() << Cell{2, 2} << "";
    QTest::newRow("click a title") << Cell{2, 2} << "click:0,3" << false << QStringList() << Cell{2, 2} << "";
    QTest::newRow("click a fixed cell") << Cell{2, 2} << "click:4,0" << false << QStringList() << Cell{2, 2} << "";
    // A refused move is still announced once; the cursor then has to be where it started.
    QTest::newRow("down refused") << Cell{2, 2} << "key:Down" << true << QStringList{"leave 2,2>3,2"} << Cell{2, 2}
                                  << "";
    QTest::newRow("click refused") << Cell{2, 2} << "click:4,3" << true << QStringList{"leave 2,2>4,3"} << Cell{2, 2}
                                   << "";

    // Leaving a cell being edited stores its text before the move is announced.
    const QStringList typed{"start 2,3", "key 2,3 65", "key 2,3 66"};
    // Letter keys are reported with the code of the capital, so typing "a" gives 65. The first
    // letter both opens the editor and is reported as its first key, hence "start" ahead of "key".
    // Down has a large code of Qt's own, so it is formatted in.
    const QString down = QStringLiteral("key 2,3 %1").arg(Qt::Key_Down);
    QTest::newRow("edit, Down") << Cell{2, 3} << "type:ab key:Down" << false
                                << typed + QStringList{down, "done 2,3", "leave 2,3>3,3"} << Cell{3, 3} << "ab";
    // Tab carries the editing along: after the move a second "start" is expected for the next
    // cell, while Down only moves.
    QTest::newRow("edit, Tab edits the next cell")
        << Cell{2, 3} << "type:ab key:Tab" << false
        << typed + QStringList{QStringLiteral("key 2,3 %1").arg(Qt::Key_Tab), "done 2,3", "leave 2,3>2,4", "start 2,4"}
        << Cell{2, 4} << "ab";
    QTest::newRow("edit, click") << Cell{2, 3} << "type:ab click:4,2" << false
                                 << typed + QStringList{"done 2,3", "leave 2,3>4,2"} << Cell{4, 2} << "ab";
    // Refusing the move does not take back the edit. "done" has been raised before "leave", the
    // cell holds "ab" and the cursor stays on (2,3).
    QTest::newRow("edit, Down refused") << Cell{2, 3} << "type:ab key:Down" << true
                                        << typed + QStringList{down, "done 2,3", "leave 2,3>3,3"} << Cell{2, 3} << "ab";
}

void TestFlexGrid::userMoves()
{
    QFETCH(Cell, start);
    QFETCH(QString, script);
    QFETCH(bool, cancel);
    QFETCH(QStringList, events);
    QFETCH(Cell, end);
    QFETCH(QString, typed);

    auto grid = shownGrid();
    Recorder log(*grid);
    // The recorder copies this into the cancel argument of every CellLeaving, so it has to be set
    // before the script runs.
    log.cancelLeaving = cancel;
    placeCursor(*grid, start);
    play(*grid, script);

    QCOMPARE(log.events, events);
    QCOMPARE(grid->CursorRow(), end.row);
    QCOMPARE(grid->CursorColumn(), end.col);
    if (!typed.isEmpty()) {
        // leftText was read inside the CellLeaving handler. Comparing it shows that the text was
        // in the cell when the move was announced, which the final cell value alone could not
        // tell.
        QCOMPARE(log.leftText, typed);
        QCOMPARE(grid->CellValue(start.row, start.col), typed);
    }
}

void TestFlexGrid::editing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("cancelStart");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("text");

    // Return and the keypad's Enter are both expected as 13, not as their Qt key codes; Escape
    // below is expected with its Qt code.
    QTest::newRow("typing, Return") << 2 << false << "type:ab key:Return"
                                    << QStringList{"start 2,3", "key 2,3 65", "key 2,3 66", "key 2,3 13", "done 2,3"}
                                    << "ab";
    QTest::newRow("typing, keypad Enter")
        << 2 << false << "type:q key:Enter" << QStringList{"start 2,3", "key 2,3 81", "key 2,3 13", "done 2,3"} << "q";
    // F2 opens the editor without being reported as an editor key. The typed "xy" replaces the old
    // "2.3" instead of being added to it.
    QTest::newRow("F2") << 2 << false << "key:F2 type:xy key:Return"
                        << QStringList{"start 2,3", "key 2,3 88", "key 2,3 89", "key 2,3 13", "done 2,3"} << "xy";
    QTest::newRow("double-click") << 2 << false << "dclick type:z key:Return"
                                  << QStringList{"start 2,3", "key 2,3 90", "key 2,3 13", "done 2,3"} << "z";
    // Escape is reported as a key but no "done" follows, because nothing was stored.
    QTest::newRow("Escape keeps the old text")
        << 2 << false << "type:ab key:Escape"
        << QStringList{"start 2,3", "key 2,3 65", "key 2,3 66", QStringLiteral("key 2,3 %1").arg(Qt::Key_Escape)}
        << "2.3";
    // Each of the three ways to begin an edit asks once and is refused once. No editor opens, so
    // no "key" events appear.
    QTest::newRow("start refused") << 2 << true << "type:a key:F2 dclick"
                                   << QStringList{"start 2,3", "start 2,3", "start 2,3"} << "2.3";
    // In mode 0 the grid does not even ask: EditStarting is not raised.
    QTest::newRow("editing mode 0") << 0 << false << "type:a key:F2 dclick" << QStringList() << "2.3";
}

void TestFlexGrid::editing()
{
    QFETCH(int, mode);
    QFETCH(bool, cancelStart);
    QFETCH(QString, script);
    QFETCH(QStringList, events);
    QFETCH(QString, text);

    auto grid = shownGrid();
    grid->setEditingMode(mode);
    QCOMPARE(FlexGridLook(*grid).EditingMode(), mode);
    Recorder log(*grid);
    log.cancelEditing = cancelStart;
    placeCursor(*grid, {2, 3});
    play(*grid, script);

    QCOMPARE(log.events, events);
    QCOMPARE(grid->CellValue(2, 3), text);
    // However the edit ended, or if it never began, no editor may be left and the focus must be
    // back on the grid, so that the next key reaches it.
    QVERIFY(!editorOpen(*grid));
    QCOMPARE(focused(), grid.get());
}

void TestFlexGrid::rowDragging_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // -1: below the last row
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("events");

    // The second number of a "drop" is the row where the dragged one ends up, counted after the
    // move: dragging A from row 1 to 4 gives BCDAE and "drop 1,4". A drop below the last row is
    // reported as row 5, not as -1.
    QTest::newRow("third to the top") << true << 3 << 1 << "CABDE" << QStringList{"drop 3,1"};
    QTest::newRow("first to the fourth") << true << 1 << 4 << "BCDAE" << QStringList{"drop 1,4"};
    QTest::newRow("below the last row") << true << 2 << -1 << "ACDEB" << QStringList{"drop 2,5"};
    QTest::newRow("onto itself") << true << 2 << 2 << "ABCDE" << QStringList();
    QTest::newRow("dragging off") << false << 3 << 1 << "ABCDE" << QStringList();
}

void TestFlexGrid::rowDragging()
{
    QFETCH(bool, on);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, order);
    QFETCH(QStringList, events);

    auto grid = letterGrid();
    // letterGrid leaves the cursor on the fixed cell of row C; it is moved to a movable cell
    // before the drag.
    placeCursor(*grid, {1, 1});
    grid->setRowDragging(on);
    QCOMPARE(FlexGridLook(*grid).RowDragging(), on);
    Recorder log(*grid);

    QWidget *handles = grid->verticalHeader()->viewport();
    const QPoint press = fixedCellCentre(*grid, from, 0);
    // For a drop below the last row the point lies two pixels above the lower edge of the header's
    // viewport, at the same x as the press.
    const QPoint drop = to > 0 ? fixedCellCentre(*grid, to, 0) : QPoint(press.x(), handles->height() - 2);
    QTest::mousePress(handles, Qt::LeftButton, {}, press);
    // The first move exceeds the distance at which Qt takes a press for a drag; the second goes to
    // the target. The row dropped onto itself thus tests a real drag as well, not a mere click.
    QTest::mouseMove(handles, press + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseMove(handles, drop);
    QTest::mouseRelease(handles, Qt::LeftButton, {}, drop);

    QCOMPARE(log.events, events);
    compareLetters(*grid, order); // the fixed cell and its look move along
}

void TestFlexGrid::columnButton_data()
{
    QTest::addColumn<Cell>("start");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("onButton");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("events");

    // A button outside the current cell first causes an ordinary move, and "button" may follow
    // only if that move is allowed; the "move refused" row therefore ends with "leave".
    QTest::newRow("button of another row")
        << Cell{2, 2} << 4 << true << 1 << false << QStringList{"leave 2,2>4,1", "button 4,1"};
    QTest::newRow("button of the current cell") << Cell{4, 1} << 4 << true << 1 << false << QStringList{"button 4,1"};
    QTest::newRow("beside the button") << Cell{2, 2} << 4 << false << 1 << false << QStringList{"leave 2,2>4,1"};
    QTest::newRow("move refused") << Cell{2, 2} << 4 << true << 1 << true << QStringList{"leave 2,2>4,1"};
    QTest::newRow("double-click presses once") << Cell{4, 1} << 4 << true << 2 << false << QStringList{"button 4,1"};
}

void TestFlexGrid::columnButton()
{
    QFETCH(Cell, start);
    QFETCH(int, row);
    QFETCH(bool, onButton);
    QFETCH(int, clicks);
    QFETCH(bool, cancel);
    QFETCH(QStringList, events);

    auto grid = shownGrid();
    grid->setColumnTotal(7);
    grid->setColumnWidthTwips(1, 915);
    grid->setColumnButton(1, "...");
    QCOMPARE(FlexGridLook(*grid).ColumnButton(1), QStringLiteral("..."));
    placeCursor(*grid, start);
    Recorder log(*grid);
    log.cancelLeaving = cancel;

    // Model column 0 is grid column 1, the one with the button, and the row is shifted by one as
    // well.
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 0));
    // Four pixels inside the right edge hits the button; four pixels inside the left edge is in
    // the same cell but beside it.
    const QPoint pos = onButton ? QPoint(cell.right() - 4, cell.center().y())
                                : QPoint(cell.left() + 4, cell.center().y());
    if (clicks == 2)
        doubleClick(grid->viewport(), pos);
    else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, pos);

    QCOMPARE(log.events, events);
    // A double-click on an ordinary cell opens an editor, as the editing test shows; on the button
    // it must not.
    QVERIFY(!editorOpen(*grid));
}

void TestFlexGrid::hiddenColumns()
{
    auto grid = shownGrid(4, 4);
    Recorder log(*grid);
    grid->setColumnHidden(2, true);
    // Column 0 is drawn by the vertical header, so hiding it has to hide that header, while column
    // 2 is a column of the view.
    grid->setColumnHidden(0, true);
    QVERIFY(grid->ColumnHidden(2));
    QVERIFY(grid->ColumnHidden(0));
    QVERIFY(!grid->ColumnHidden(1));
    QVERIFY(grid->isColumnHidden(1)); // the view's column of grid column 2
    QVERIFY(!grid->verticalHeader()->isVisible());
    // Written while column 0 is hidden; the text must be readable both now and once the column is
    // shown again.
    grid->setCellValue(1, 0, "42");

    // The user steps over the hidden column.
    placeCursor(*grid, {1, 1});
    QTest::keyClick(grid.get(), Qt::Key_Right);
    QCOMPARE(log.events, QStringList{"leave 1,1>1,3"});
    QTest::keyClick(grid.get(), Qt::Key_Left);
    QCOMPARE(grid->CursorColumn(), 1);

    // Hidden cells keep their texts and show them again.
    QCOMPARE(grid->CellValue(1, 2), QStringLiteral("1.2"));
    QCOMPARE(grid->CellValue(1, 0), QStringLiteral("42"));
    grid->setColumnHidden(2, false);
    grid->setColumnHidden(0, false);
    QVERIFY(!grid->isColumnHidden(1));
    QVERIFY(grid->verticalHeader()->isVisible());
    QCOMPARE(grid->CellValue(1, 2), QStringLiteral("1.2"));
}

void TestFlexGrid::typeSearch_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QString>("typed"); // '|' waits longer than the search pause
    QTest::addColumn<int>("endRow");

    // The rows hold apple, Banana, berry, cherry, blueberry, Bert. Typing "be" goes from row 1 to
    // 2 at "b" and on to 3 at "be"; "bc" stops at 2 because nothing begins with it; after a pause
    // "c" is a new text and finds cherry in row 4.
    QTest::newRow("first letter") << 2 << 1 << "b" << 2;
    QTest::newRow("two letters") << 2 << 1 << "be" << 3;
    QTest::newRow("letter case ignored") << 2 << 1 << "BER" << 3;
    QTest::newRow("from the current row down") << 2 << 4 << "b" << 5;
    QTest::newRow("the current row matches") << 2 << 3 << "b" << 3;
    QTest::newRow("no match") << 2 << 1 << "x" << 1;
    QTest::newRow("no match for the longer text") << 2 << 1 << "bc" << 2;
    QTest::newRow("a pause starts a new text") << 2 << 1 << "b|c" << 4;
    QTest::newRow("off") << 0 << 1 << "b" << 1;
}

void TestFlexGrid::typeSearch()
{
    QFETCH(int, mode);
    QFETCH(int, startRow);
    QFETCH(QString, typed);
    QFETCH(int, endRow);

    auto grid = shownGrid(7, 4);
    const QStringList keys{"apple", "Banana", "berry", "cherry", "blueberry", "Bert"};
    for (int r = 1; r <= keys.size(); ++r)
        grid->setCellValue(r, 2, keys[r - 1]);
    grid->setTypeSearchMode(mode);
    QCOMPARE(FlexGridLook(*grid).TypeSearchMode(), mode);
    // With editing on, the first letter would open an editor instead of searching.
    grid->setEditingMode(0);
    placeCursor(*grid, {startRow, 2});
    Recorder log(*grid);

    int row = startRow;
    QStringList expected;
    for (const QChar ch : typed) {
        if (ch == '|') {
            QTest::qWait(FlexGridLook::TypeSearchPauseMs + 100);
            continue;
        }
        QTest::keyClick(grid.get(), ch.toLatin1());
        // The expected events are built from the moves actually seen, so this part checks that
        // each move is announced once and that a letter which leaves the cursor in place raises
        // nothing. Whether the right row was found is checked by endRow.
        if (grid->CursorRow() != row)
            expected << QStringLiteral("leave %1,2>%2,2").arg(row).arg(grid->CursorRow());
        row = grid->CursorRow();
    }
    QCOMPARE(grid->CursorRow(), endRow);
    QCOMPARE(grid->CursorColumn(), 2);
    QCOMPARE(log.events, expected);
    for (int r = 1; r <= keys.size(); ++r)
        QCOMPARE(grid->CellValue(r, 2), keys[r - 1]); // searching never edits
}

void TestFlexGrid::rowOperationsKeepCells_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("rows"); // the letters of rows 1.., '-' an empty row

    // The totals count the title row: "total:3" leaves two data rows, "total:8" makes seven.
    QTest::newRow("fewer rows") << "total:3"
                                << "AB";
    QTest::newRow("more rows") << "total:8"
                               << "ABCDE--";
    QTest::newRow("remove a middle row") << "remove:2"
                                         << "ACDE";
    QTest::newRow("remove the last row") << "remove:5"
                                         << "ABCD";
    QTest::newRow("the title row stays") << "remove:0"
                                         << "ABCDE";
    QTest::newRow("append") << "append"
                            << "ABCDE-";
    // Rows that are cut off and then added again must come back empty, without their old texts or
    // the yellow of row C.
    QTest::newRow("cut to the title row and grow") << "total:1 total:3"
                                                   << "--";
    QTest::newRow("remove, then append") << "remove:1 append"
                                         << "BCDE-";
}

void TestFlexGrid::rowOperationsKeepCells()
{
    QFETCH(QString, script);
    QFETCH(QString, rows);

    auto grid = letterGrid();
    // The title must survive every script, including the cut to the title row alone.
    grid->setCellValue(0, 1, "Key");
    // The numbers begin after the prefix: 6 characters for "total:", 7 for "remove:". Any step
    // that is neither "append" nor a total is taken as a removal.
    for (const QString &step : script.split(' ')) {
        if (step == "append")
            grid->AppendRow();
        else if (step.startsWith("total:"))
            grid->setRowTotal(step.mid(6).toInt());
        else
            grid->RemoveRow(step.mid(7).toInt());
    }

    QCOMPARE(grid->model()->rowCount(), rows.size());
    QCOMPARE(grid->CellValue(0, 1), QStringLiteral("Key"));
    compareLetters(*grid, rows);
}

void TestFlexGrid::cellLook_data()
{
    QTest::addColumn<Cell>("cell");
    QTest::newRow("movable cell") << Cell{2, 3};
    QTest::newRow("fixed column") << Cell{2, 0};
    QTest::newRow("title row") << Cell{0, 1};
    QTest::newRow("corner") << Cell{0, 0};
}

void TestFlexGrid::cellLook()
{
    QFETCH(Cell, cell);

    auto grid = shownGrid();
    QPixmap picture(12, 12);
    picture.fill(Qt::blue);
    const Qt::Alignment rightCentre = Qt::AlignRight | Qt::AlignVCenter;
    // All four setters below act on the current cell, and the getters of FlexGridLook are compared
    // for that same cell.
    placeCursor(*grid, cell);
    grid->setCellFillColor(QColor(255, 255, 0));
    grid->setCellTextColor(QColor(255, 255, 0));
    grid->setCellImage(picture);
    grid->setCellImageAlign(rightCentre);

    QCOMPARE(FlexGridLook(*grid).CellFillColor(), QColor(255, 255, 0));
    QCOMPARE(FlexGridLook(*grid).CellTextColor(), QColor(255, 255, 0));
    QCOMPARE(FlexGridLook(*grid).CellImage().size(), picture.size());
    QCOMPARE(FlexGridLook(*grid).CellImageAlign(), rightCentre);
    // The corner belongs to no section of either header, so for it only the getters are checked.
    if (cell.row > 0 || cell.col > 0) { // what the view draws
        QCOMPARE(roleOf(*grid, cell.row, cell.col, Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
        QCOMPARE(roleOf(*grid, cell.row, cell.col, Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 255, 0));
        QCOMPARE(roleOf(*grid, cell.row, cell.col, Qt::DecorationRole).value<QPixmap>().size(), picture.size());
    }

    // Only the addressed cell changed; its neighbour below keeps the normal look.
    grid->setCursorRow(cell.row + 1);
    // An invalid colour and a null picture mean that the cell has no look of its own.
    QVERIFY(!FlexGridLook(*grid).CellFillColor().isValid());
    QVERIFY(!FlexGridLook(*grid).CellTextColor().isValid());
    QVERIFY(FlexGridLook(*grid).CellImage().isNull());
}

void TestFlexGrid::columnWidthsInTwips_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("twips");
    QTest::newRow("fixed column") << 0 << 420;
    QTest::newRow("first movable column") << 1 << 915;
    QTest::newRow("last column") << 6 << 990;
}

void TestFlexGrid::columnWidthsInTwips()
{
    QFETCH(int, col);
    QFETCH(int, twips);

    auto grid = shownGrid(4, 7);
    grid->setColumnWidthTwips(col, twips);
    QCOMPARE(FlexGridLook(*grid).ColumnWidthTwips(col), twips);
    // A twip is 1/1440 inch, so the width in pixels depends on the screen: at 96 dots per inch 915
    // twips are 915 * 96 / 1440 = 61 pixels, and 420 are 28.
    const int pixels = int(std::lround(twips * grid->screen()->logicalDotsPerInchX() / 1440.0));
    const int shown = col == 0 ? grid->verticalHeader()->width() : grid->columnWidth(col - 1);
    QCOMPARE(shown, pixels);
}

void TestFlexGrid::alignment_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<GridAlign>("align");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    // Left and Right hold whatever the text is, even a left-aligned "12". General decides by the
    // text: "12.50" goes to the right like a number, "abc" to the left.
    QTest::newRow("left") << 1 << GridAlign::Left << "12" << left;
    QTest::newRow("right") << 1 << GridAlign::Right << "abc" << right;
    QTest::newRow("general number") << 1 << GridAlign::General << "12.50" << right;
    QTest::newRow("general text") << 1 << GridAlign::General << "abc" << left;
    QTest::newRow("title right") << 0 << GridAlign::Right << "Qty" << right;
}

void TestFlexGrid::alignment()
{
    QFETCH(int, row);
    QFETCH(GridAlign, align);
    QFETCH(QString, text);
    QFETCH(int, expected);

    auto grid = shownGrid();
    if (row == 0)
        grid->setTitleAlignment(2, align);
    else
        grid->setColumnAlignment(2, align);
    grid->setCellValue(row, 2, text);
    QCOMPARE(roleOf(*grid, row, 2, Qt::TextAlignmentRole).toInt(), expected);
    // The other alignment of the column is untouched.
    const FlexGridLook look(*grid);
    // A column keeps separate alignments for its title and its cells; setting one must leave the
    // other at General.
    QCOMPARE(row == 0 ? look.ColumnAlignment(2) : look.TitleAlignment(2), GridAlign::General);
}

void TestFlexGrid::rowsFollowTheFont()
{
    auto grid = shownGrid();
    QFont big = grid->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    grid->setFont(big);
    // A row is the font's height plus 4 pixels. View rows 0 and 4 are grid rows 1 and 5, the first
    // and last data rows, and the title row must follow the font too.
    const int height = QFontMetrics(big).height() + 4;
    QCOMPARE(grid->rowHeight(0), height);
    QCOMPARE(grid->rowHeight(4), height);
    QCOMPARE(grid->horizontalHeader()->height(), height);
}

void TestFlexGrid::refusedEditSurvivesAnyOrderOfKeysAndClicks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("actions");
    const QStringList actions = {"Return", "Escape", "Tab", "Backtab", "clickOther", "clickSame", "clickOutside"};
    // Three ways to answer the message times seven first and seven second actions give 147 cases.
    for (const QString answer : {"Return", "Escape", "clickGrid"})
        for (const QString &first : actions)
            for (const QString &second : actions)
                QTest::addRow("%s: %s, %s", qPrintable(answer), qPrintable(first), qPrintable(second))
                    << answer << QStringList({first, second});
}

// A check that refuses "abc" in a real modal box: whatever the user does next,
// each try to finish the edit gives one message, the editor stays on its cell
// until Esc, and the refused text never reaches the cell.
void TestFlexGrid::refusedEditSurvivesAnyOrderOfKeysAndClicks()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, actions);
    QWidget window;
    auto *grid = new FlexGrid(&window);
    auto *outside = new QPushButton("outside", &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(outside);
    grid->setColumnTotal(4);
    grid->setRowTotal(5);
    for (int r = 1; r < 5; ++r)
        for (int c = 1; c < 4; ++c)
            grid->setCellValue(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    window.resize(640, 360);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    int messages = 0;
    connect(grid, &FlexGrid::ValidateEdit, grid, [&](int, int, const QString &text, bool &cancel) {
        // Any other text passes, so an edit begun again on an untouched cell after Escape gives no
        // message.
        if (text != "abc")
            return;
        cancel = true;
        ++messages;
        QMessageBox box(QMessageBox::Critical, "Error", "not a number", QMessageBox::Ok, &window);
        // exec() below does not return until the box is closed, so the answer is queued beforehand
        // and runs inside the box's own event loop.
        QTimer::singleShot(0, &box, [&] {
            static_cast<void>(QTest::qWaitFor([&box] { return box.isActiveWindow(); }, 2000)); // answered either way
            // This click comes while the check is still waiting for its answer. It must neither
            // move the cursor nor start a second check, which would show as one message too many.
            if (answer == "clickGrid") // refused by the box's modality, or by the check still running
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 3, 1));
            QTest::keyClick(&box, answer == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
        });
        box.exec();
        window.activateWindow(); // as the window manager does once the box is gone
    });

    placeCursor(*grid, {2, 2});
    grid->setFocus();
    play(*grid, "key:F2");
    // Selects the old "2.2", so that the editor holds exactly the refused "abc" after typing.
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    play(*grid, "type:abc");
    bool editing = true;
    int tries = 0;
    for (const QString &action : actions) {
        // The focus returns to the window and its editor through events once the box has closed.
        // Without these waits the next key could go to the wrong widget.
        QTRY_VERIFY(QApplication::activeWindow() == &window);
        if (editing)
            QTRY_VERIFY(qobject_cast<QLineEdit *>(focused()));
        if (action == "clickOther")
            click(*grid, 4, 3);
        else if (action == "clickSame")
            QTest::mouseClick(focused(), Qt::LeftButton);
        else if (action == "clickOutside")
            QTest::mouseClick(outside, Qt::LeftButton);
        else
            QTest::keyClick(focused(),
                            action == "Return"       ? Qt::Key_Return
                                : action == "Escape" ? Qt::Key_Escape
                                : action == "Tab"    ? Qt::Key_Tab
                                                     : Qt::Key_Backtab);
        // Escape gives up the edit without a check, and a click inside the open editor is no
        // attempt to leave it; everything else counts as one try. Return then Tab expects 2
        // messages, Return then Escape 1, Escape then Return 0.
        if (editing && action == "Escape")
            editing = false;
        else if (editing && action != "clickSame")
            ++tries;
        QCOMPARE(messages, tries);
        QCOMPARE(grid->CellValue(2, 2), QStringLiteral("2.2"));
        if (editing) {
            QVERIFY(editorOpen(*grid));
            QCOMPARE(grid->CursorRow(), 2);
            QCOMPARE(grid->CursorColumn(), 2);
        }
    }
    if (editing) {
        // After the refusals the user must find the whole text again, ready to be corrected.
        QTRY_VERIFY(qobject_cast<QLineEdit *>(focused()));
        QCOMPARE(qobject_cast<QLineEdit *>(focused())->text(), QStringLiteral("abc"));
    }
}

void TestFlexGrid::editorTakesOnlyWhatFits()
{
    auto grid = shownGrid();
    // The editor asks this about the text it would hold: of "abcdef" the first three letters get
    // in and the rest are refused one by one.
    grid->setColumnTextFits(2, [](const QString &text) { return text.size() <= 3; });
    placeCursor(*grid, {1, 2});
    play(*grid, "key:F2");
    // The old "1.2" already has three characters. Unless it is selected and replaced, no further
    // letter would fit.
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    play(*grid, "type:abcdef key:Return");
    QCOMPARE(grid->CellValue(1, 2), QStringLiteral("abc"));
    QVERIFY(grid->CellEdited(1, 2));
    QVERIFY(!grid->CellEdited(1, 1));
    // A value set by the program takes away the mark that the user's edit left, and as (1,2) was
    // the row's edited cell, the row no longer counts as edited.
    grid->setCellValue(1, 2, QStringLiteral("program"));
    QVERIFY(!grid->RowEdited(1));
}
// The class with Q_OBJECT is defined in this source file, so its generated moc code is included
// here, after the definition it needs.
QTEST_MAIN(TestFlexGrid)
#include "test_flex_grid.moc"
