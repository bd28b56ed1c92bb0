// The "Products" page: the product list, edited in place.
#include "frmInvoices.h"

#include "Dialogs.h"
#include "ProductsPage.h"

void frmInvoices::wireProductsPage()
{
    connect(grdProducts, &FlexGrid::CellLeaving, this, [this](int oldRow, int, int newRow, int, bool &) {
        if (oldRow != newRow)
            subUpdateProducts(oldRow);
    });
    connect(grdProducts, &FlexGrid::EditStarting, this, [this](int, int, bool &) { blnRowChanged = true; });
    connect(grdProducts, &FlexGrid::EditDone, this, [this](int, int) { blnRowChanged = true; });
    connect(grdProducts, &FlexGrid::EditorKeyDown, this, [this](int row, int, int key, Qt::KeyboardModifiers) {
        if (key == FlexGrid::KeyEnter) {
            grdProducts->commitEdit(); // Enter stores the text it ends as well
            subUpdateProducts(row);
        }
    });
    for (auto [index, button] : productsPage->cmdProducts.asKeyValueRange())
        connect(button, &QToolButton::clicked, this, [this, index = index] { cmdProducts_Click(index); });
}

void frmInvoices::subLoadProducts()
{
    RecordAccessObject &products = *files.Products;
    products.GetFirst();
    grdProducts->setRowTotal(2);
    for (int c = 0; c < grdProducts->ColumnTotal(); ++c)
        grdProducts->setCellValue(1, c, QString());
    for (int r = 1; products.Status() == 0; ++r) {
        grdProducts->setCellValue(r, ProductsPage::RecIdColumn, QString::number(products.Position()));
        grdProducts->setCellValue(r, ProductsPage::KeyColumn, products.FieldValue("ProductKey"));
        grdProducts->setCellValue(r, ProductsPage::DescriptionColumn, products.FieldValue("ProductDescription"));
        grdProducts->setCellValue(r, ProductsPage::UnitColumn, products.FieldValue("ProductUOM"));
        // As stored: a display pattern the search window left on the field would
        // make the price text the record cannot take back.
        grdProducts->setCellValue(r, ProductsPage::PriceColumn, products.unformattedFieldValue("ProductCost"));
        products.GetNext();
        grdProducts->AppendRow();
    }
}

void frmInvoices::subUpdateProducts(int &row)
{
    if (!blnRowChanged || row == 0)
        return;
    RecordAccessObject &products = *files.Products;
    if (!fetchGridRecord(products, *grdProducts, row))
        return;
    products.SetFieldValue("ProductKey", grdProducts->CellValue(row, ProductsPage::KeyColumn));
    products.SetFieldValue("ProductDescription", grdProducts->CellValue(row, ProductsPage::DescriptionColumn));
    products.SetFieldValue("ProductUOM", grdProducts->CellValue(row, ProductsPage::UnitColumn));
    const QString price = grdProducts->CellValue(row, ProductsPage::PriceColumn);
    try {
        products.SetFieldValue("ProductCost", price);
    } catch (const RecordAccessError &) {
        m_dialogs.message(QStringLiteral("Row %1, column \"Unit Price\": \"%2\" is not a number.  The product was not "
                                         "saved; please correct it.")
                              .arg(row)
                              .arg(price),
                          "Error");
        return;
    }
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
    case 4:
        if (deleteGridRow(*files.Products, *grdProducts))
            subLoadProducts();
        break;
    default:
        break;
    }
}
