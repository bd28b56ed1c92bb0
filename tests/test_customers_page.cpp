// The Customers page of step 2 through the real window over real record
// files, in a data folder and on a private PostgreSQL server: its record
// buttons, the checks before a save, the search window and the Record menu.
#include "BothStorages.h"
#include "CompanyPage.h"
#include "CompanyStep.h"
#include "CustomerStep.h"
#include "CustomersPage.h"
#include "RecordMenu.h"
#include "SeekpaneTestSupport.h"
#include "StatusNote.h"
#include "WorkspaceFixture.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

// Works the Customers page with clicks, keys and text set in its boxes, then checks the outcome in
// three places: the boxes on the page, the messages recorded by m_dialogs, and the customers read
// back through a record object of the test's own. A test writes its records first and then calls
// showThePage(); where a row names a storage, that storage is chosen before the records are
// written, so that they land in it. The _data() functions supply one row per case and storage, and
// the function of the same name runs once for each row. Private helpers reach the buttons and
// boxes by index, so the tests can name them with RecordOperation and CustomersPage::Box.
class CustomersPageTest : public QObject, private WorkspaceFixture, private BothStorages {
    Q_OBJECT
private slots:
    // Qt Test runs init() before each row of each test and cleanup() after it, so no row sees the
    // records or the window of another.
    void init() { startAfresh(); }
    void cleanup()
    {
        // Search windows go before the main window. A check that fails in the middle of a search
        // leaves the test function at once, and its search window would otherwise still be open
        // here.
        support::closeSearchWindows();
        m_window.reset();
    }
    void customerButtons_data();
    void customerButtons();
    void buttonStatesFollowTheMode();
    void savesAreChecked_data();
    void savesAreChecked();
    void takenNumberLosesNothing_data();
    void takenNumberLosesNothing();
    void declinedDeleteChangesNothing();
    void searchMakesTheChosenCustomerCurrent();
    void recordMenuActsOnThePage();
    void pasteCutIsToldOnTheStatusLine();
    void folderWithoutCustomerFileOpensAsBefore();

private:
    CustomerStep &step() { return window().customers(); }
    // The pointer belongs to the page; it must not be kept beyond the window, which cleanup()
    // destroys.
    BoundTextBox *box(CustomersPage::Box which) { return step().page()->txtCust[which]; }
    // Goes through click(), which does nothing on a disabled button, so a test that presses a
    // button also depends on that button being enabled at that moment.
    void press(int operation) { step().cmdBtrCust()[operation]->click(); }
    void showThePage()
    {
        // The page is the last one inside the second tab, so both levels have to be switched.
        // Taking count() - 1 keeps this right if pages are added before it, but not if one is
        // added after it.
        window().tab1()->setCurrentIndex(1);
        window().invoice().pages()->setCurrentIndex(window().invoice().pages()->count() - 1);
    }
    // Gives each customer the name "Name " plus its number, which the tests rely on when they
    // compare: "A1" is stored as "A1:Name A1". The other fields are not set.
    void addCustomers(const QStringList &numbers)
    {
        auto customers = object("Customer.dat");
        for (const QString &number : numbers) {
            customers->Clear();
            customers->SetFieldValue("CustNumber", number);
            customers->SetFieldValue("CustName", "Name " + number);
            customers->Insert();
            // A failed comparison returns from this helper only. The test is marked as failed, yet
            // its body runs on with the customers added so far.
            QCOMPARE(customers->Status(), 0);
        }
    }
    // The stored customers in number order, as "number:name".
    QStringList storedCustomers()
    {
        auto customers = object("Customer.dat");
        QStringList found;
        // Stops at the first status other than 0, be it the end of the file or an error. An empty
        // file fails at GetFirst() already and gives an empty list.
        for (customers->GetFirst(); customers->Status() == 0; customers->GetNext())
            found << customers->FieldValue("CustNumber") + ":" + customers->FieldValue("CustName");
        return found;
    }
};

