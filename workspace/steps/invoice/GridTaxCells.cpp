/*
 * Shows, checks, tidies and stores the VAT and unit code cells of a grid. A VAT cell joins two
 * stored values, category and rate, in one text: vatCellOf builds it from the record and
 * writeVatCell splits it back into the buffer. readTypedVat decides what counts as a valid VAT
 * cell for the edit check, the tidying and the write alike, so a rule changed there changes all
 * three. Column 0 holds a stored row's position, and the grid's edited marks decide whether its
 * VAT cell is written.
 */
#include "GridTaxCells.h"

#include "Dialogs.h"
#include "PageLook.h"
#include "StoredTaxValues.h"
#include "TaxCodes.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

namespace {

// The cell as typed, read; none when it is no VAT at all or a rate a line cannot carry.
std::optional<tax::VatCell> readTypedVat(const QString &text)
{
    auto cell = tax::readVatCell(text);
    if (!cell)
        return std::nullopt;
    // Both bounds are valid: 0 and 100 pass, -1 and 101 do not. A cell without a rate skips this
    // test and the next, so "AE" alone can pass while "AE 19" cannot.
    if (cell->rate && (*cell->rate < 0 || *cell->rate > 100))
        return std::nullopt;
    // Every category but the standard rate is at 0 %.
    if (cell->category && tax::categoryIsZeroRated(*cell->category) && cell->rate && *cell->rate != 0)
        return std::nullopt;
    return cell;
}

// The grid is as wide as its page made it while the tax columns are hidden,
// and grows to show them whole; its page makes room for it. `property`
// keeps a widget's width as its page made it.
int designWidth(QWidget &widget, const char *property, int now)
{
    // Only the first call records `now`; later calls return that first width, so it has to run
    // before the widget is resized here.
    if (!widget.property(property).isValid())
        widget.setProperty(property, now);
    return widget.property(property).toInt();
}

void fitWidthToColumns(FlexGrid &grid, bool taxShown)
{
    const int design = designWidth(grid, "designWidth", grid.width());
    // Frame plus scroll bar: a hidden bar's width is added so that its later appearance does not
    // cover the last column. With a grid 600 wide, a viewport of 596 and a bar of 16, this is 4 +
    // 16 = 20, and columns 700 long make the grid 720.
    const int around = grid.width() - grid.viewport()->width()
        + (grid.verticalScrollBar()->isVisible() ? 0 : grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    grid.resize(taxShown ? std::max(design, grid.horizontalHeader()->length() + around) : design, grid.height());
    if (QWidget *page = grid.parentWidget()) {
        // Measured from the page's first minimum, not its current one, so the page can become
        // narrower again once the tax columns are hidden.
        const int pageDesign = designWidth(*page, "designMinimumWidth", page->minimumWidth());
        page->setMinimumWidth(std::max(pageDesign, roomOfChildren(page).width() + grid.x()));
    }
}

QString refusal(int row, const QString &title, const QString &text, const QString &what)
{
    // The texts go in with one arg call, so a "%1" typed by the user is not taken for a place
    // marker.
    return QStringLiteral("Row %1, column \"%2\": \"%3\" is not %4.  Nothing was stored; please correct it, or "
                          "press Esc to keep what the cell held.")
        .arg(row)
        .arg(title, text, what);
}

} // namespace

QString vatCellOf(const RecordAccessObject &records, const char *rateField)
{
    const QString category = tax::givenText("VatCategory", records.FieldValue("VatCategory"));
    // Without a category the cell stays blank even if the rate field holds a number.
    if (category.isEmpty())
        return QString();
    return tax::vatCellText(category, tax::givenRate(records.unformattedFieldValue(rateField)));
}

QString unitCodeCellOf(const RecordAccessObject &records)
{
    return tax::givenText("UnitCode", records.FieldValue("UnitCode"));
}

void showTaxColumns(FlexGrid &grid, const TaxColumns &columns, tax::VatScheme scheme)
{
    // The two columns follow different tests: a scheme that is neither None nor Charges shows unit
    // codes without VAT. Both are set before the width is fitted, because the header's length
    // leaves hidden columns out.
    grid.setColumnHidden(columns.vat, scheme != tax::VatScheme::Charges);
    grid.setColumnHidden(columns.unitCode, scheme == tax::VatScheme::None);
    fitWidthToColumns(grid, scheme != tax::VatScheme::None);
}

void checkTaxCells(FlexGrid &grid, const TaxColumns &columns, Dialogs &dialogs)
{
    QList<FlexGrid::Choice> choices;
    // These are offered as choices only; the check below asks isUnitCode, not this list.
    for (const tax::UnitCode &unit : tax::commonUnitCodes())
        choices.append({unit.code, unit.name});
    grid.setColumnChoices(columns.unitCode, choices);
    QObject::connect(&grid, &FlexGrid::ValidateEdit, &grid,
                     [&grid, columns, &dialogs](int row, int col, const QString &text, bool &cancel) {
                         const QString title = grid.CellValue(0, col);
                         if (col == columns.vat && !readTypedVat(text)) {
                             cancel = true;
                             dialogs.message(refusal(row, title, text,
                                                     "a VAT rate or category (a rate such as 19, or a rate and a "
                                                     "category such as 0 Z or AE)"),
                                             "Error");
                         } else if (col == columns.unitCode && !text.trimmed().isEmpty()
                                    && !tax::isUnitCode(text.trimmed().toUpper())) {
                             cancel = true;
                             dialogs.message(refusal(row, title, text,
                                                     "a unit code (such as C62 for pieces or HUR "
                                                     "for hours)"),
                                             "Error");
                         }
                     });
}

void tidyTaxCell(FlexGrid &grid, int row, int col, const TaxColumns &columns)
{
    const auto put = [&grid, row](int column, const QString &text) {
        // Text already in its tidy form returns here, so tidying alone does not mark a cell as
        // edited.
        if (grid.CellValue(row, column) == text)
            return;
        grid.setCellValue(row, column, text);
        grid.setCellEdited(row, column, true); // written for the user: stored as typed cells are
    };
    const QString text = grid.CellValue(row, col);
    if (col == columns.vat) {
        // Text that cannot be read as VAT is left as it stands.
        if (const auto cell = readTypedVat(text))
            put(col, tax::vatCellText(cell->category, cell->rate));
    } else if (col == columns.unitCode) {
        // The edit check trims and upper-cases only for its test, so " hur " passes there and
        // becomes "HUR" here.
        put(col, text.trimmed().toUpper());
    } else if (col == columns.unit && !grid.ColumnHidden(columns.unitCode)
               && grid.CellValue(row, columns.unitCode).isEmpty()) {
        // Reached only while the code cell is visible and blank, so a code already entered is not
        // replaced; a unit without a known code leaves it blank.
        if (const auto code = tax::unitCodeForUnit(text.trimmed()))
            put(columns.unitCode, *code);
    }
}

void writeVatCell(RecordAccessObject &records, const FlexGrid &grid, int row, const TaxColumns &columns)
{
    const bool stored = !grid.CellValue(row, 0).isEmpty();
    if (stored && !grid.CellEdited(row, columns.vat))
        return;
    // Unreadable text is written like a blank cell: no category and rate 0.
    const auto cell = readTypedVat(grid.CellValue(row, columns.vat)).value_or(tax::VatCell{});
    // Category and rate are written together, so clearing a cell that held "0 Z" also removes the
    // Z.
    records.SetFieldValue("VatCategory", cell.category.value_or(QString()));
    // No rate (a blank cell, or "S" alone) is 0, which takes the company's default rate.
    records.SetFieldValue(columns.rateField, QString::number(cell.rate.value_or(0)));
}
