// One grid's rows over one record file: a row's stored record is found by
// the position in its fixed cell, stored, or deleted, and another user's
// change since the grid read it is shown, never overwritten or deleted unseen.
#pragma once

#include "RecordAccessObject.h"

#include <QHash>
#include <QString>

#include <functional>
#include <string>

class Dialogs;
class FlexGrid;

class GridRecords {
public:
    // `rowChanged` is the flag both grids share: a row holds edits not yet
    // stored. `reload` reads the grid again.
    GridRecords(FlexGrid &grid, RecordAccessObject &records, Dialogs &dialogs, bool &rowChanged,
                std::function<void()> reload);

    // The grid is being read again: no row is as read until it is shown.
    void forgetRows() { m_rowsAsRead.clear(); }
    // The row at `position` shows the record `bytes`.
    void rowShows(const QString &position, const std::string &bytes) { m_rowsAsRead.insert(position, bytes); }

    // A grid row's stored record read again by the position in its fixed
    // cell: as the grid read it, not readable (status in the records, nothing
    // shown), or changed or deleted by another user since (said so).
    enum class StoredRow { AsRead, ReadFailed, ChangedElsewhere };
    StoredRow readStoredRow(int row);
    // The row's stored record made current by the position in its fixed
    // cell; false when there is nothing to store, it cannot be found, or
    // another user changed it since the grid read it (the grid is then read again).
    bool fetchGridRecord(int row);
    // Inserts (no position yet) or updates the row's record and reports the
    // outcome; true when it was stored.
    bool storeGridRow(int row);
    // Whether the last fetchGridRecord or storeGridRow that failed refused
    // the row (said why), which keeps its edits for the user to correct,
    // rather than finding nothing to store or reading the grid again after
    // another user's change.
    bool rowRefused() const { return m_rowRefused; }
    // Deletes the current row's record and removes the row, unless another
    // user changed or deleted it since the grid read it (said so). True when
    // the grid is to be read again; false on the title row and when the read
    // or the delete failed (said so, the row stays).
    bool deleteGridRow();
    // After the program rewrote a stored row (`readBefore` read just before,
    // `written` stored), the row as read is what was written.
    void keepRowAsWritten(const QString &position, const std::string &readBefore, const std::string &written);

private:
    FlexGrid &m_grid;
    RecordAccessObject &m_records;
    Dialogs &m_dialogs;
    bool &m_rowChanged;
    std::function<void()> m_reload;
    bool m_rowRefused = false;
    QHash<QString, std::string> m_rowsAsRead; // each row's record as last read or stored, by position text
};
