#pragma once

#include "FlexGrid.h"

#include <QMap>
#include <QToolButton>
#include <QWidget>

// The "Invoice Line Items" page: the line grid, its drag caption and its two buttons.
class LineItemsPage : public QWidget {
    Q_OBJECT
public:
    explicit LineItemsPage(QWidget *parent = nullptr);

    // The VAT and unit code columns come last and show only while the company keeps tax data.
    enum Column {
        RowColumn,
        SearchColumn,
        KeyColumn,
        DescriptionColumn,
        UnitColumn,
        QtyColumn,
        AmountColumn,
        VatColumn,
        UnitCodeColumn
    };

    FlexGrid *grdLines;
    QMap<int, QToolButton *> cmdBtrLine; // 4 Delete Row, 0 Refresh Data

    // The page's widgets in the order the eye reads them, Tab's order.
    QList<QWidget *> readingOrder;
};