// Each row, on both storages: customers in the file, buttons pressed before,
// the button, the customer shown after, the mode and the message told.
void CustomersPageTest::customerButtons_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("stored");
    const QStringList three{"A1", "B2", "C3"};
    const QStringList storedThree{"A1:Name A1", "B2:Name B2", "C3:Name C3"};
    const QString notPositioned = "Record was not positioned for Delete.  Please reselect a record to delete";
    for (const bool onServer : {false, true}) {
        // Starts a row and fills its first column, so the lines below begin with the second one.
        // The same name serves both storages: "next" becomes "folder, next" and "server, next".
        const auto row = [onServer](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", onServer ? "server" : "folder", name) << onServer;
        };
        // The page opens on the first customer, so a single Next shows B2.
        row("next") << three << QList<int>{} << int(RecordOperation::GetNext) << "B2" << false << "" << storedThree;
        // At either end the page stays on the customer it shows, and both directions tell the same
        // "End of File".
        row("next at the last") << three << QList<int>{RecordOperation::GetLast} << int(RecordOperation::GetNext)
                                << "C3" << false << "End of File" << storedThree;
        row("previous at the first") << three << QList<int>{} << int(RecordOperation::GetPrevious) << "A1" << false
                                     << "End of File" << storedThree;
        row("last then first") << three << QList<int>{RecordOperation::GetLast} << int(RecordOperation::GetFirst)
                               << "A1" << false << "" << storedThree;
        row("next on an empty file") << QStringList{} << QList<int>{} << int(RecordOperation::GetNext) << "" << false
                                     << "End of File" << QStringList{};
        row("edit") << three << QList<int>{} << int(RecordOperation::Edit) << "A1" << true << "" << storedThree;
        // New stores nothing until the customer has its number and is saved.
        row("new") << three << QList<int>{} << int(RecordOperation::Insert) << "" << true << "" << storedThree;
        // The customer after the deleted one does not move up: Next shows B2, Delete removes it,
        // and the boxes are left empty.
        row("delete") << three << QList<int>{RecordOperation::GetNext} << int(RecordOperation::Delete) << "" << false
                      << "" << QStringList{"A1:Name A1", "C3:Name C3"};
        // The first Delete takes A1 and leaves no current record, so the second one is asked about
        // and then refused, with B2 and C3 still stored.
        row("delete twice") << three << QList<int>{RecordOperation::Delete} << int(RecordOperation::Delete) << ""
                            << false << notPositioned << QStringList{"B2:Name B2", "C3:Name C3"};
        row("delete on an empty file") << QStringList{} << QList<int>{} << int(RecordOperation::Delete) << "" << false
                                       << notPositioned << QStringList{};
        // Delete on a customer never saved only drops what was begun: the page returns to C3,
        // shown before New, and all three records stay.
        row("delete a new one not saved") << three << QList<int>{RecordOperation::GetLast, RecordOperation::Insert}
                                          << int(RecordOperation::Delete) << "C3" << false << "" << storedThree;
        row("save after edit") << three << QList<int>{RecordOperation::Edit} << int(RecordOperation::Update) << "A1"
                               << false << "" << storedThree;
        // A refused save stays in edit mode, so the user can correct the number without starting
        // again.
        row("save a new one left empty") << three << QList<int>{RecordOperation::Insert} << int(RecordOperation::Update)
                                         << "" << true
                                         << "Cust No is empty: every customer needs a number of its own, which "
                                            "invoices name it by.  Nothing was saved; please correct it and save again."
                                         << storedThree;
    }
}

