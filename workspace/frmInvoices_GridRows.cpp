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

frmInvoices::StoredRow frmInvoices::readStoredRow(RecordAccessObject &records, const FlexGrid &grid, int row)
{
    const QString position = grid.CellValue(row, 0);
    records.SetPosition(position);
    records.GetDirect();
    const RowsAsRead &asRead = rowsAsRead(grid);
    const auto read = asRead.constFind(position);
    if (records.Status() == records::status::InvalidPosition && read != asRead.cend()) {
        m_dialogs.message(QString::fromUtf8(records::deletedByAnotherUser()), "Changed by another user");
        return StoredRow::ChangedElsewhere;
    }
    if (records.Status() > 0)
        return StoredRow::ReadFailed;
    if (read != asRead.cend() && *read != records.buffer()) {
        m_dialogs.message(QString::fromUtf8(records::changedByAnotherUser()), "Changed by another user");
        return StoredRow::ChangedElsewhere;
    }
    return StoredRow::AsRead;
}

bool frmInvoices::fetchGridRecord(RecordAccessObject &records, FlexGrid &grid, int row)
{
    if (grid.CellValue(row, 0).isEmpty())
        return !rowIsEmpty(grid, row); // the empty entry row: nothing to store, whatever the shared flag says
    switch (readStoredRow(records, grid, row)) {
    case StoredRow::AsRead:
        return true;
    case StoredRow::ReadFailed:
        m_dialogs.message("Error getting data", "Error");
        return false;
    case StoredRow::ChangedElsewhere:
        reloadGrid(grid);
        return false;
    }
    return false;
}

void frmInvoices::keepRowAsWritten(const FlexGrid &grid, const QString &position, const std::string &readBefore,
                                   const std::string &written)
{
    RowsAsRead &asRead = rowsAsRead(grid);
    // A change another user made before this write is not on screen: kept
    // as it was, the row's next save still finds it and shows it.
    if (const auto read = asRead.find(position); read != asRead.end() && *read == readBefore)
        *read = written;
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
    // Compared with the row as this grid read it, not as it is now: another
    // user's change since is shown, never deleted unseen.
    switch (readStoredRow(records, grid, r)) {
    case StoredRow::AsRead:
        break;
    case StoredRow::ReadFailed:
        m_dialogs.message("Error getting data. Error " + statusText(records.Status()), "Error");
        return false; // the row stays on screen, as stored
    case StoredRow::ChangedElsewhere:
        return true;
    }
    records.Delete();
    const int status = records.Status();
    if (status == records::status::Conflict) {
        m_dialogs.message(records.openError(), "Changed by another user");
        return true;
    }
    if (status > 0) {
        m_dialogs.message("Error deleting data.  Error " + statusText(status), "Error");
        return false;
    }
    rowsAsRead(grid).remove(grid.CellValue(r, 0));
    grid.RemoveRow(r);
    return true;
}
