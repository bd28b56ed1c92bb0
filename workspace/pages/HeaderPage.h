#pragma once

#include "BoundTextBox.h"
#include "RecordButtons.h"

#include <QVector>
#include <QWidget>

class QGridLayout;
class QPushButton;

// The "Invoice Header" page: the bound boxes of the current invoice header.
class HeaderPage : public QWidget {
    Q_OBJECT
public:
    explicit HeaderPage(RecordAccessObject *InvHdr, QWidget *parent = nullptr);

    QVector<BoundTextBox *> txtShip; // 0-8: name, attention, address 1, 2, city, state, zip, phone, country
    QVector<BoundTextBox *> TxtCust; // the same nine, for the customer's mail address
    BoundTextBox *txtPO;
    BoundTextBox *txtInvoiceNumber;
    BoundTextBox *txtReqBy;
    BoundTextBox *txtSalesPerson;
    BoundTextBox *txtTerms;
    BoundTextBox *txtInvDate;
    BoundTextBox *txtCustNumber;         // the customer's number, the key of Customer.dat
    QMap<int, QToolButton *> cmdButtons; // 1: copy the ship-to fields to the customer fields
    QPushButton *cmdChooseCustomer;      // fills the customer boxes from a customer the search window finds
    QPushButton *cmdSaveAsCustomer;      // stores the customer boxes as a customer
    RecordButtons *cmdBtr;

    // The 25 boxes in the order the page enables them.
    QVector<BoundTextBox *> allBoxes() const;

    // The page's widgets in the order the eye reads them, Tab's order.
    QList<QWidget *> readingOrder;
};
