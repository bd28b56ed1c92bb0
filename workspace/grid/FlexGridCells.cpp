// FlexGrid's rows and cells: row total, cell texts, the user's edits, the current cell's look.
#include "FlexGrid.h"

// ---- rows

int FlexGrid::RowTotal() const { return m_model->gridRows(); }

void FlexGrid::setRowTotal(int rows)
{
    ActorScope program(*this, Actor::Program);
    m_model->setGridRows(rows);
    // The cursor is placed again because its old row may have been dropped from the bottom.
    placeCursor(CursorRow(), CursorColumn());
}

void FlexGrid::AppendRow() { setRowTotal(RowTotal() + 1); }

void FlexGrid::RemoveRow(int row)
{
    ActorScope program(*this, Actor::Program);
    m_model->removeGridRow(row);
    placeCursor(CursorRow(), CursorColumn());
}

// ---- cell texts and the user's edits

QString FlexGrid::CellValue(int row, int col) const
{
    // A position outside the grid reads as empty text, the same as an empty cell.
    return m_model->contains(row, col) ? m_model->cell(row, col).text : QString();
}

void FlexGrid::setCellValue(int row, int col, const QString &text)
{
    if (!m_model->contains(row, col))
        return;
    // Changing a copy of the whole cell and writing it back keeps its picture and colours.
    GridCell cell = m_model->cell(row, col);
    cell.text = text;
    cell.edited = false;
    m_model->setCell(row, col, cell);
    // A title's text sets the least width of its column and is part of the grid's accessible name,
    // so both are worked out again.
    if (row == 0) {
        applyColumnWidth(col);
        nameByTitles();
    }
}

bool FlexGrid::CellEdited(int row, int col) const
{
    return m_model->contains(row, col) && m_model->cell(row, col).edited;
}

void FlexGrid::setCellEdited(int row, int col, bool edited)
{
    if (!m_model->contains(row, col))
        return;
    GridCell cell = m_model->cell(row, col);
    cell.edited = edited;
    m_model->setCell(row, col, cell);
}

bool FlexGrid::RowEdited(int row) const
{
    // Counts the fixed column and hidden columns too. A row outside the grid gives false, since
    // CellEdited does so for each of its cells.
    for (int col = 0; col < ColumnTotal(); ++col)
        if (CellEdited(row, col))
            return true;
    return false;
}

void FlexGrid::clearRowEdited(int row)
{
    for (int col = 0; col < ColumnTotal(); ++col)
        setCellEdited(row, col, false);
}

// ---- the look of the current cell

GridCell FlexGrid::currentCell() const { return m_model->cell(CursorRow(), CursorColumn()); }

// Unlike the calls that take a row and column, this checks no range and relies on the cursor being
// on an existing cell.
void FlexGrid::setCurrentCell(const GridCell &cell) { m_model->setCell(CursorRow(), CursorColumn(), cell); }

void FlexGrid::setCellImage(const QPixmap &image)
{
    GridCell cell = currentCell();
    cell.image = image;
    setCurrentCell(cell);
    // The picture adds to the room a title needs, so the column may have to grow.
    if (CursorRow() == 0)
        applyColumnWidth(CursorColumn());
}

void FlexGrid::setCellImageAlign(Qt::Alignment align)
{
    GridCell cell = currentCell();
    cell.imageAlign = align;
    setCurrentCell(cell);
}

void FlexGrid::setCellFillColor(const QColor &color)
{
    GridCell cell = currentCell();
    cell.fill = color;
    setCurrentCell(cell);
}

void FlexGrid::setCellTextColor(const QColor &color)
{
    GridCell cell = currentCell();
    cell.textColor = color;
    setCurrentCell(cell);
}
