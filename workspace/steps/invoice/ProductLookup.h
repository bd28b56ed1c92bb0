// The product look-up of the line grid: the search window over the products,
// and a timer that finds the product the user chose there.
#pragma once

#include "RecordAccessObject.h"

#include <QObject>

#include <memory>

class Dialogs;
class QTimer;
namespace seekpane {
class Seekpane;
}

class ProductLookup : public QObject {
    Q_OBJECT
public:
    ProductLookup(std::shared_ptr<RecordAccessObject> products, seekpane::Seekpane &search, Dialogs &dialogs,
                  QObject *parent);

    // Opens the search window over the products (the grid's "..." button).
    void grdLines_CellButtonPressed(int row, int column);
    void timProductLookup_Timer();

    // For tests: polls the product record while a look-up is pending.
    QTimer *timProductLookup() const { return m_timProductLookup; }

signals:
    // The product the user chose is current in `products`.
    void productChosen(const RecordAccessObject &products);

private:
    std::shared_ptr<RecordAccessObject> m_products;
    seekpane::Seekpane &m_search;
    Dialogs &m_dialogs;
    QTimer *m_timProductLookup;
};
