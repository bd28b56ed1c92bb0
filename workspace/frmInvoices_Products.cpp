// The "Products" page: the product list, edited in place.
#include "frmInvoices.h"

#include "Dialogs.h"
#include "GridRows.h"
#include "ProductsPage.h"
#include "StatusText.h"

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
    const QString position = grdProducts->CellValue(row, ProductsPage::RecIdColumn);
    if (position.isEmpty() && rowIsEmpty(*grdProducts, row))
        return; // the empty entry row: nothing to store, whatever the shared flag says
    if (!position.isEmpty()) {
        products.SetPosition(position);
        products.GetDirect();
        if (products.Status() > 0) {
            m_dialogs.message("Error getting data", "Error");
            return;
        }
    }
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
    if (position.isEmpty()) {
        products.Insert();
        if (products.Status() == 0) {
            grdProducts->setCellValue(row, ProductsPage::RecIdColumn, QString::number(products.Position()));
            grdProducts->AppendRow();
        }
    } else {
        products.Update();
    }
    const int status = products.Status();
    if (status == 0)
        blnRowChanged = false;
    else if (status == 5)
        m_dialogs.message("Duplicate product key entry attempted.  Please edit your existing entry", "Error");
    else if (status > 0)
        m_dialogs.message("Error on insert.  Error number " + statusText(status), "Error");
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
        const int r = grdProducts->CursorRow();
        if (r == 0)
            return;
        RecordAccessObject &products = *files.Products;
        products.SetPosition(grdProducts->CellValue(r, ProductsPage::RecIdColumn));
        products.GetDirect();
        if (products.Status() > 0) {
            m_dialogs.message("Error getting data. Error " + statusText(products.Status()), "Error");
        } else {
            products.Delete();
            if (products.Status() > 0)
                m_dialogs.message("Error deleting data.  Error " + statusText(products.Status()), "Error");
        }
        grdProducts->RemoveRow(r);
        subLoadProducts();
        break;
    }
    default:
        break;
    }
}
