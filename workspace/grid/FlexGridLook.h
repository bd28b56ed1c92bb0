// Reads back what the program set on a FlexGrid: the look of its current cell,
// its columns' buttons, widths and alignments, and its behaviour settings. The
// program itself only sets these, so the grid keeps them out of its own
// operations; this is for whoever checks what the grid shows. It reads the
// grid's state as it is now and changes nothing.
#pragma once

#include "FlexGrid.h"

class FlexGridLook {
public:
    // After this pause typed characters start a new search text.
    static constexpr int TypeSearchPauseMs = FlexGrid::TypeSearchPauseMs;

    explicit FlexGridLook(const FlexGrid &grid) : m_grid(grid) {}

    // The look of the grid's current cell.
    QPixmap CellImage() const;
    Qt::Alignment CellImageAlign() const;
    QColor CellFillColor() const;
    QColor CellTextColor() const;

    // Columns; an empty button text for a column without buttons or out of range.
    QString ColumnButton(int col) const;
    int ColumnWidthTwips(int col) const;
    GridAlign ColumnAlignment(int col) const;
    GridAlign TitleAlignment(int col) const;

    // Behaviour, as FlexGrid's setters describe it: EditingMode and
    // TypeSearchMode are 0 or 2.
    bool RowDragging() const;
    int EditingMode() const { return m_grid.m_editingMode; }
    int TypeSearchMode() const { return m_grid.m_typeSearchMode; }

private:
    const FlexGrid &m_grid;
};
