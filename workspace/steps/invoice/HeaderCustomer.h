// The customer on the invoice header: choosing a saved customer (Customer.dat)
// into the header's customer boxes, and saving those boxes as a customer. The
// header keeps its own copy of the address: a customer changed later changes
// no invoice.
#pragma once

#include "RecordAccessObject.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class BoundTextBox;
class Dialogs;
class QTimer;
namespace seekpane {
class Seekpane;
}

// A field of Customer.dat and the header's field that holds its copy.
struct CustomerField {
    QString customer, header;
};
// The customer number, the nine address fields and the four buyer tax fields,
// each customer field beside the header field it fills.
const QList<CustomerField> &customerFieldsOnHeader();

class HeaderCustomer : public QObject {
    Q_OBJECT
public:
    // `headerBoxes` are the bound boxes of both header pages; those of the
    // fields in customerFieldsOnHeader() are filled and read. `editing` tells
    // whether the header is open for editing.
    HeaderCustomer(std::shared_ptr<RecordAccessObject> customers, QList<BoundTextBox *> headerBoxes,
                   std::function<bool()> editing, Dialogs &dialogs, seekpane::Seekpane &search, QObject *parent);

    // Opens the search window over the customers while the header is being
    // edited; a customer double-clicked there fills the boxes once the window
    // has closed, if the header is still being edited then.
    void choose();
    // Stores the boxes as the customer of the number in Cust No: a new one, or,
    // when the user agrees, over the customer saved under that number.
    void saveAsCustomer();
    // For tests: polls the customer record while a choice is pending.
    QTimer *choiceTimer() const { return m_choiceTimer; }

signals:
    // A short word for the status line.
    void told(const QString &message);
    // The boxes were filled from the customer chosen.
    void filled();

private:
    void takeChoice();
    BoundTextBox *boxOf(const QString &headerField) const;

    std::shared_ptr<RecordAccessObject> m_customers; // the search window's, shared with the window
    RecordAccessObject m_saved;                      // reads and writes for Save as Customer alone
    QList<BoundTextBox *> m_boxes;
    Dialogs &m_dialogs;
    seekpane::Seekpane &m_search;
    QTimer *m_choiceTimer;
    std::function<bool()> m_editing;
};
