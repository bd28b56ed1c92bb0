// The Customers page: record buttons, modes and the checks before a save.
#include "CustomerStep.h"

#include "CustomerChecks.h"
#include "CustomersPage.h"
#include "Dialogs.h"
#include "RecordPageActions.h"
#include "Status.h"

// The page gets a bare pointer to the records, while m_customers shares their ownership and so
// keeps them alive as long as this step. m_buttons must be filled before buttonsOnShow() reads it
// for the tool tips.
CustomerStep::CustomerStep(std::shared_ptr<RecordAccessObject> customers, Dialogs &dialogs, seekpane::Seekpane &search,
                           QObject *parent)
    : QObject(parent), m_customers(std::move(customers)), m_dialogs(dialogs), m_search(search)
{
    m_page = new CustomersPage(m_customers.get());
    // The keys are the RecordOperation numbers that a click also hands to cmdBtrCust_Click, so one
    // number finds both the button and its operation.
    for (auto [index, button] : m_page->cmdBtrCust->buttons().asKeyValueRange())
        m_buttons[index] = button;
    connect(m_page->cmdBtrCust, &RecordButtons::clicked, this, &CustomerStep::cmdBtrCust_Click);
    showShortcutsInToolTips(buttonsOnShow());
}

void CustomerStep::Form_Load()
{
    m_customers->GetFirst(); // status not checked: an empty file leaves the boxes blank
    subDisableForEditing();
    // Must come after subDisableForEditing, which leaves Edit disabled.
    for (QAbstractButton *button : std::as_const(m_buttons))
        button->setEnabled(true); // at start every record button, Edit included, can be pressed
}

PageButtons CustomerStep::buttonsOnShow() const { return recordPageButtons(m_buttons); }

// The mode is not stored but read from the number box, which both mode methods switch along with
// the others. isEnabledTo leaves the state of the page itself and its parents out of account, so a
// disabled window does not look like view mode.
bool CustomerStep::inEditMode() const { return m_page->txtCust[CustomersPage::CustNumber]->isEnabledTo(m_page); }

// While text is being typed only Save and Delete can be pressed, so no move to another record can
// replace it. Delete is also the way out of a new customer that is not to be stored.
void CustomerStep::subEnableForEditing()
{
    for (BoundTextBox *box : std::as_const(m_page->txtCust))
        box->setEnabled(true);
    for (QAbstractButton *button : std::as_const(m_buttons))
        button->setEnabled(false);
    m_buttons[RecordOperation::Update]->setEnabled(true);
    m_buttons[RecordOperation::Delete]->setEnabled(true);
    m_page->txtCust[CustomersPage::CustNumber]->setFocus();
}

// Leaves Edit disabled; a caller with a customer on show enables it afterwards.
void CustomerStep::subDisableForEditing()
{
    for (BoundTextBox *box : std::as_const(m_page->txtCust))
        box->setEnabled(false);
    for (QAbstractButton *button : std::as_const(m_buttons))
        button->setEnabled(true);
    m_buttons[RecordOperation::Edit]->setEnabled(false);
}

