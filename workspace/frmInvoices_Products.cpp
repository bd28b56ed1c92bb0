// The "Products" page: the product list, edited in place.
#include "frmInvoices.h"

#include "Dialogs.h"
#include "GridFields.h"
#include "ProductsPage.h"

namespace {

// Keeps the product grid and the product file in step: loading fills the grid from the file, and
// an edited row is written back when the cursor leaves it or Enter ends an edit. Column 0 holds
// the record's position, by which the shared row methods find it again; a row with text but no
// position becomes a new product. The table below ties columns to record fields, both for checking
// edits and for writing.
const QList<GridField> ProductFields = {
    {ProductsPage::KeyColumn, "ProductKey", "Product Key"},
    {ProductsPage::DescriptionColumn, "ProductDescription", "Product Description"},
    {ProductsPage::UnitColumn, "ProductUOM", "UOM"},
    {ProductsPage::PriceColumn, "ProductCost", "Unit Price"},
};

} // namespace

void frmInvoices::wireProductsPage()
{
    checkGridEdits(*grdProducts, files.Products->layout(), ProductFields, m_dialogs);
    // Moving from row 3 to row 4 stores row 3; moving between cells of row 3 stores nothing yet.
    connect(grdProducts, &FlexGrid::CellLeaving, this, [this](int oldRow, int, int newRow, int, bool &) {
        if (oldRow != newRow)
            subUpdateProducts(oldRow);
    });
    // The flag is shared with the line grid, so subUpdateProducts also asks RowEdited about the
    // row itself.
    connect(grdProducts, &FlexGrid::EditStarting, this, [this](int, int, bool &) { blnRowChanged = true; });
    connect(grdProducts, &FlexGrid::EditDone, this, [this](int, int) { blnRowChanged = true; });
    connect(grdProducts, &FlexGrid::EditorKeyDown, this, [this](int row, int, int key, Qt::KeyboardModifiers) {
        // Enter stores the text it ends as well, once that text is one the product can take.
        if (key == FlexGrid::KeyEnter && grdProducts->commitEdit())
            subUpdateProducts(row);
    });
    for (auto [index, button] : productsPage->cmdProducts.asKeyValueRange())
        connect(button, &QToolButton::clicked, this, [this, index = index] { cmdProducts_Click(index); });
}

void frmInvoices::subLoadProducts()
{
    RecordAccessObject &products = *files.Products;
    products.GetFirst();
    // Leaves the heading row and one empty row, which remains as the entry row if the file has no
    // products.
    grdProducts->setRowTotal(2);
    for (int c = 0; c < grdProducts->ColumnTotal(); ++c)
        grdProducts->setCellValue(1, c, QString());
    m_productRowsAsRead.clear();
    for (int r = 1; products.Status() == 0; ++r) {
        grdProducts->setCellValue(r, ProductsPage::RecIdColumn, QString::number(products.Position()));
        // Kept before GetNext replaces the buffer; readStoredRow compares it later to notice
        // another user's change.
        m_productRowsAsRead.insert(QString::number(products.Position()), products.buffer());
        grdProducts->setCellValue(r, ProductsPage::KeyColumn, products.FieldValue("ProductKey"));
        grdProducts->setCellValue(r, ProductsPage::DescriptionColumn, products.FieldValue("ProductDescription"));
        grdProducts->setCellValue(r, ProductsPage::UnitColumn, products.FieldValue("ProductUOM"));
        // As stored: a display pattern the search window left on the field would
        // make the price text the record cannot take back.
        grdProducts->setCellValue(r, ProductsPage::PriceColumn, products.unformattedFieldValue("ProductCost"));
        products.GetNext();
        // Makes the row for the next product; after the last one it stays empty for a new entry.
        // Three products fill rows 1 to 3 and leave row 4.
        grdProducts->AppendRow();
    }
}

void frmInvoices::subUpdateProducts(int &row)
{
    // Only a row whose own cells were edited is written.
    if (!blnRowChanged || row == 0 || !grdProducts->RowEdited(row))
        return;
    RecordAccessObject &products = *files.Products;
    if (!fetchGridRecord(products, *grdProducts, row))
        return;
    // A refusal ends here, before storeGridRow, so the file stays as it was.
    if (!writeGridRow(products, *grdProducts, row, ProductFields, m_dialogs, "product"))
        return;
    storeGridRow(products, *grdProducts, row);
}

void frmInvoices::cmdProducts_Click(int index)
{
    switch (index) {
    case 0: // search mode
        grdProducts->setTypeSearchMode(2);
        grdProducts->setEditingMode(0);
        break;
    case 2: // edit mode
        grdProducts->setTypeSearchMode(0);
        grdProducts->setEditingMode(2);
        break;
    case 1:
        subLoadProducts();
        break;
    case 4: {
        // Row and column are noted before the reload rebuilds the grid, so the cursor can be
        // placed near the deleted row.
        const int row = grdProducts->CursorRow();
        const int column = grdProducts->CursorColumn();
        // Also true when another user changed the record: nothing is deleted then, and the reload
        // shows it as stored.
        if (deleteGridRow(*files.Products, *grdProducts)) {
            subLoadProducts();
            selectAfterDeletion(*grdProducts, row, column, ProductsPage::KeyColumn);
        }
        break;
    }
    default:
        break;
    }
}
