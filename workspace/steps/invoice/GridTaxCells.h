// The VAT and unit code cells of the line and product grids: what a stored
// record shows in them, what a typed text may be, and what it stores. The
// VAT cell holds one text for two fields (the rate and the category); the
// unit code is offered from the common codes, and a typed unit proposes one.
#pragma once

#include "FlexGrid.h"
#include "RecordAccessObject.h"
#include "VatCategory.h"

class Dialogs;

struct TaxColumns {
    int unit;              // the unit text column, whose typed unit proposes a code
    int vat;               // the VAT cell: "19", "0 Z", "AE"
    int unitCode;          // the unit code cell: "C62"
    const char *rateField; // "ItemTax" for lines, "VatRate" for products
};

// The VAT cell of the stored record: empty when no valid category is stored
// (the company's scheme then applies), whatever bytes the rate holds.
QString vatCellOf(const RecordAccessObject &records, const char *rateField);
// The unit code cell of the stored record: empty when no valid code is stored.
QString unitCodeCellOf(const RecordAccessObject &records);

// Shows both columns while the company charges VAT, only the unit code while
// it is exempt, neither when it keeps no tax data (the grid as it always was).
void showTaxColumns(FlexGrid &grid, const TaxColumns &columns, tax::VatScheme scheme);

// The unit code editor offers the common codes; a VAT or unit code text that
// is neither is refused with one message naming the row and column, keeping
// the editor open for the correction.
void checkTaxCells(FlexGrid &grid, const TaxColumns &columns, Dialogs &dialogs);

// After an edit of `col`: a VAT cell is written the way it reads ("19 %" ->
// "19"), a unit code in capitals, and a unit proposes its code into an empty
// unit code cell on show. Cells changed are marked edited, to be stored.
void tidyTaxCell(FlexGrid &grid, int row, int col, const TaxColumns &columns);

// Writes the VAT cell into the category and rate fields, for a row not
// stored yet or whose VAT cell was edited; other rows keep their stored bytes.
void writeVatCell(RecordAccessObject &records, const FlexGrid &grid, int row, const TaxColumns &columns);