void CustomerStep::cmdBtrCust_Click(int index)
{
    RecordAccessObject &customers = *m_customers;
    switch (index) {
    case RecordOperation::Edit:
        subEnableForEditing();
        return;
    case RecordOperation::Insert:
        // Nothing is stored yet: a customer without its number could not be.
        m_shownBeforeNew = customers.Position();
        // The position has to be kept before this: showAgainTheCustomerBefore needs it if the new
        // customer is given up.
        customers.Clear();
        customers.Refresh();
        m_newCustomer = true;
        subEnableForEditing();
        return;
    case RecordOperation::Update:
        if (saveShown()) {
            subDisableForEditing();
            m_buttons[RecordOperation::Edit]->setEnabled(true);
            emit told(QStringLiteral("Customer saved."));
        }
        return;
    case RecordOperation::Delete:
        if (!confirmDeletion(m_dialogs))
            return;
        // Edit stays disabled after a deletion, since the boxes are then blank, until a move to
        // another record enables it below.
        subDisableForEditing();
        if (m_newCustomer) { // never stored: it is only taken off the page
            showAgainTheCustomerBefore();
            return;
        }
        customers.Delete();
        if (customers.Status() == records::status::Success) {
            customers.Clear();
            customers.Refresh();
            emit told(QStringLiteral("Customer deleted."));
        }
        reportStatus(m_dialogs, customers, index);
        return;
    case RecordOperation::GetGreaterOrEqual: // the key the search window chose
        searchWith(m_search, m_dialogs, "Search Customers", m_customers);
        break;
    default:
        break;
    }
    // The remaining buttons need no case of their own: the index is itself the operation to run.
    customers.Execute(index);
    m_buttons[RecordOperation::Edit]->setEnabled(true);
    reportStatus(m_dialogs, customers, index);
}

// The boxes are checked first, then the customer's fields, and only then is anything stored. A
// refusal by either check leaves the edit mode and m_newCustomer as they were, so the next Save
// starts under the same conditions.
bool CustomerStep::saveShown()
{
    RecordAccessObject &customers = *m_customers;
    if (!boxesHoldValidText(m_dialogs, m_page->txtCust))
        return false;
    const auto problem = customerProblem([this](const QString &field) { return boxOf(field)->text(); },
                                         [this](const QString &field) { return boxOf(field)->accessibleName(); });
    if (problem) {
        m_dialogs.message(problem->message + "  Nothing was saved; please correct it and save again.", "Error");
        boxOf(problem->field)->setFocus();
        return false;
    }
    // m_newCustomer is cleared only on success, so a refused first save is tried as an Insert
    // again: number 100 is taken, the user types 101, and the next Save inserts 101 instead of
    // updating a record that does not exist.
    customers.Execute(m_newCustomer ? RecordOperation::Insert : RecordOperation::Update);
    const int status = customers.Status();
    if (status == records::status::Success) {
        m_newCustomer = false;
        return true;
    }
    BoundTextBox *number = m_page->txtCust[CustomersPage::CustNumber];
    if (status == records::status::DuplicateKey) {
        m_dialogs.message(QStringLiteral("%1 \"%2\" is already another customer's.  Nothing was saved; the boxes "
                                         "keep what you typed: give this customer a %1 of its own and save again.")
                              .arg(number->accessibleName(), number->text().trimmed()),
                          "Error");
        number->setFocus();
        return false;
    }
    reportStatus(m_dialogs, customers, m_newCustomer ? RecordOperation::Insert : RecordOperation::Update);
    // The result is false here too, so the caller leaves the mode alone and it has to be changed
    // on the spot.
    if (status == records::status::Conflict) {
        // The boxes show the customer as the other user left it: the edit starts again from there.
        subDisableForEditing();
        m_buttons[RecordOperation::Edit]->setEnabled(true);
    }
    return false; // otherwise the boxes keep the text, for another Save
}

void CustomerStep::showAgainTheCustomerBefore()
{
    m_newCustomer = false;
    RecordAccessObject &customers = *m_customers;
    if (m_shownBeforeNew > 0) {
        customers.SetPosition(m_shownBeforeNew);
        customers.GetDirect();
    }
    // With position 0 nothing was read, and Status would speak of an earlier operation; the
    // position is therefore tested first. If the read failed, the page goes blank and Edit is
    // disabled.
    const bool shown = m_shownBeforeNew > 0 && customers.Status() == records::status::Success;
    if (!shown) {
        customers.Clear();
        customers.Refresh();
    }
    m_buttons[RecordOperation::Edit]->setEnabled(shown);
}

// Boxes and Fields share one order. The field must be one of Fields, since indexOf gives -1 for
// any other name.
BoundTextBox *CustomerStep::boxOf(const QString &field) const
{
    return m_page->txtCust[int(CustomersPage::Fields.indexOf(field))];
}
