/*
 * Carries edited text from a grid into a record buffer, with a list of GridField entries saying
 * which column belongs to which field. Text is tested twice: checkGridEdits tries it on a scratch
 * record as an edit ends, and writeGridRow sets the real fields when the row is written. The
 * latter fills only the buffer, so for a stored row the caller has to make its record current
 * first.
 */
#include "GridFields.h"

#include "Dialogs.h"
#include "FieldCodec.h"
#include "NumberReading.h"

#include <algorithm>

namespace {

const records::FieldDef &fieldOf(const records::RecordLayout &layout, const char *name)
{
    // The index is used as it comes, so `name` has to be a field of this layout.
    return layout.fields[size_t(layout.fieldIndex(name))];
}

QString notANumber(int row, const char *title, const QString &text)
{
    // Ends in two spaces because both callers append a sentence saying what was kept.
    return QStringLiteral("Row %1, column \"%2\": \"%3\" is not a number.  ").arg(row).arg(title, text);
}

QString tooManyDecimals(int row, const GridField &f, const QString &text)
{
    return QStringLiteral("Row %1, column \"%2\": \"%3\" has too many decimals.  %4 takes at most %5 decimals.  ")
        .arg(row)
        .arg(f.title, text, f.decimals.what)
        .arg(f.decimals.places);
}

} // namespace

void checkGridEdits(FlexGrid &grid, const records::RecordLayout &layout, const QList<GridField> &fields,
                    Dialogs &dialogs)
{
    for (const GridField &f : fields) {
        const records::FieldDef &field = fieldOf(layout, f.field);
        if (field.type == records::FieldType::String)
            grid.setColumnTextFits(
                f.column, [field](const QString &text) { return records::textFitsField(field, text.toStdString()); });
    }
    // The layout and fields are copied into the handler, but `dialogs` is held by reference and
    // must outlive the grid's edits. A second call for the same grid would add a second handler.
    QObject::connect(&grid, &FlexGrid::ValidateEdit, &grid,
                     [layout, fields, &dialogs](int row, int col, const QString &text, bool &cancel) {
                         const auto f = std::find_if(fields.begin(), fields.end(),
                                                     [col](const GridField &g) { return g.column == col; });
                         if (f == fields.end())
                             return;
                         const records::FieldDef &field = fieldOf(layout, f->field);
                         if (field.type == records::FieldType::String)
                             return; // the editor already holds no more than fits
                         // The trial write goes to a blank record of full length, so the real
                         // buffer is untouched whatever the outcome.
                         std::string scratch(size_t(layout.recordLength), ' ');
                         QString problem;
                         if (records::writeField(field, scratch.data(), text.toStdString()))
                             problem = notANumber(row, f->title, text);
                         else if (f->decimals.places >= 0 && documents::decimalPlaces(text) > f->decimals.places)
                             problem = tooManyDecimals(row, *f, text);
                         else
                             return;
                         cancel = true;
                         dialogs.message(problem
                                             + "Nothing was stored; please correct it, or press Esc to keep "
                                               "what the cell held.",
                                         "Error");
                     });
}

bool writeGridRow(RecordAccessObject &records, const FlexGrid &grid, int row, const QList<GridField> &fields,
                  Dialogs &dialogs, const QString &what)
{
    const bool stored = !grid.CellValue(row, 0).isEmpty();
    for (const GridField &f : fields) {
        // Untouched cells of a stored row are skipped; a row without a position in column 0 has
        // every listed cell written.
        if (stored && !grid.CellEdited(row, f.column))
            continue;
        const QString text = grid.CellValue(row, f.column);
        try {
            records.SetFieldValue(f.field, text);
        } catch (const RecordAccessError &) {
            // Fields set before this one stay changed in the buffer, so a caller must not store
            // the record after false.
            dialogs.message(notANumber(row, f.title, text)
                                + (stored
                                       ? QStringLiteral("The stored %1 keeps its previous values; please correct it.")
                                       : QStringLiteral("The %1 was not stored; please correct it."))
                                      .arg(what),
                            "Error");
            return false;
        }
    }
    return true;
}

void selectAfterDeletion(FlexGrid &grid, int row, int column, int firstColumn)
{
    const int col = column >= 1 && !grid.ColumnHidden(column) ? column : firstColumn;
    // With 4 rows left (0 to 3), deleting row 4 selects row 3. The inner max keeps the upper bound
    // at 1 or more, since std::clamp needs its bounds in order.
    grid.setCursorRow(std::clamp(row, 1, std::max(grid.RowTotal() - 1, 1)));
    grid.setCursorColumn(col);
    grid.scrollTo(grid.currentIndex());
}
