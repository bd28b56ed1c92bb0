// Drives a FlexGrid as a user does: clicks, typing and row drags.
#pragma once

#include "FlexGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

namespace griddriving {

// The centre of a movable cell, in the grid's viewport.
inline QPoint cellCentre(const FlexGrid &grid, int row, int col)
{
    return grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
}

// The centre of a fixed cell, in the viewport of the header that shows it.
inline QPoint fixedCellCentre(const FlexGrid &grid, int row, int col)
{
    if (row == 0) {
        const QHeaderView *titles = grid.horizontalHeader();
        return {titles->sectionViewportPosition(col - 1) + titles->sectionSize(col - 1) / 2, titles->height() / 2};
    }
    const QHeaderView *rows = grid.verticalHeader();
    return {rows->width() / 2, rows->sectionViewportPosition(row - 1) + rows->sectionSize(row - 1) / 2};
}

inline void click(FlexGrid &grid, int row, int col)
{
    if (row == 0)
        QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, fixedCellCentre(grid, row, col));
    else if (col == 0)
        QTest::mouseClick(grid.verticalHeader()->viewport(), Qt::LeftButton, {}, fixedCellCentre(grid, row, col));
    else
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, row, col));
}

// What a double-click delivers: press, release, double-click, release.
inline void doubleClick(QWidget *widget, QPoint pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

inline QWidget *focused() { return QApplication::focusWidget(); }

// Types `text` into the widget, one key per character, letters beyond ASCII included.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Clicks the cell, types `text` into it (replacing what it held) and presses Return.
inline void typeIntoCell(FlexGrid &grid, int row, int col, const QString &text)
{
    click(grid, row, col);
    QTest::keyClick(focused(), Qt::Key_F2);
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused(), Qt::Key_Delete);
    typeText(focused(), text);
    QTest::keyClick(focused(), Qt::Key_Return);
}

// Drags row `from` by its fixed cell and drops it on row `to`.
inline void dragRow(FlexGrid &grid, int from, int to)
{
    QWidget *handles = grid.verticalHeader()->viewport();
    const QPoint press = fixedCellCentre(grid, from, 0);
    const QPoint drop = fixedCellCentre(grid, to, 0);
    QTest::mousePress(handles, Qt::LeftButton, {}, press);
    QTest::mouseMove(handles, press + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseMove(handles, drop);
    QTest::mouseRelease(handles, Qt::LeftButton, {}, drop);
}

} // namespace griddriving
