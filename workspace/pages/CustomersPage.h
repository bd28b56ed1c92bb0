#pragma once

#include "BoundTextBox.h"
#include "RecordButtons.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

// The "Customers" page of step 2: one customer of Customer.dat in bound
// boxes, and the record buttons below them.
class CustomersPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomersPage(RecordAccessObject *Customers, QWidget *parent = nullptr);

    // The boxes in the order of Fields: the customer's number, name and address, then its tax data.
    enum Box {
        CustNumber,
        CustName,
        CustAttn,
        CustAddr1,
        CustAddr2,
        CustCity,
        CustState,
        CustZip,
        CustPhone,
        CustCountry,
        CountryCode,
        VatId,
        Email,
        BuyerReference
    };
    static const QStringList Fields;
    // What each box is called on the page and read aloud, without its Alt letter.
    static const QStringList Captions;

    QVector<BoundTextBox *> txtCust;
    RecordButtons *cmdBtrCust;

    // The page's widgets in the order the eye reads them, Tab's order.
    QList<QWidget *> readingOrder;
};