void CustomersPageTest::customerButtons()
{
    QFETCH(QStringList, numbers);
    QFETCH(QList<int>, before);
    QFETCH(int, button);
    QFETCH(QString, shown);
    QFETCH(bool, editMode);
    QFETCH(QString, message);
    QFETCH(QStringList, stored);
    // An empty text means the storage is ready; otherwise the text becomes the failure message of
    // the row. This has to come before addCustomers(), or the records would be written before the
    // storage is settled.
    const QString server = keepTheBooksAsAsked(m_books);
    QVERIFY2(server.isEmpty(), qPrintable(server));
    addCustomers(numbers);
    showThePage();
    // The steps before call the handler directly and not through the button, so they run whether
    // or not the button is enabled. Only the button under test is really clicked.
    for (int b : before)
        step().cmdBtrCust_Click(b);
    // Forgets what the earlier steps told, such as the question of the first Delete in "delete
    // twice", so that only messages of the tested button are compared.
    m_dialogs.shown.clear();
    press(button);
    QCOMPARE(box(CustomersPage::CustNumber)->text(), shown);
    // With no customer shown there is no name to derive, so only the number box is checked for
    // being empty.
    if (!shown.isEmpty())
        QCOMPARE(box(CustomersPage::CustName)->text(), "Name " + shown);
    QCOMPARE(step().inEditMode(), editMode);
    // The question is recorded like any other message, so it is checked and taken off the list
    // before the rest is compared with the row's message. If nothing was shown, value(0) gives an
    // empty entry and the comparison ends the test before removeFirst() is reached.
    if (button == RecordOperation::Delete) { // the question comes first
        QCOMPARE(m_dialogs.shown.value(0).text, QString("Are you sure you wish to delete Record?"));
        m_dialogs.shown.removeFirst();
    }
    QCOMPARE(m_dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(storedCustomers(), stored);
}

// Follows one page through view, edit, save, new, save and delete, comparing the whole set of
// enabled buttons after each change of mode. The steps build on each other, so their order
// matters.
void CustomersPageTest::buttonStatesFollowTheMode()
{
    addCustomers({"A1"});
    showThePage();
    // Lists the indexes in the order the button container walks them. The expected lists are
    // sorted to ascending order to match, which lets them be written below in any order.
    const auto enabled = [this] {
        QList<int> on;
        for (auto [index, button] : step().cmdBtrCust().asKeyValueRange())
            if (button->isEnabled())
                on << index;
        return on;
    };
    namespace R = RecordOperation;
    const QList<int> all{R::Edit,     R::Insert, R::Update, R::Delete, R::GetNext, R::GetPrevious, R::GetGreaterOrEqual,
                         R::GetFirst, R::GetLast};
    const auto sorted = [](QList<int> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    QCOMPARE(enabled(), sorted(all)); // at start, Edit included
    // While a customer is edited only Save and Delete stay enabled, so no other button can move
    // the page off a record with unsaved text.
    press(R::Edit);
    QCOMPARE(enabled(), sorted({R::Update, R::Delete}));
    for (BoundTextBox *b : step().page()->txtCust)
        QVERIFY2(b->isEnabled(), qPrintable(b->accessibleName()));
    // Nothing was typed, yet the save counts: the page goes back to view mode, locks its boxes and
    // tells "Customer saved."
    press(R::Update);
    QList<int> view = all;
    QCOMPARE(enabled(), sorted(view));
    QVERIFY(!box(CustomersPage::CustName)->isEnabled());
    QCOMPARE(window().statusNote()->text(), QString("Customer saved."));
    press(R::Insert);
    QCOMPARE(enabled(), sorted({R::Update, R::Delete}));
    // New puts the focus in the number box, so the number can be typed straight away.
    QCOMPARE(QApplication::focusWidget(), box(CustomersPage::CustNumber));
    QTest::keyClicks(box(CustomersPage::CustNumber), "B2");
    box(CustomersPage::CustName)->setText("Bolt Works");
    press(R::Update);
    QCOMPARE(enabled(), sorted(view));
    QCOMPARE(storedCustomers(), QStringList({"A1:Name A1", "B2:Bolt Works"}));
    press(R::Delete); // confirmed
    // After a deletion no customer is current, so there is nothing to edit. Edit is the one button
    // missing from the set; the others still work for finding or adding a customer.
    view.removeOne(R::Edit);
    QCOMPARE(enabled(), sorted(view));
    QCOMPARE(window().statusNote()->text(), QString("Customer deleted."));
    QCOMPARE(storedCustomers(), QStringList({"A1:Name A1"}));
}

// Each row, on both storages: the box typed into, its text, the message
// (which names the box as the page shows it) and the box that gets the focus.
void CustomersPageTest::savesAreChecked_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    // Holds only the first part of the message. The test adds the closing "Nothing was saved"
    // sentence, which the problems have in common.
    QTest::addColumn<QString>("message"); // the problem told, or empty: stored
    for (const bool onServer : {false, true}) {
        const auto row = [onServer](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", onServer ? "server" : "folder", name) << onServer;
        };
        // Blanks count as empty: a number of three blanks is refused just as no number would be.
        row("number only blanks") << int(CustomersPage::CustNumber) << "   "
                                  << "Cust No is empty: every customer needs a number of its own, which invoices "
                                     "name it by.";
        // Codes are matched with regard to case: "de" is refused, but the message can name the
        // right code, while for "QQ" below it can only describe the form.
        row("country name for a code")
            << int(CustomersPage::CountryCode) << "de"
            << "The Country Code \"de\" is not valid: the country code is DE. Please check it.";
        row("unknown country code") << int(CustomersPage::CountryCode) << "QQ"
                                    << "The Country Code \"QQ\" is not valid: it should be a two-letter ISO country "
                                       "code, such as DE. Please check it.";
        row("known country code") << int(CustomersPage::CountryCode) << "DE"
                                  << "";
        // "DE12345" has five digits after DE where nine are needed.
        row("VAT ID too short")
            << int(CustomersPage::VatId) << "DE12345"
            << "The VAT ID \"DE12345\" is not valid: it should be DE followed by 9 digits. Please check it.";
        // The digits are right here and only the blank is wrong, so the message asks for its
        // removal and does not describe the whole form.
        row("VAT ID with a blank")
            << int(CustomersPage::VatId) << "DE 123456789"
            << "The VAT ID \"DE 123456789\" is not valid: write it without blanks. Please check it.";
        row("good VAT ID") << int(CustomersPage::VatId) << "DE123456789"
                           << "";
        row("e-mail without a domain") << int(CustomersPage::Email) << "buyer@"
                                       << "The E-mail \"buyer@\" is not valid: the part after @ should be a domain "
                                          "with a dot, such as example.com. Please check it.";
        row("good e-mail") << int(CustomersPage::Email) << "buyer@example.com"
                           << "";
        // An empty buyer reference must not stop a save; of the boxes tried here only the number
        // is required.
        row("empty tax boxes") << int(CustomersPage::BuyerReference) << ""
                               << "";
    }
}

void CustomersPageTest::savesAreChecked()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const QString server = keepTheBooksAsAsked(m_books);
    QVERIFY2(server.isEmpty(), qPrintable(server));
    addCustomers({"A1"});
    showThePage();
    press(RecordOperation::Edit);
    // The row carries the box as an int, which is turned back into the enum here and also serves
    // as the index into CustomersPage::Fields. Boxes and field names must therefore keep the same
    // order.
    BoundTextBox *typedInto = box(CustomersPage::Box(field));
    typedInto->setText(typed);
    press(RecordOperation::Update);
    // Opened and read after the save, so it shows what reached the storage. A1 is the only
    // customer, so GetFirst() finds the edited one.
    auto stored = object("Customer.dat");
    stored->GetFirst();
    if (message.isEmpty()) {
        QCOMPARE(m_dialogs.messages(), QStringList());
        QVERIFY(!step().inEditMode());
        // Trimmed because only the content matters here, not blanks around the stored value.
        QCOMPARE(stored->FieldValue(CustomersPage::Fields[field]).trimmed(), typed);
        return;
    }
    QCOMPARE(m_dialogs.messages(), QStringList{message + "  Nothing was saved; please correct it and save again."});
    QVERIFY(step().inEditMode());
    QCOMPARE(typedInto->text(), typed); // kept for correcting
    QCOMPARE(QApplication::focusWidget(), typedInto);
    QCOMPARE(storedCustomers(), QStringList({"A1:Name A1"}));
    // storedCustomers() covers number and name only, so the field typed into is checked as well.
    // addCustomers() filled no other field, so it must still be empty, or "A1" when the number box
    // (index 0) was tried.
    QCOMPARE(stored->FieldValue(CustomersPage::Fields[field]).trimmed(), field == 0 ? QString("A1") : QString());
}

