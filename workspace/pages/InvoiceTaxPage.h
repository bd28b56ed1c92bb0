#pragma once

#include "BoundTextBox.h"

#include <QVector>
#include <QWidget>

class QComboBox;

// The "Tax and Payment" page of an invoice header: the due date, the date of
// supply or service period, whether it is an invoice or a credit note, and
// the buyer's tax and address codes, bound
// to the same header record as the "Invoice Header" page and saved with it.
class InvoiceTaxPage : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceTaxPage(RecordAccessObject *InvHdr, QWidget *parent = nullptr);

    BoundTextBox *txtDueDate;
    // The date of supply, or the first day of the service period that ends on txtPeriodEnd.
    BoundTextBox *txtDeliveryDate;
    BoundTextBox *txtPeriodEnd;
    BoundTextBox *txtPrecedingInvoice;
    BoundTextBox *txtBuyerReference;
    BoundTextBox *txtBuyerVatId;
    BoundTextBox *txtBuyerEmail;
    BoundTextBox *txtBuyerCountryCode;
    BoundTextBox *txtShipCountryCode;
    // The document type as the choice shows it: "Invoice" or "Credit Note".
    QComboBox *cboDocumentType;
    // The stored code behind the choice ("", "380" or "381"); never shown.
    BoundTextBox *txtDocumentType;

    // The boxes the user types into, in reading order.
    QVector<BoundTextBox *> allBoxes() const;
    // Every control the header's modes enable and disable.
    QList<QWidget *> editables() const;

    // The page's widgets in the order the eye reads them, Tab's order.
    QList<QWidget *> readingOrder;
};
