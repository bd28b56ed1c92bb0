// The search engine: lists the file's keys, builds one input box per field
// of the chosen key, lays out the grid, positions the file from the typed key
// values and fills the grid one page at a time, every value fetched from the
// caller's record-access object field by field.
#pragma once

#include <QString>

namespace seekpane {

class frmSearch;

namespace engine {

// A page never holds more records than RowPositions has room for.
constexpr int MaxPageRecords = 40;

// Status codes the engine acts on.
constexpr int StatusEndOfFile = 9;

void subLoadKeyList(frmSearch &form);
void subBuildKeyFields(frmSearch &form);
void subSizeGrid(frmSearch &form);
// Searches by the boxes (unless paging) and fills one page; returns true when
// the page ran to the end of the key's order.
bool subSearch(frmSearch &form, const QString &fieldList);
// Both fills make the header row, then one row per record from the one the
// file stands on; with `onRecord` false (nothing was found) the page stays empty.
bool subFillAllFields(frmSearch &form, bool onRecord);
bool subFillFieldList(frmSearch &form, const QString &fieldList, bool onRecord);

// Cuts a comma-separated title list into Titles 1 and up.
void cutTitles(const QString &titleList);
// "Error " followed by the status with a blank in place of its sign.
QString statusMessage(int status);

} // namespace engine
} // namespace seekpane