// A number another customer has: told so, nothing stored, the boxes as typed, on both storages.
void CustomersPageTest::takenNumberLosesNothing_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<bool>("asNew");
    for (const bool onServer : {false, true}) {
        const char *storage = onServer ? "server" : "folder";
        QTest::addRow("%s, a new customer", storage) << onServer << true;
        QTest::addRow("%s, an edited customer", storage) << onServer << false;
    }
}

void CustomersPageTest::takenNumberLosesNothing()
{
    QFETCH(bool, asNew);
    const QString server = keepTheBooksAsAsked(m_books);
    QVERIFY2(server.isEmpty(), qPrintable(server));
    addCustomers({"A1", "B2"});
    showThePage();
    // The edited case has to move to B2 first: on A1 itself, the number "A1" would be its own and
    // no clash at all.
    if (!asNew)
        press(RecordOperation::GetLast);
    press(asNew ? RecordOperation::Insert : RecordOperation::Edit);
    box(CustomersPage::CustNumber)->setText("A1");
    box(CustomersPage::CustName)->setText("Copper Kettle Ltd");
    box(CustomersPage::Email)->setText("orders@kettle.example");
    press(RecordOperation::Update);
    QCOMPARE(m_dialogs.messages(),
             QStringList{"Cust No \"A1\" is already another customer's.  Nothing was saved; the boxes keep what you "
                         "typed: give this customer a Cust No of its own and save again."});
    QVERIFY(step().inEditMode());
    QCOMPARE(box(CustomersPage::CustName)->text(), QString("Copper Kettle Ltd"));
    QCOMPARE(box(CustomersPage::Email)->text(), QString("orders@kettle.example"));
    QCOMPARE(QApplication::focusWidget(), box(CustomersPage::CustNumber));
    QCOMPARE(storedCustomers(), QStringList({"A1:Name A1", "B2:Name B2"}));
    // A number of its own, and the same Save stores what was typed.
    m_dialogs.shown.clear();
    // Save is pressed again without a new Edit or New, which shows that the refused save left the
    // page ready to finish the same work.
    box(CustomersPage::CustNumber)->setText("K9");
    press(RecordOperation::Update);
    QCOMPARE(m_dialogs.messages(), QStringList());
    QVERIFY(!step().inEditMode());
    // A new customer adds a third record. An edited one keeps its record and changes its number,
    // so B2 is gone and K9 stands in its place.
    const QStringList expected = asNew ? QStringList{"A1:Name A1", "B2:Name B2", "K9:Copper Kettle Ltd"}
                                       : QStringList{"A1:Name A1", "K9:Copper Kettle Ltd"};
    QCOMPARE(storedCustomers(), expected);
}

