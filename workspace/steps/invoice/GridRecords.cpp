#include "GridRecords.h"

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

GridRecords::GridRecords(FlexGrid &grid, RecordAccessObject &records, Dialogs &dialogs, bool &rowChanged,
                         std::function<void()> reload)
    : m_grid(grid), m_records(records), m_dialogs(dialogs), m_rowChanged(rowChanged), m_reload(std::move(reload))
{}

GridRecords::StoredRow GridRecords::readStoredRow(int row)
{
    const QString position = m_grid.CellValue(row, 0);
    m_records.SetPosition(position);
    m_records.GetDirect();
    const auto read = m_rowsAsRead.constFind(position);
    if (m_records.Status() == records::status::InvalidPosition && read != m_rowsAsRead.cend()) {
        m_dialogs.message(QString::fromUtf8(records::deletedByAnotherUser()), "Changed by another user");
        return StoredRow::ChangedElsewhere;
    }
    if (m_records.Status() != records::status::Success)
        return StoredRow::ReadFailed;
    if (read != m_rowsAsRead.cend() && *read != m_records.buffer()) {
        m_dialogs.message(QString::fromUtf8(records::changedByAnotherUser()), "Changed by another user");
        return StoredRow::ChangedElsewhere;
    }
    return StoredRow::AsRead;
}

bool GridRecords::fetchGridRecord(int row)
{
    m_rowRefused = false;
    if (m_grid.CellValue(row, 0).isEmpty())
        return !rowIsEmpty(m_grid, row); // the empty entry row: nothing to store, whatever the shared flag says
    switch (readStoredRow(row)) {
    case StoredRow::AsRead:
        return true;
    case StoredRow::ReadFailed:
        m_dialogs.message("Error getting data", "Error");
        m_rowRefused = true;
        return false;
    case StoredRow::ChangedElsewhere:
        m_reload();
        return false;
    }
    return false;
}

void GridRecords::keepRowAsWritten(const QString &position, const std::string &readBefore, const std::string &written)
{
    // A change another user made before this write is not on screen: kept
    // as it was, the row's next save still finds it and shows it.
    if (const auto read = m_rowsAsRead.find(position); read != m_rowsAsRead.end() && *read == readBefore)
        *read = written;
}

bool GridRecords::storeGridRow(int row)
{
    m_rowRefused = false;
    if (m_grid.CellValue(row, 0).isEmpty()) {
        m_records.Insert();
        if (m_records.Status() == records::status::Success) {
            m_grid.setCellValue(row, 0, QString::number(m_records.Position()));
            m_grid.AppendRow();
        }
    } else {
        m_records.Update();
    }
    const int status = m_records.Status();
    if (status == records::status::Success) {
        m_rowChanged = false;
        m_grid.clearRowEdited(row); // stored: the row holds nothing unwritten
        m_rowsAsRead.insert(m_grid.CellValue(row, 0), m_records.buffer());
        return true;
    }
    m_rowRefused = status != records::status::Conflict;
    if (status == records::status::Conflict) {
        m_dialogs.message(m_records.openError(), "Changed by another user");
        m_reload();
    } else if (status == records::status::DuplicateKey)
        m_dialogs.message("Duplicate product key entry attempted.  Please edit your existing entry", "Error");
    else if (status != records::status::Success)
        m_dialogs.message("Error on insert.  Error number " + statusText(status), "Error");
    return false;
}

bool GridRecords::deleteGridRow()
{
    const int r = m_grid.CursorRow();
    if (r == 0)
        return false;
    // Compared with the row as this grid read it, not as it is now: another
    // user's change since is shown, never deleted unseen.
    switch (readStoredRow(r)) {
    case StoredRow::AsRead:
        break;
    case StoredRow::ReadFailed:
        m_dialogs.message("Error getting data. Error " + statusText(m_records.Status()), "Error");
        return false; // the row stays on screen, as stored
    case StoredRow::ChangedElsewhere:
        return true;
    }
    m_records.Delete();
    const int status = m_records.Status();
    if (status == records::status::Conflict) {
        m_dialogs.message(m_records.openError(), "Changed by another user");
        return true;
    }
    if (status != records::status::Success) {
        m_dialogs.message("Error deleting data.  Error " + statusText(status), "Error");
        return false;
    }
    m_rowsAsRead.remove(m_grid.CellValue(r, 0));
    m_grid.RemoveRow(r);
    return true;
}
