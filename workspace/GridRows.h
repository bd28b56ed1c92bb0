#pragma once

#include "FlexGrid.h"

// True when every cell of the row after the fixed column is empty.
inline bool rowIsEmpty(const FlexGrid &grid, int row)
{
    for (int c = 1; c < grid.ColumnTotal(); ++c)
        if (!grid.CellValue(row, c).isEmpty())
            return false;
    return true;
}