void CustomersPageTest::declinedDeleteChangesNothing()
{
    addCustomers({"A1", "B2"});
    showThePage();
    // Sets the answer the recorded dialog will give to the deletion question; it must be in place
    // before Delete is pressed.
    m_dialogs.messageAnswers = {Dialogs::Answer::No};
    press(RecordOperation::Delete);
    QCOMPARE(m_dialogs.shown.value(0).preferred, Dialogs::Answer::No); // Enter alone deletes nothing
    QCOMPARE(box(CustomersPage::CustNumber)->text(), QString("A1"));
    QCOMPARE(storedCustomers(), QStringList({"A1:Name A1", "B2:Name B2"}));
}

void CustomersPageTest::searchMakesTheChosenCustomerCurrent()
{
    addCustomers({"A1", "B2", "C3", "D4"});
    showThePage();
    press(RecordOperation::GetGreaterOrEqual);
    QWidget *search = support::searchWindow();
    // Ends the test here if no window opened, before the pointer is used.
    QVERIFY(search);
    QCOMPARE(search->windowTitle(), QString("Search Customers"));
    QCOMPARE(support::recordRows(), 4);
    QVERIFY(window().Seekpane1()->Caption().isEmpty()); // emptied again once the call returned
    QTableWidget *results = support::grid();
    // Row index 2 is the third customer, C3. The point is in viewport coordinates, so the mouse
    // events are sent to the viewport and not to the table itself.
    const QPoint third = results->visualRect(results->model()->index(2, 0)).center();
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, third);
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, third);
    // The window may close only after further events are handled, so this waits for it; the boxes
    // are read once the choice is through.
    QTRY_VERIFY(!support::searchWindow());
    QCOMPARE(box(CustomersPage::CustNumber)->text(), QString("C3"));
    QCOMPARE(box(CustomersPage::CustName)->text(), QString("Name C3"));
}

