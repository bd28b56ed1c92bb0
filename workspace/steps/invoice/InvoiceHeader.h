#pragma once

#include "InvoiceCopy.h"
#include "InvoiceLayout.h"
#include "IssuedInvoices.h"
#include "StoredHeaders.h"

#include <QMap>
#include <QObject>
#include <QVector>

#include <memory>

class Dialogs;
class BoundTextBox;
class HeaderCustomer;
class HeaderPage;
class InvoiceTaxPage;
class InvoiceLines;
class QAbstractButton;
namespace seekpane {
class Seekpane;
}

// The "Invoice Header" page: its record buttons, modes and the copy button,
// and the header's "Tax and Payment" page, which follows the same buttons and
// modes. Every header operation ends with the line grid following the header shown.
class InvoiceHeader : public QObject {
    Q_OBJECT
public:
    // `customers` is Customer.dat, which the header's customer is chosen from
    // and saved into. New proposes the next number read through a reader of
    // its own over InvHdr's file; Edit, Delete and a new number ask first when
    // `issued` holds the stored invoice's issue.
    InvoiceHeader(std::shared_ptr<RecordAccessObject> InvHdr, RecordAccessObject &InvLin, StoredHeaders &storedHeaders,
                  InvoiceLines &lines, std::shared_ptr<RecordAccessObject> customers, books::IssuedInvoices &issued,
                  Dialogs &dialogs, seekpane::Seekpane &search, QObject *parent);

    HeaderPage *page() const { return headerPage; }
    InvoiceTaxPage *taxPage() const { return m_taxPage; }
    // Choose Customer and Save as Customer.
    HeaderCustomer &customer() const { return *m_customer; }
    // The tax and payment boxes as shown (a value not given shows as empty).
    documents::InvoiceTaxData taxOnScreen() const;
    // The record buttons by operation code.
    const QMap<int, QAbstractButton *> &cmdBtr() const { return m_cmdBtr; }
    // Every record button can be pressed, Edit included (at start).
    void enableEveryButton();

    void cmdBtr_Click(int index);
    void cmdButtons_Click(int index);
    void subEnableForEditing();
    void subDisableForEditing();
    // True while the boxes are open for editing.
    bool inEditMode() const;
    // Copy Invoice and Credit Note for This Invoice: a stored, numbered header
    // on show, not being edited.
    bool canMakeFromShown();
    // Asks for the new invoice's number and makes the copy or credit note of
    // the invoice on show, header and lines, then shows it; on failure the
    // invoice on show stays, and a message says why.
    void makeFromShown(books::CopyKind kind);

signals:
    // A short word of what was done ("Invoice header saved."), for the status line.
    void told(const QString &message);
    // Save was refused because of what `box` holds; the box has the focus once its page shows.
    void refusedBox(QWidget *box);

private:
    // Deletes the stored header and, only once it is gone, its lines; true
    // when the header is gone.
    bool deleteHeaderAndLines();
    // False (with a message) when Save would change the number of a header that has lines.
    bool renameKeepsLines();
    // False when Save would give an issued invoice a new number and the user answered No.
    bool renumberingAllowed();
    // False when the stored invoice was issued and the user answered No;
    // asked once per edit session.
    bool storedInvoiceMayChange();
    // False (with a message naming the box) when a tax or payment box holds
    // a value that cannot be stored.
    bool taxBoxesHoldGoodValues();
    // Every bound box of both pages.
    QVector<BoundTextBox *> everyBox() const;
    // The country typed into the box of `countryField` proposes the code box's
    // value, unless the user typed a code there.
    void proposeCountryCode(BoundTextBox *country, BoundTextBox *code);

    std::shared_ptr<RecordAccessObject> m_header;
    RecordAccessObject &m_lines;
    StoredHeaders &m_storedHeaders;
    InvoiceLines &m_invoiceLines;
    books::IssuedInvoices &m_issued;
    RecordAccessObject m_numberReader; // reads the numbers for New, leaving the header shown put
    QString m_changeAllowedFor;        // the issued invoice the user agreed to change this edit session
    Dialogs &m_dialogs;
    seekpane::Seekpane &m_search;
    HeaderPage *headerPage;
    InvoiceTaxPage *m_taxPage;
    HeaderCustomer *m_customer;
    QMap<BoundTextBox *, QString> m_proposedCodes; // code box -> the code last proposed into it
    QMap<int, QAbstractButton *> m_cmdBtr;         // record buttons by operation code
};
