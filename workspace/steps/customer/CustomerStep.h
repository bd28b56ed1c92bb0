#pragma once

#include "PageCommands.h"
#include "RecordAccessObject.h"

#include <QMap>
#include <QObject>

#include <memory>

class BoundTextBox;
class CustomersPage;
class Dialogs;
class QAbstractButton;
namespace seekpane {
class Seekpane;
}

// The customers of Customer.dat on their page in step 2: its record buttons,
// its modes and the checks before a customer is stored. A new customer is
// stored by its first Save, once it has a number of its own.
class CustomerStep : public QObject {
    Q_OBJECT
public:
    CustomerStep(std::shared_ptr<RecordAccessObject> customers, Dialogs &dialogs, seekpane::Seekpane &search,
                 QObject *parent = nullptr);

    // The page, for the window to put among step 2's tabs.
    CustomersPage *page() const { return m_page; }
    // Shows the first customer, in view mode, every record button enabled.
    void Form_Load();
    void cmdBtrCust_Click(int index);
    // The buttons of the page, for the Record menu and its keys.
    PageButtons buttonsOnShow() const;
    // True while the boxes can be typed into (after New or Edit, until saved).
    bool inEditMode() const;
    void subEnableForEditing();
    void subDisableForEditing();

    const QMap<int, QAbstractButton *> &cmdBtrCust() const { return m_buttons; }
    RecordAccessObject &Customers() const { return *m_customers; }

signals:
    // A short word of what was done ("Customer saved."), for the status line.
    void told(const QString &message);

private:
    // Stores the customer the boxes show, as a new one after New; false,
    // after telling why, when nothing was stored.
    bool saveShown();
    // After New, the customer shown before comes back, or none.
    void showAgainTheCustomerBefore();
    BoundTextBox *boxOf(const QString &field) const;

    std::shared_ptr<RecordAccessObject> m_customers;
    Dialogs &m_dialogs;
    seekpane::Seekpane &m_search;
    CustomersPage *m_page;
    QMap<int, QAbstractButton *> m_buttons;
    bool m_newCustomer = false; // the boxes hold a customer not yet stored
    qint32 m_shownBeforeNew = 0;
};
