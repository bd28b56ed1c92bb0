#pragma once

#include "FlexGrid.h"

#include <QMap>
#include <QToolButton>
#include <QWidget>

// The "Products" page: the product grid and its four buttons.
class ProductsPage : public QWidget {
    Q_OBJECT
public:
    explicit ProductsPage(QWidget *parent = nullptr);

    // The VAT and unit code columns come last and show only while the company keeps tax data.
    enum Column { RecIdColumn, KeyColumn, DescriptionColumn, UnitColumn, PriceColumn, VatColumn, UnitCodeColumn };

    FlexGrid *grdProducts;
    // 0 search mode, 2 edit mode, 4 Delete Row, 1 Reload Data
    QMap<int, QToolButton *> cmdProducts;

    // The page's widgets in the order the eye reads them, Tab's order.
    QList<QWidget *> readingOrder;
};
