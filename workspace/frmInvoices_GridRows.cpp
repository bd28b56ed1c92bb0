// What the line and product grids share: a row's stored record is found by
// the position in its fixed cell, stored, or deleted.
#include "frmInvoices.h"

#include "Dialogs.h"
#include "FlexGrid.h"
#include "Status.h"
#include "StatusText.h"
#include "StoreMessages.h"

namespace {

// True when every cell of the row after the fixed column is empty.
bool rowIsEmpty(const FlexGrid &grid, int row)
{
    for (int c = 1; c < grid.ColumnTotal(); ++c)
        if (!grid.CellValue(row, c).isEmpty())
            return false;
    return true;
}

} // namespace

frmInvoices::RowsAsRead &frmInvoices::rowsAsRead(const FlexGrid &grid)
{
    return &grid == grdLines ? m_lineRowsAsRead : m_productRowsAsRead;
}

void frmInvoices::reloadGrid(const FlexGrid &grid)
{
    if (&grid == grdLines)
        subLoadInvoiceLineItems();
    else
        subLoadProducts();
}

bool frmInvoices::fetchGridRecord(RecordAccessObject &records, FlexGrid &grid, int row)
{
    const QString position = grid.CellValue(row, 0);
    if (position.isEmpty())
        return !rowIsEmpty(grid, row); // the empty entry row: nothing to store, whatever the shared flag says
    records.SetPosition(position);
    records.GetDirect();
    if (records.Status() > 0) {
        m_dialogs.message("Error getting data", "Error");
        return false;
    }
    const RowsAsRead &asRead = rowsAsRead(grid);
    if (const auto read = asRead.constFind(position); read != asRead.cend() && *read != records.buffer()) {
        m_dialogs.message(QString::fromUtf8(records::changedByAnotherUser()), "Changed by another user");
        reloadGrid(grid);
        return false;
    }
    return true;
}

void frmInvoices::storeGridRow(RecordAccessObject &records, FlexGrid &grid, int row)
{
    if (grid.CellValue(row, 0).isEmpty()) {
        records.Insert();
        if (records.Status() == 0) {
            grid.setCellValue(row, 0, QString::number(records.Position()));
            grid.AppendRow();
        }
    } else {
        records.Update();
    }
    const int status = records.Status();
    if (status == 0) {
        blnRowChanged = false;
        grid.clearRowEdited(row); // stored: the row holds nothing unwritten
        rowsAsRead(grid).insert(grid.CellValue(row, 0), records.buffer());
    } else if (status == records::status::Conflict) {
        m_dialogs.message(records.openError(), "Changed by another user");
        reloadGrid(grid);
    } else if (status == 5)
        m_dialogs.message("Duplicate product key entry attempted.  Please edit your existing entry", "Error");
    else if (status > 0)
        m_dialogs.message("Error on insert.  Error number " + statusText(status), "Error");
}

bool frmInvoices::deleteGridRow(RecordAccessObject &records, FlexGrid &grid)
{
    const int r = grid.CursorRow();
    if (r == 0)
        return false;
    records.SetPosition(grid.CellValue(r, 0));
    records.GetDirect();
    if (records.Status() > 0) {
        m_dialogs.message("Error getting data. Error " + statusText(records.Status()), "Error");
    } else {
        records.Delete();
        if (records.Status() > 0)
            m_dialogs.message("Error deleting data.  Error " + statusText(records.Status()), "Error");
    }
    grid.RemoveRow(r);
    return true;
}
