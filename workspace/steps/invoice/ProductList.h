#pragma once

#include "GridRecords.h"
#include "VatCategory.h"

#include <QObject>

#include <memory>

class Dialogs;
class FlexGrid;
class ProductsPage;

// The "Products" page: the product list, edited in place.
class ProductList : public QObject {
    Q_OBJECT
public:
    ProductList(std::shared_ptr<RecordAccessObject> Products, Dialogs &dialogs, bool &blnRowChanged, QObject *parent);

    ProductsPage *page() const { return productsPage; }
    FlexGrid *grid() const { return grdProducts; }
    RecordAccessObject &Products() const { return *m_products; }

    void subLoadProducts();
    // Stores the row if it holds edits; false when the row refused them
    // (said why) and keeps them for the user to correct.
    bool subUpdateProducts(int &row);
    // Finishes an edit left open and stores its row, as leaving the row
    // does; false when either was refused (said why) and the grid is to stay on show.
    bool finishEditing();
    void cmdProducts_Click(int index);
    // The VAT and unit code columns as the company's scheme wants them.
    void showTaxColumns(tax::VatScheme scheme);

signals:
    // A short word of what was done ("Product saved."), for the status line.
    void told(const QString &message);

private:
    std::shared_ptr<RecordAccessObject> m_products;
    Dialogs &m_dialogs;
    bool &blnRowChanged;
    ProductsPage *productsPage;
    FlexGrid *grdProducts;
    GridRecords m_rows;
};
