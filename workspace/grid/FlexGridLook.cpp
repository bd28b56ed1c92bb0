// FlexGridLook: the grid's look and behaviour, read from its cells, columns and row header.
#include "FlexGridLook.h"

#include "FixedHeader.h"

QPixmap FlexGridLook::CellImage() const { return m_grid.currentCell().image; }

Qt::Alignment FlexGridLook::CellImageAlign() const { return m_grid.currentCell().imageAlign; }

QColor FlexGridLook::CellFillColor() const { return m_grid.currentCell().fill; }

QColor FlexGridLook::CellTextColor() const { return m_grid.currentCell().textColor; }

// The range is checked before the model is asked.
QString FlexGridLook::ColumnButton(int col) const
{
    return col >= 0 && col < m_grid.ColumnTotal() ? m_grid.m_model->buttonText(col) : QString();
}

// Where the grid holds no width for col, value() falls back to zero.
int FlexGridLook::ColumnWidthTwips(int col) const { return m_grid.m_widthTwips.value(col); }

// Unlike ColumnButton, this passes col on to the model as given.
GridAlign FlexGridLook::ColumnAlignment(int col) const { return m_grid.m_model->columnAlignment(col); }

GridAlign FlexGridLook::TitleAlignment(int col) const { return m_grid.m_model->titleAlignment(col); }

// The row header keeps this setting, so it is read there and not from the grid.
bool FlexGridLook::RowDragging() const { return m_grid.m_rowHeader->rowDragging(); }
