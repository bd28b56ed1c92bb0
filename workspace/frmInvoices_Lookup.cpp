// The product look-up of the line grid: the search window over the products,
// and a timer that finds the product the user chose there.
#include "frmInvoices.h"

#include "Dialogs.h"
#include "LineItemsPage.h"
#include "ProductKeyLookup.h"
#include "Seekpane.h"

#include <QTimer>

namespace {

// The line grid's cells a product fills, with their values.
QList<QPair<int, QString>> productCells(const ProductLine &product)
{
    return {{LineItemsPage::DescriptionColumn, product.description},
            {LineItemsPage::UnitColumn, product.unit},
            {LineItemsPage::AmountColumn, product.price}};
}

} // namespace

void frmInvoices::grdLines_CellButtonPressed(int, int)
{
    if (!Seekpane1->Caption().isEmpty())
        return; // a search is being set up
    Seekpane1->SetCaption("Product Search");
    Seekpane1->SetAutoSearch(true);
    Seekpane1->SetAutoSearch_Milliseconds(1000);
    Seekpane1->SetWidthPercent(80);
    Seekpane1->SetHeightPercent(80);
    try {
        Seekpane1->Search(files.Products);
    } catch (const std::exception &error) {
        m_dialogs.message("Error " + QString::fromStdString(error.what()), "Error");
        Seekpane1->SetCaption(QString());
        return;
    }
    Seekpane1->SetCaption(QString());
    timProductLookup->start();
}

void frmInvoices::timProductLookup_Timer()
{
    // While the window is open, a key choice or a page move may leave a
    // product in the record: only a double-clicked row is a choice.
    if (seekpane::searchWindowOpen())
        return;
    timProductLookup->stop();
    const seekpane::SearchState &search = seekpane::searchState();
    RecordAccessObject &products = *files.Products;
    if (search.SearchTarget != files.Products || search.ChosenPosition == 0
        || products.FieldValue("ProductKey").isEmpty())
        return; // the window closed without a choice: the look-up ends
    int r = grdLines->CursorRow();
    if (r == 0)
        return;
    auto cells = productCells(productLineOf(products));
    cells.prepend({LineItemsPage::KeyColumn, products.FieldValue("ProductKey")});
    for (const auto &[column, value] : cells) {
        grdLines->setCellValue(r, column, value);
        grdLines->setCellEdited(r, column, true); // filled for the user: stored as typed cells are
    }
    blnRowChanged = true;
    subUpdateInvoiceLines(r);
}

void frmInvoices::fillLineFromKey(int row)
{
    const auto product = m_productKeys.find(grdLines->CellValue(row, LineItemsPage::KeyColumn));
    if (!product)
        return; // an unknown key stays as typed, without a word
    for (const auto &[column, value] : productCells(*product)) {
        if (!grdLines->CellValue(row, column).isEmpty())
            continue; // what the user typed is never overwritten
        grdLines->setCellValue(row, column, value);
        grdLines->setCellEdited(row, column, true); // filled for the user: stored as typed cells are
    }
}
