#pragma once

#include "BoundChoiceBox.h"
#include "BoundTextBox.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;

// The "Tax and Payment" page: the current company's VAT scheme, codes and
// identifiers, the account its customers pay into, and how its invoices are
// printed (its further settings, bound to CompExt.dat).
class TaxPaymentPage : public QWidget {
    Q_OBJECT
public:
    TaxPaymentPage(RecordAccessObject *Company, RecordAccessObject *CompExt, QWidget *parent = nullptr);

    // The boxes' fields, in the order of txtTax, and the caption each box
    // goes by (its label without the colon, and its name for a screen reader).
    static const QStringList Fields;
    static const QStringList Captions;
    enum Box { CountryCode, CurrencyCode, DefaultVatRate, VatId, TaxNumber, ExemptionReason, Iban, Bic, SellerEmail };

    BoundChoiceBox *cboVatScheme;   // "", "S" or "E"
    QVector<BoundTextBox *> txtTax; // by Box
    // The company's further settings, bound to its CompExt record.
    BoundTextBox *txtLegalName;
    BoundChoiceBox *cboInvoiceLanguage; // "" (English), "de", "fr" or "nl"
    BoundChoiceBox *cboPaperSize;       // "Letter" or "A4"; a blank field shows as Letter
    BoundTextBox *txtExemptionText;     // printed in place of the exemption reason when given
    QPushButton *cmdSave;               // saves the company like its Save button
    // Says that the codes greyed in empty boxes are stored with the company;
    // shown while a box proposes one.
    QLabel *lblProposals;

    // The page's widgets in the order the eye reads them, Tab's order.
    QList<QWidget *> readingOrder;
};