void CustomersPageTest::recordMenuActsOnThePage()
{
    addCustomers({"A1", "B2"});
    showThePage();
    frmInvoices &w = window();
    // The keys go to the main window, not to a box, as a menu shortcut has to work wherever the
    // focus is. Ctrl+End moves to B2, so the edit that follows must change B2 and leave A1 alone.
    QTest::keyClick(&w, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(box(CustomersPage::CustNumber)->text(), QString("B2"));
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(step().inEditMode());
    QVERIFY(!w.recordMenu().action(PageCommand::Next)->isEnabled()); // as its button in edit mode
    box(CustomersPage::CustName)->setText("Brass Works");
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(storedCustomers(), QStringList({"A1:Name A1", "B2:Brass Works"}));
    // The keys are told in the buttons' tool-tips, as on the other record pages.
    QVERIFY2(step().cmdBtrCust()[RecordOperation::Update]->toolTip().contains("Ctrl+S"),
             qPrintable(step().cmdBtrCust()[RecordOperation::Update]->toolTip()));
}

void CustomersPageTest::pasteCutIsToldOnTheStatusLine()
{
    addCustomers({"A1"});
    showThePage();
    press(RecordOperation::Edit);
    // The text is 24 characters long, 9 more than the field takes.
    QGuiApplication::clipboard()->setText("Cust-Number-Far-Too-Long");
    BoundTextBox *number = box(CustomersPage::CustNumber);
    number->setFocus();
    // The paste has to replace "A1"; added to it, the two characters already there would leave
    // room for only 13 more.
    number->selectAll();
    QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(number->text(), QString("Cust-Number-Far")); // the 15 bytes the field holds
    QVERIFY2(window().statusNote()->text().contains("longer than Cust No holds"),
             qPrintable(window().statusNote()->text()));
    // Cutting a paste is no reason to stop the user, so no message box may appear beside the
    // status line.
    QCOMPARE(m_dialogs.messages(), QStringList());
}

void CustomersPageTest::folderWithoutCustomerFileOpensAsBefore()
{
    addCompany(1, "Harbor Supply"); // a folder of an older program: no Customer.dat
    const QString file = QDir(m_dir->path()).filePath("Customer.dat");
    // Makes sure the case is the intended one: the company record alone must not have created the
    // customer file.
    QVERIFY(!QFileInfo::exists(file));
    showThePage();
    QCOMPARE(m_dialogs.messages(), QStringList()); // no file told as unusable
    QCOMPARE(box(CustomersPage::CustNumber)->text(), QString());
    // The rest of the window still loads its own records although the customer file is absent.
    QCOMPARE(window().company().companyPage()->txtComp[1]->text(), QString("Harbor Supply"));
    press(RecordOperation::Insert);
    box(CustomersPage::CustNumber)->setText("N1");
    box(CustomersPage::CustName)->setText("First Customer");
    press(RecordOperation::Update);
    QCOMPARE(m_dialogs.messages(), QStringList());
    // The first saved customer brings the file into being, and it can then be read like any other.
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(storedCustomers(), QStringList({"N1:First Customer"}));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(CustomersPageTest)
#include "test_customers_page.moc"
