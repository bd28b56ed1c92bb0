/*
 * Fills a grid from the product records and writes edited rows back through the same shared
 * record. Edits raise a changed flag owned by the caller. Leaving the row, pressing Enter or
 * choosing a command other than reload then leads to subUpdateProducts, which fetches the row's
 * record, copies the cells into it and stores it. GridRecords ties grid rows to records, so it
 * must be told of each row as the list is loaded.
 */
#include "ProductList.h"

#include "Dialogs.h"
#include "GridFields.h"
#include "GridTaxCells.h"
#include "InvoiceAmounts.h"
#include "ProductsPage.h"
#include "Status.h"

namespace {

// Used both to check edits and to write a row, so a column added here gets both. VAT is absent
// because writeVatCell stores it separately.
const QList<GridField> ProductFields = {
    {ProductsPage::KeyColumn, "ProductKey", "Product Key"},
    {ProductsPage::DescriptionColumn, "ProductDescription", "Product Description"},
    {ProductsPage::UnitColumn, "ProductUOM", "UOM"},
    {ProductsPage::PriceColumn, "ProductCost", "Unit Price", {documents::PriceDecimals, "Unit price"}},
    {ProductsPage::UnitCodeColumn, "UnitCode", "Unit Code"},
};

const TaxColumns ProductTaxColumns{ProductsPage::UnitColumn, ProductsPage::VatColumn, ProductsPage::UnitCodeColumn,
                                   "VatRate"};

} // namespace

// Members are initialised in the order the header declares them: m_rows comes last because it
// needs the record and the grid, and it is handed the reload to call.
ProductList::ProductList(std::shared_ptr<RecordAccessObject> Products, Dialogs &dialogs, bool &rowChanged,
                         QObject *parent)
    : QObject(parent),
      m_products(std::move(Products)),
      m_dialogs(dialogs),
      blnRowChanged(rowChanged),
      productsPage(new ProductsPage),
      grdProducts(productsPage->grdProducts),
      m_rows(*grdProducts, *m_products, dialogs, rowChanged, [this] { subLoadProducts(); })
{
    // Prices show as the line grid's do (at least two decimals, up to four); the cell keeps the stored value.
    grdProducts->setColumnDisplay(ProductsPage::PriceColumn, [](const QString &text) {
        // Text that is not a number is shown unchanged, so an empty price stays empty instead of
        // turning into zero.
        bool number = false;
        const double price = text.trimmed().toDouble(&number);
        return number ? documents::printedPrice(price) : text;
    });
    checkGridEdits(*grdProducts, m_products->layout(), ProductFields, m_dialogs);
    checkTaxCells(*grdProducts, ProductTaxColumns, m_dialogs);
    // Moving between cells of one row stores nothing; the row is written as a whole once the
    // cursor goes to another row.
    connect(grdProducts, &FlexGrid::CellLeaving, this, [this](int oldRow, int, int newRow, int, bool &) {
        if (oldRow != newRow)
            subUpdateProducts(oldRow);
    });
    connect(grdProducts, &FlexGrid::EditStarting, this, [this](int, int, bool &) { blnRowChanged = true; });
    connect(grdProducts, &FlexGrid::EditDone, this, [this](int row, int col) {
        tidyTaxCell(*grdProducts, row, col, ProductTaxColumns);
        blnRowChanged = true;
    });
    connect(grdProducts, &FlexGrid::EditorKeyDown, this, [this](int row, int, int key, Qt::KeyboardModifiers) {
        // Enter stores the text it ends as well, once that text is one the product can take.
        if (key == FlexGrid::KeyEnter && grdProducts->commitEdit())
            subUpdateProducts(row);
    });
    for (auto [index, button] : productsPage->cmdProducts.asKeyValueRange())
        connect(button, &QToolButton::clicked, this, [this, index = index] { cmdProducts_Click(index); });
}

void ProductList::subLoadProducts()
{
    RecordAccessObject &products = *m_products;
    products.GetFirst();
    // Row 0 is left alone and row 1 is blanked, as it may still hold cells from the previous load.
    // Each product then fills the last row and appends another: two products fill rows 1 and 2 and
    // leave row 3 empty.
    grdProducts->setRowTotal(2);
    for (int c = 0; c < grdProducts->ColumnTotal(); ++c)
        grdProducts->setCellValue(1, c, QString());
    m_rows.forgetRows();
    for (int r = 1; products.Status() == records::status::Success; ++r) {
        // The position goes into the cell and to m_rows together with the record's buffer, before
        // GetNext replaces that buffer's contents.
        grdProducts->setCellValue(r, ProductsPage::RecIdColumn, QString::number(products.Position()));
        m_rows.rowShows(QString::number(products.Position()), products.buffer());
        grdProducts->setCellValue(r, ProductsPage::KeyColumn, products.FieldValue("ProductKey"));
        grdProducts->setCellValue(r, ProductsPage::DescriptionColumn, products.FieldValue("ProductDescription"));
        grdProducts->setCellValue(r, ProductsPage::UnitColumn, products.FieldValue("ProductUOM"));
        // As stored: a display pattern the search window left on the field would
        // make the price text the record cannot take back.
        grdProducts->setCellValue(r, ProductsPage::PriceColumn, products.unformattedFieldValue("ProductCost"));
        grdProducts->setCellValue(r, ProductsPage::VatColumn, vatCellOf(products, "VatRate"));
        grdProducts->setCellValue(r, ProductsPage::UnitCodeColumn, unitCodeCellOf(products));
        products.GetNext();
        grdProducts->AppendRow();
    }
}

bool ProductList::subUpdateProducts(int &row)
{
    // Only a row whose own cells were edited is written.
    if (!blnRowChanged || row == 0 || !grdProducts->RowEdited(row))
        return true;
    // The order matters: the fetch comes before the cells are copied, since it would otherwise
    // overwrite them. When fetching or storing fails, rowRefused() decides the result, so true can
    // also mean that nothing was saved; only the full path emits the message.
    RecordAccessObject &products = *m_products;
    if (!m_rows.fetchGridRecord(row))
        return !m_rows.rowRefused();
    if (!writeGridRow(products, *grdProducts, row, ProductFields, m_dialogs, "product"))
        return false;
    writeVatCell(products, *grdProducts, row, ProductTaxColumns);
    if (!m_rows.storeGridRow(row))
        return !m_rows.rowRefused();
    emit told(QStringLiteral("Product saved."));
    return true;
}

bool ProductList::finishEditing()
{
    // The open editor has to close first, so that its text is in the cell when the row is stored.
    if (!grdProducts->leaveEdit())
        return false;
    int row = grdProducts->CursorRow();
    return subUpdateProducts(row);
}

void ProductList::showTaxColumns(tax::VatScheme scheme) { ::showTaxColumns(*grdProducts, ProductTaxColumns, scheme); }

void ProductList::cmdProducts_Click(int index)
{
    // Search mode, edit mode and a deletion act on the grid as stored: an open
    // edit is stored first. Reading the grid again (1) gives it up.
    if (index != 1 && !finishEditing())
        return;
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
        // The cursor is read before the deletion and reload, which rebuild the rows, so that the
        // selection can return near the same place.
        const int row = grdProducts->CursorRow();
        const int column = grdProducts->CursorColumn();
        if (m_rows.deleteGridRow()) {
            subLoadProducts();
            selectAfterDeletion(*grdProducts, row, column, ProductsPage::KeyColumn);
        }
        break;
    }
    default:
        break;
    }
}
