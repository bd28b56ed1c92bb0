/*
 * Copies a chosen customer record into the boxes of an invoice header, and stores those boxes back
 * as a customer record. Both directions walk the one field list, so a pair added there is filled
 * and saved alike. Choosing spans two steps: one opens the search window and starts a timer, the
 * other runs on each tick and acts once the window has closed. Saving uses a record object of its
 * own, so its lookup does not move the record that the search window shares.
 */
#include "HeaderCustomer.h"

#include "BoundTextBox.h"
#include "Dialogs.h"
#include "RecordPageActions.h"
#include "Seekpane.h"
#include "Status.h"

#include <QTimer>

namespace {

const QString StartEditing = QStringLiteral(
    "Press Edit Record (Ctrl+E) or New Record (Ctrl+N) first: a customer is chosen into a header "
    "being edited.");

} // namespace

const QList<CustomerField> &customerFieldsOnHeader()
{
    // Left is the customer's field, right the header's. Names may differ, as CountryCode fills
    // BuyerCountryCode, so the two sides must not be swapped.
    static const QList<CustomerField> fields{{"CustNumber", "CustNumber"},
                                             {"CustName", "CustName"},
                                             {"CustAttn", "CustAttn"},
                                             {"CustAddr1", "CustAddr1"},
                                             {"CustAddr2", "CustAddr2"},
                                             {"CustCity", "CustCity"},
                                             {"CustState", "CustState"},
                                             {"CustZip", "CustZip"},
                                             {"CustPhone", "CustPhone"},
                                             {"CustCountry", "CustCountry"},
                                             {"CountryCode", "BuyerCountryCode"},
                                             {"VatId", "BuyerVatId"},
                                             {"Email", "BuyerEmail"},
                                             {"BuyerReference", "BuyerReference"}};
    return fields;
}

// m_saved takes its layout and path from m_customers, not from the parameter, which has been moved
// from by then. This relies on m_customers being declared before m_saved in the class.
HeaderCustomer::HeaderCustomer(std::shared_ptr<RecordAccessObject> customers, QList<BoundTextBox *> headerBoxes,
                               std::function<bool()> editing, Dialogs &dialogs, seekpane::Seekpane &search,
                               QObject *parent)
    : QObject(parent),
      m_customers(std::move(customers)),
      m_saved(m_customers->layout(), m_customers->path()),
      m_boxes(std::move(headerBoxes)),
      m_dialogs(dialogs),
      m_search(search),
      m_choiceTimer(new QTimer(this)),
      m_editing(std::move(editing))
{
    m_choiceTimer->setInterval(200);
    connect(m_choiceTimer, &QTimer::timeout, this, &HeaderCustomer::takeChoice);
}

// Each header name in customerFieldsOnHeader() needs a box in m_boxes, because callers use the
// result without testing it for null.
BoundTextBox *HeaderCustomer::boxOf(const QString &headerField) const
{
    for (BoundTextBox *box : m_boxes)
        if (box->fieldName() == headerField)
            return box;
    Q_ASSERT_X(false, "HeaderCustomer", "a customer field without its header box");
    return nullptr;
}

void HeaderCustomer::choose()
{
    if (!m_editing()) {
        emit told(StartEditing);
        return;
    }
    if (seekpane::searchWindowOpen())
        return; // one search at a time; the open one may be this one
    searchWith(m_search, m_dialogs, "Customer Search", m_customers);
    if (seekpane::searchWindowOpen())
        m_choiceTimer->start();
}

void HeaderCustomer::takeChoice()
{
    // While the window is open, a key choice or a page move leaves a customer
    // in the record: only a double-clicked row is a choice.
    if (seekpane::searchWindowOpen())
        return;
    // Stopped before the checks below, so one opening of the window gives at most one fill,
    // whichever way this method returns.
    m_choiceTimer->stop();
    const seekpane::SearchState &search = seekpane::searchState();
    if (search.SearchTarget != m_customers || search.ChosenPosition == 0 || m_customers->holdsNoRecord())
        return;         // closed without a choice
    if (!m_editing()) { // the header was saved or left while the window was open
        emit told(StartEditing);
        return;
    }
    // Disabled boxes are never met here; the text is stored by the header's next save.
    for (const CustomerField &field : customerFieldsOnHeader())
        boxOf(field.header)->setText(m_customers->FieldValue(field.customer));
    // Emitted after the boxes are filled: InvoiceHeader then forgets its proposed buyer country
    // code, so a country typed later does not replace the customer's own code.
    emit filled();
    emit told(QStringLiteral("Customer %1 chosen; Save Record keeps it on this invoice.")
                  .arg(m_customers->FieldValue("CustNumber")));
}

void HeaderCustomer::saveAsCustomer()
{
    BoundTextBox *numberBox = boxOf("CustNumber");
    const QString number = numberBox->text().trimmed();
    if (number.isEmpty()) {
        m_dialogs.message("Type the customer's number into Cust No first: a customer is saved under its number.  "
                          "Nothing was saved.",
                          "Save as Customer");
        numberBox->setFocus();
        return;
    }
    QVector<BoundTextBox *> boxes;
    for (const CustomerField &field : customerFieldsOnHeader())
        boxes.append(boxOf(field.header));
    if (!boxesHoldValidText(m_dialogs, boxes))
        return;

    RecordAccessObject &customer = m_saved;
    customer.Clear();
    customer.SetKeyNumber(0);
    customer.SetFieldValue("CustNumber", number);
    // This finds the first customer at or after the number, so success alone proves no match: with
    // only 1005 stored, a search for 100 may succeed on 1005. Hence the number is compared as
    // well.
    customer.GetGreaterOrEqual();
    const bool exists = customer.Status() == records::status::Success && customer.FieldValue("CustNumber") == number;
    const int found = customer.Status();
    if (found != records::status::Success && found != records::status::EndOfFile
        && found != records::status::KeyNotFound) { // the file could not be read: nothing is stored
        reportStatus(m_dialogs, customer, RecordOperation::GetGreaterOrEqual);
        return;
    }
    if (exists
        && m_dialogs.message(QStringLiteral("Customer %1 is already saved.  Update it with this header's customer "
                                            "boxes?")
                                 .arg(number),
                             "Save as Customer", Dialogs::Buttons::YesNo, Dialogs::Icon::Question,
                             Dialogs::Answer::No) // Enter alone changes no saved customer
            != Dialogs::Answer::Yes) {
        emit told(QStringLiteral("Customer %1 was left as it was saved.").arg(number));
        return;
    }
    // A customer that exists stays in the buffer as read, so an update keeps the stored values of
    // fields the header does not show.
    if (!exists)
        customer.Clear(); // the rest of the record, the spare bytes included, starts blank
    // The number goes in trimmed, the same text that was looked up: " 1001 " in the box is stored
    // as "1001".
    for (const CustomerField &field : customerFieldsOnHeader())
        customer.SetFieldValue(field.customer, field.customer == "CustNumber" ? number : boxOf(field.header)->text());
    const int operation = exists ? RecordOperation::Update : RecordOperation::Insert;
    customer.Execute(operation);
    if (customer.Status() != records::status::Success) {
        reportStatus(m_dialogs, customer, operation);
        return;
    }
    emit told((exists ? QStringLiteral("Customer %1 updated.") : QStringLiteral("Customer %1 saved.")).arg(number));
}
