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

    enum Column { RecIdColumn, KeyColumn, DescriptionColumn, UnitColumn, PriceColumn };

    FlexGrid *grdProducts;
    // 0 search mode, 2 edit mode, 4 Delete Row, 1 Reload Data
    QMap<int, QToolButton *> cmdProducts;

    // The page's widgets in the order the eye reads them, Tab's order.
    QList<QWidget *> readingOrder;
};
