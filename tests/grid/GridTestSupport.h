// What the grid's tests share: a recorder of the grid's notifications, grids
// filled with known texts, and a player of scripted key presses and clicks.
#pragma once

#include "FlexGrid.h"
#include "GridDriving.h"

#include <QHash>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace gridtests {

// Every notification of a grid, written as one line each, in order.
class Recorder {
public:
    explicit Recorder(FlexGrid &grid) : m_grid(grid)
    {
        QObject::connect(&grid, &FlexGrid::CellLeaving, &grid, [this](int r0, int c0, int r1, int c1, bool &cancel) {
            add(QStringLiteral("leave %1,%2>%3,%4").arg(r0).arg(c0).arg(r1).arg(c1));
            leftText = m_grid.CellValue(r0, c0);
            cancel = cancelLeaving;
        });
        QObject::connect(&grid, &FlexGrid::EditStarting, &grid, [this](int r, int c, bool &cancel) {
            add(QStringLiteral("start %1,%2").arg(r).arg(c));
            cancel = cancelEditing;
        });
        QObject::connect(&grid, &FlexGrid::EditDone, &grid,
                         [this](int r, int c) { add(QStringLiteral("done %1,%2").arg(r).arg(c)); });
        QObject::connect(&grid, &FlexGrid::CellButtonPressed, &grid,
                         [this](int r, int c) { add(QStringLiteral("button %1,%2").arg(r).arg(c)); });
        QObject::connect(&grid, &FlexGrid::RowDropped, &grid,
                         [this](int r, int to) { add(QStringLiteral("drop %1,%2").arg(r).arg(to)); });
        QObject::connect(&grid, &FlexGrid::EditorKeyDown, &grid, [this](int r, int c, int key, Qt::KeyboardModifiers) {
            add(QStringLiteral("key %1,%2 %3").arg(r).arg(c).arg(key));
        });
    }

    QStringList events;
    QString leftText; // the left cell's text when CellLeaving was raised
    bool cancelLeaving = false;
    bool cancelEditing = false;

private:
    void add(const QString &event) { events << event; }
    FlexGrid &m_grid;
};

struct Cell {
    int row;
    int col;
};

// Fills a grid of rows x columns (fixed ones counted): data cell (r, c)
// holds "r.c", the title row "Tc".
inline void fillGrid(FlexGrid &grid, int rows, int columns)
{
    grid.setColumnTotal(columns);
    grid.setRowTotal(rows);
    for (int c = 0; c < columns; ++c)
        grid.setCellValue(0, c, QStringLiteral("T%1").arg(c));
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < columns; ++c)
            grid.setCellValue(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
}

inline std::unique_ptr<FlexGrid> shownGrid(int rows = 6, int columns = 5)
{
    auto grid = std::make_unique<FlexGrid>();
    fillGrid(*grid, rows, columns);
    grid->resize(640, 360);
    grid->show();
    grid->activateWindow();
    if (!QTest::qWaitForWindowActive(grid.get()))
        qFatal("the grid's window did not become active");
    grid->setFocus();
    return grid;
}

inline void placeCursor(FlexGrid &grid, Cell cell)
{
    grid.setCursorRow(cell.row);
    grid.setCursorColumn(cell.col);
}

// Whether a cell editor is open (closed ones are hidden until they are deleted).
inline bool editorOpen(const FlexGrid &grid)
{
    const auto editors = grid.viewport()->findChildren<QLineEdit *>();
    return std::any_of(editors.begin(), editors.end(), [](const QLineEdit *e) { return e->isVisible(); });
}

using griddriving::cellCentre;
using griddriving::click;
using griddriving::doubleClick;
using griddriving::fixedCellCentre;
using griddriving::focused;

// Runs a script of user actions, separated by blanks: "type:abc" types into
// whatever has the focus, "key:Return" presses one key there ("key:Alt+Down"
// with modifiers), "click:r,c"
// clicks a cell, "dclick" double-clicks the current cell.
inline void play(FlexGrid &grid, const QString &script)
{
    static const QHash<QString, Qt::Key> keys = {
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter},    {"Escape", Qt::Key_Escape},   {"F2", Qt::Key_F2},
        {"Tab", Qt::Key_Tab},       {"Up", Qt::Key_Up},          {"Down", Qt::Key_Down},       {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right},   {"F4", Qt::Key_F4},          {"Backtab", Qt::Key_Backtab}, {"Space", Qt::Key_Space},
        {"PgUp", Qt::Key_PageUp},   {"PgDown", Qt::Key_PageDown}};
    static const QHash<QString, Qt::KeyboardModifier> modifierNames = {
        {"Ctrl", Qt::ControlModifier}, {"Shift", Qt::ShiftModifier}, {"Alt", Qt::AltModifier}};
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        const QString verb = step.section(':', 0, 0);
        const QString arg = step.section(':', 1);
        if (verb == "type") {
            for (const QChar ch : arg)
                QTest::keyClick(focused(), ch.toLatin1());
        } else if (verb == "key") {
            // "key:Ctrl+Shift+Tab": modifiers before the key.
            QStringList parts = arg.split('+');
            const QString key = parts.takeLast();
            Qt::KeyboardModifiers modifiers;
            for (const QString &name : std::as_const(parts))
                modifiers |= modifierNames.value(name);
            QVERIFY2(keys.contains(key), qPrintable(arg));
            QTest::keyClick(focused(), keys.value(key), modifiers);
        } else if (verb == "click") {
            click(grid, arg.section(',', 0, 0).toInt(), arg.section(',', 1, 1).toInt());
        } else if (verb == "dclick") {
            doubleClick(grid.viewport(), cellCentre(grid, grid.CursorRow(), grid.CursorColumn()));
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

} // namespace gridtests

Q_DECLARE_METATYPE(gridtests::Cell)
