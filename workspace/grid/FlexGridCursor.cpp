// FlexGrid's current cell: where it is, program moves, moves out of a fixed cell, its frame.
#include "FlexGrid.h"

#include <algorithm>

int FlexGrid::CursorRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : std::clamp(m_row, 0, RowTotal() - 1);
}

int FlexGrid::CursorColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : std::clamp(m_col, 0, ColumnTotal() - 1);
}

void FlexGrid::setCursorRow(int row) { placeCursor(row, CursorColumn()); }

void FlexGrid::setCursorColumn(int col) { placeCursor(CursorRow(), col); }

void FlexGrid::placeCursor(int row, int col)
{
    ActorScope program(*this, Actor::Program);
    m_row = std::clamp(row, 0, RowTotal() - 1);
    m_col = std::clamp(col, 0, ColumnTotal() - 1);
    // A fixed cell has no place in the view: the view then has no current cell.
    const QModelIndex target = m_row > 0 && m_col > 0 ? indexOf(m_row, m_col) : QModelIndex();
    if (target != currentIndex())
        setCurrentIndex(target);
}

void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        m_row = current.row() + 1;
        m_col = current.column() + 1;
    }
    viewport()->update(); // the current cell's frame
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (currentIndex().isValid())
        return QTableView::moveCursor(action, modifiers);
    // From a fixed cell the first move enters the movable cells next to it.
    const int row = std::max(CursorRow(), 1);
    int col = std::max(CursorColumn(), 1);
    if (ColumnHidden(col))
        col = firstVisibleColumn();
    return row < RowTotal() && col > 0 ? indexOf(row, col) : QModelIndex();
}

FlexGrid::Frame FlexGrid::cellFrame(const QModelIndex &index) const
{
    if (index != currentIndex())
        return Frame::None;
    const bool focused = hasFocus() || state() == EditingState;
    return focused ? Frame::Focused : Frame::Unfocused;
}
