// FlexGrid's keys that reach beyond a cell: Tab leaves the grid after its
// last cell (Shift+Tab before its first), the keys that switch the enclosing
// pages pass through, and F4, Alt+Down or Space press the current cell's button.
#include "FlexGrid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include <utility>

bool FlexGrid::pageKey(const QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

bool FlexGrid::buttonKey(const QKeyEvent *event, bool editing)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)
        return true;
    if (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier)
        return true;
    // In an editor Space is text; on the cell it presses the button as on any button.
    return !editing && event->key() == Qt::Key_Space && modifiers == Qt::NoModifier;
}

bool FlexGrid::tabBackwards(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
}

bool FlexGrid::tabLeavesGrid(bool next)
{
    if (!tabKeyNavigation())
        return true;
    const QModelIndex current = currentIndex();
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!to.isValid())
        return true;
    if (!current.isValid())
        return !next; // from a fixed cell Tab enters the cells, Shift+Tab goes back out
    // The view's own Tab wraps round at the ends: a move that does not go on leaves.
    const auto place = [this](const QModelIndex &index) {
        return std::pair(index.row(), horizontalHeader()->visualIndex(index.column()));
    };
    return next ? place(to) <= place(current) : place(to) >= place(current);
}

void FlexGrid::leaveGrid(bool next)
{
    if (!hasFocus())
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    QAbstractScrollArea::focusNextPrevChild(next);
}

bool FlexGrid::focusNextPrevChild(bool next)
{
    if (!tabLeavesGrid(next))
        return QTableView::focusNextPrevChild(next); // the next cell
    leaveGrid(next);
    return true;
}

void FlexGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Reached with Tab while the cursor stands on a fixed cell, the grid shows
    // a cell of its own, where the next key acts (Qt does this only for a
    // view whose current cell was never set).
    const bool byTab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (byTab && !currentIndex().isValid()) {
        const QModelIndex first = moveCursor(MoveNext, Qt::NoModifier);
        if (first.isValid())
            setCurrentIndex(first);
    }
}

bool FlexGrid::gridKeyPressed(QKeyEvent *event)
{
    if (pageKey(event)) {
        event->ignore(); // for the pages around the grid
        return true;
    }
    if (buttonKey(event, false) && hasButton(currentIndex())) {
        pressButton(currentIndex());
        event->accept();
        return true;
    }
    return false;
}

bool FlexGrid::editorKeyBeyondCell(const QKeyEvent *event)
{
    if (buttonKey(event, true) && hasButton(m_editIndex)) {
        const QPersistentModelIndex cell = m_editIndex;
        // The button acts on the cell as the user left it: the edit ends first.
        if (finishEdit(QAbstractItemDelegate::NoHint) && cell.isValid() && cell == currentIndex())
            pressButton(cell);
        return true;
    }
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tab || !tabLeavesGrid(!tabBackwards(event)))
        return false;
    // The last cell's edit ends as any Tab's does; then the focus goes on.
    if (finishEdit(QAbstractItemDelegate::NoHint))
        leaveGrid(!tabBackwards(event));
    return true;
}
