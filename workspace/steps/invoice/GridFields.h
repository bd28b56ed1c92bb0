// Which record field each column of the line and product grids shows, and
// the rules that follow from it: an editor takes only what its field holds,
// a finished edit must be a value the field can take, and a row stores only
// the cells the user changed.
#pragma once

#include "FlexGrid.h"
#include "RecordAccessObject.h"

#include <QList>

class Dialogs;

// The places a number column takes, and what its refusal calls the value
// ("Unit price takes at most 4 decimals"); no limit when `places` is negative.
struct DecimalLimit {
    int places = -1;
    const char *what = nullptr;
};

struct GridField {
    int column;
    const char *field;
    const char *title; // the column's title, as messages name it
    DecimalLimit decimals{};
};

// Limits the editors of string columns to their field's width in stored bytes
// and refuses a finished edit whose text a number column's field cannot take,
// or that has more decimals than the column's limit, with one message,
// keeping the editor open for the correction (Esc gives back the old text).
void checkGridEdits(FlexGrid &grid, const records::RecordLayout &layout, const QList<GridField> &fields,
                    Dialogs &dialogs);

// Writes a row's cells into the record buffer: every cell for a row not
// stored yet, only the edited cells for a stored one, so that what the user
// did not touch keeps its stored value. False, with a message naming what
// was kept, when a cell holds text its field cannot take.
bool writeGridRow(RecordAccessObject &records, const FlexGrid &grid, int row, const QList<GridField> &fields,
                  Dialogs &dialogs, const QString &what);

// After a row was deleted and the grid reloaded: the row that took its place
// (or the entry row) becomes current and shows, so that the next Delete Row
// acts on what the user sees.
void selectAfterDeletion(FlexGrid &grid, int row, int column, int firstColumn);
