// The record buttons of the header and company pages, through the real window.
#include "CompanyPage.h"
#include "DocumentOutput.h"
#include "HeaderCustomer.h"
#include "HeaderPage.h"
#include "InvoiceTaxPage.h"
#include "MainWindowSteps.h"
#include "PdfWords.h"
#include "SeekpaneTestSupport.h"
#include "Status.h"
#include "StatusNote.h"
#include "TitlesPage.h"
#include "WorkspaceFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

namespace {

// Taken once, when the program loads, and compared later with the date that New puts into a
// header. March 4, 2026 gives "03-04-2026", the month-day-year form the date boxes use. A run that
// passes midnight still compares with the day it started on.
const QString Today = QDate::currentDate().toString("MM-dd-yyyy");

// Each field of Customer.dat beside the header field that takes its value,
// written out here so that a field the program leaves out is missed.
const QList<QPair<QString, QString>> CustomerIntoHeader{{"CustNumber", "CustNumber"},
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

struct Expected {
    QString current; // InvNumber of the current header afterwards ("" for blank boxes)
    bool editMode = false;
    QString message; // "" for none
    QString title;
};

} // namespace

// Drives the real main window and then checks the files behind its back. A test first puts records
// in with the add helpers, then calls window(), presses buttons and sets boxes, and at last opens
// the file again through object() to see what was really stored, since a box can show text that no
// file holds. Messages and questions are recorded in m_dialogs, whose messageAnswers and
// fileAnswers must be filled before the click that asks. The records have to be there before
// window() is first called, because the window opens on the first header and the first company.
class HeaderCompanyTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void headerButtons_data();
    void headerButtons();
    void buttonStatesFollowTheMode();
    void newStoresABlankHeaderAtOnce();
    void saveStoresTheBoxes();
    void deleteRemovesHeaderAndLines();
    void declinedDeleteChangesNothing();
    void anotherUsersChangeIsShownNotOverwritten();
    void duplicateInvoiceNumber();
    void badDateIsRefusedAndNothingStored();
    void copyInViewModeStoresNothingUntilSave();
    void searchMakesTheChosenHeaderCurrent();
    void companyNewNumbers_data();
    void companyNewNumbers();
    void resetToDefaultsInBothModes();
    void companyTitlesSaveAndBadNumber();
    void imageButton_data();
    void imageButton();
    void logoFollowsTheCompanyShown();
    void companySearchReportsAMissingLogoOnce();
    void chosenCustomerFillsOnlyItsBoxes_data();
    void chosenCustomerFillsOnlyItsBoxes();
    void choosingOutsideEditingChangesNothing_data();
    void choosingOutsideEditingChangesNothing();
    void saveAsCustomer_data();
    void saveAsCustomer();
    void saveAsCustomerNeedsANumber();
    void pagePrintsTheCustomerNumber();

private:
    // Customer "C-7" in Customer.dat, every field of it given.
    void addCustomer(const QString &spare = {})
    {
        // Puts the one customer in with the values that customerValues() lists, so a test can
        // compare field by field against the same list.
        auto customers = object("Customer.dat");
        customers->Clear();
        for (const auto &[field, value] : customerValues().asKeyValueRange())
            customers->SetFieldValue(field, value);
        // Set apart from the loop because customerValues() has no Spare. saveAsCustomer gives it a
        // text of its own to see that an update from the header leaves it alone.
        customers->SetFieldValue("Spare", spare);
        customers->Insert();
        // A failed check marks the test as failed but returns from this helper alone, so the test
        // that called it runs on.
        QCOMPARE(customers->Status(), 0);
    }
    // The keys must be the Customer.dat names on the left of CustomerIntoHeader: the tests look
    // values up by those names, and QMap::value() gives an empty text for a name it lacks. The
    // accented letters also show whether text survives the way through file, search window and
    // boxes.
    static QMap<QString, QString> customerValues()
    {
        return {{"CustNumber", "C-7"},         {"CustName", "Ñandú S.A."},    {"CustAttn", "Ana Pérez"},
                {"CustAddr1", "Calle Año 3"},  {"CustAddr2", "Piso 2"},       {"CustCity", "Sevilla"},
                {"CustState", "SE"},           {"CustZip", "41001"},          {"CustPhone", "+34 954 000"},
                {"CustCountry", "España"},     {"CountryCode", "ES"},         {"VatId", "ESA12345678"},
                {"Email", "compras@nandu.es"}, {"BuyerReference", "REF-2026"}};
    }
    // Header 1001 with every bound box of both header pages holding its own text.
    void addFullHeader()
    {
        // Gives each text field its own name as its value, cut to the width the record keeps, so a
        // value that lands in the wrong box can be told at once. ShipName holds "ShipName", for
        // example. Spare is left blank.
        auto headers = object("InvHdr.dat");
        headers->Clear();
        for (const records::FieldDef &field : headers->layout().fields)
            if (field.type == records::FieldType::String && field.name != "Spare")
                headers->SetFieldValue(QString::fromStdString(field.name),
                                       QString::fromStdString(field.name).left(field.width));
        // From here on, fixed values replace what the loop put in. The tests save this header
        // again through the window, and a save refuses an invoice date that is not in
        // month-day-year form, so a field name cannot stand there. The two country codes differ
        // from each other and from the customer's "ES", so a mix-up between buyer and ship-to
        // would show.
        headers->SetFieldValue("InvNumber", "1001");
        headers->SetFieldValue("InvDate", "03-15-2026");
        headers->SetFieldValue("DueDate", "04-15-2026");
        headers->SetFieldValue("DeliveryDate", "03-14-2026");
        headers->SetFieldValue("PeriodEnd", "");
        headers->SetFieldValue("DocumentType", "380");
        headers->SetFieldValue("BuyerCountryCode", "FR");
        headers->SetFieldValue("ShipCountryCode", "BE");
        headers->SetFieldValue("PrecedingInvoice", "");
        headers->Insert();
        QCOMPARE(headers->Status(), 0);
    }
    // Every bound box of both header pages by its field.
    QMap<QString, QString> headerBoxes()
    {
        // A copy of the texts keyed by field name, so one taken before an action can be held
        // against one taken after it. If two boxes were bound to the same field, the later one
        // would win, with those of the tax page coming last.
        QMap<QString, QString> texts;
        InvoiceHeader &header = window().invoice().header();
        for (BoundTextBox *box : header.page()->allBoxes() + header.taxPage()->allBoxes())
            texts[box->fieldName()] = box->text();
        return texts;
    }
    // Double-clicks the first customer the open search window lists.
    void chooseFirstCustomer()
    {
        // Expects a search window that is open or about to open, and returns once it has closed
        // again. What the choice does to the header may come later still, so callers wait for that
        // themselves.
        QTRY_VERIFY(support::searchWindow());
        QTableWidget *results = support::grid();
        // The rows may be filled after the window appears, so this waits for real text in the
        // first cell. The order of the conditions matters: the cell is looked at once a row exists
        // and its item is not null.
        QTRY_VERIFY(results->rowCount() > 0 && results->item(0, 0) && !results->item(0, 0)->text().isEmpty());
        // visualRect() answers in the coordinates of the viewport, so the clicks must be sent to
        // the viewport and not to the table itself.
        const QPoint first = results->visualRect(results->model()->index(0, 0)).center();
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, first);
        QTRY_VERIFY(!support::searchWindow());
    }
    QString statusLine() { return window().statusNote()->text(); }
    std::shared_ptr<RecordAccessObject> storedCustomer(const QString &number)
    {
        // Walks the file from its first record until the number matches and returns the object
        // still standing on that record, so the caller can read the other fields from it. The end
        // of the file, or another status than 0, gives a null pointer.
        auto customers = object("Customer.dat");
        for (customers->GetFirst(); customers->Status() == 0; customers->GetNext())
            if (customers->FieldValue("CustNumber") == number)
                return customers;
        return nullptr;
    }

    void addHeaders(const QStringList &numbers)
    {
        // Each header gets a ship name made from its number, such as "Ship 1001". Numbers given in
        // rising order therefore also sort in that order by ship name, which the tests rely on
        // when they expect 1001 first and 1002 next. The date and the customer fields stay blank.
        auto headers = object("InvHdr.dat");
        for (const QString &number : numbers) {
            // Empties what the previous turn left in the object, so each header holds nothing but
            // the two fields set here.
            headers->Clear();
            headers->SetFieldValue("ShipName", "Ship " + number);
            headers->SetFieldValue("InvNumber", number);
            headers->Insert();
            QCOMPARE(headers->Status(), 0);
        }
    }
    void addCompany(int number, const QString &name, const QString &image = {})
    {
        // Sets no LBL fields, so the titles of such a company are blank.
        // resetToDefaultsInBothModes starts from that to see the default titles arrive.
        auto company = object("Company.dat");
        company->SetFieldValue("CompanyNumber", QString::number(number));
        company->SetFieldValue("CompanyName", name);
        company->SetFieldValue("ImageFile", image);
        company->Insert();
        QCOMPARE(company->Status(), 0);
    }
    QString picture(const QString &name, QSize size)
    {
        // The pictures are all one colour and differ in size, and the tests tell which one is
        // shown by the size of the pixmap. The format follows from the suffix of the name, and the
        // folder must exist already, since QImage::save() makes none.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_dir->filePath(name);
        image.save(path);
        return path;
    }
    QString currentNumber() { return window().invoice().header().page()->txtInvoiceNumber->text(); }
    // Judges the mode by the first ship-to box, which is enabled while a header is being edited
    // and disabled in view mode.
    bool headerEditMode() { return window().invoice().header().page()->txtShip[0]->isEnabled(); }
    int headerCount()
    {
        // Counts through an object of its own, so the count comes from the file and not from what
        // the window shows.
        auto headers = object("InvHdr.dat");
        int n = 0;
        for (headers->GetFirst(); headers->Status() == 0; headers->GetNext())
            ++n;
        return n;
    }
};

// Qt Test runs init() and cleanup() around each test function and, where there is a data table,
// around each row. No row sees the records of the one before.
void HeaderCompanyTest::init() { startAfresh(); }

void HeaderCompanyTest::cleanup()
{
    // Search windows go first, while the main window that opened them still exists.
    support::closeSearchWindows();
    m_window.reset();
}

// Each row: headers in the file, buttons pressed before, the button, and what follows.
void HeaderCompanyTest::headerButtons_data()
{
    // The columns "before" and "button" hold indexes into cmdBtr(): 1 edits, 2 makes a new header,
    // 3 saves, 4 deletes, 6 and 7 step to the next and the previous one, 9 searches, 12 and 13 go
    // to the first and the last. "current" is the invoice number shown afterwards, empty for blank
    // boxes.
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    const QStringList three{"1001", "1002", "1003"};
    QTest::newRow("next") << three << QList<int>{} << 6 << "1002" << false << ""
                          << "";
    // Button 13 goes to 1003, then Next finds nothing behind it. The message comes up and 1003
    // stays in the boxes, so running off the end does not lose the current header.
    QTest::newRow("next at the last") << three << QList<int>{13} << 6 << "1003" << false << "End of File"
                                      << "End of File";
    QTest::newRow("next on an empty file") << QStringList{} << QList<int>{} << 6 << "" << false << "End of File"
                                           << "End of File";
    QTest::newRow("previous at the first") << three << QList<int>{} << 7 << "1001" << false << "End of File"
                                           << "End of File";
    QTest::newRow("last then first") << three << QList<int>{13} << 12 << "1001" << false << ""
                                     << "";
    QTest::newRow("edit") << three << QList<int>{} << 1 << "1001" << true << ""
                          << "";
    QTest::newRow("save after edit") << three << QList<int>{1} << 3 << "1001" << false << ""
                                     << "";
    // The highest number is 1003, so the box proposes 1003 + 1 = 1004, and the header is open for
    // editing at once.
    QTest::newRow("new: the next number proposed") << three << QList<int>{} << 2 << "1004" << true << ""
                                                   << "";
    QTest::newRow("delete on an empty file")
        << QStringList{} << QList<int>{} << 4 << "" << false
        << "Record was not positioned for Delete.  Please reselect a record to delete"
        << "Error";
    // A deletion leaves no header current; it does not move on to 1002. The second Delete still
    // asks its question first and then reports that there is nothing to delete.
    QTest::newRow("delete twice") << three << QList<int>{4} << 4 << "" << false
                                  << "Record was not positioned for Delete.  Please reselect a record to delete"
                                  << "Error";
    QTest::newRow("save after delete") << three << QList<int>{4} << 3 << "" << false
                                       << "Record was not positioned for Update.  Please reselect a record to update"
                                       << "Error";
}

void HeaderCompanyTest::headerButtons()
{
    QFETCH(QStringList, numbers);
    QFETCH(QList<int>, before);
    QFETCH(int, button);
    QFETCH(QString, current);
    QFETCH(bool, editMode);
    QFETCH(QString, message);
    QFETCH(QString, title);
    // The headers come before window(), so that the window opens on the first of them.
    addHeaders(numbers);
    frmInvoices &w = window();
    // The earlier steps call the handler directly, while the button under test gets a real
    // click(). A click does nothing on a disabled button, so the row also shows that the button
    // could be pressed.
    for (int b : before)
        w.invoice().header().cmdBtr_Click(b);
    // Forgets what the earlier steps asked or told, such as the question of a first Delete, so
    // that the checks below see the dialogs of the last button alone.
    m_dialogs.shown.clear();
    w.invoice().header().cmdBtr()[button]->click();
    QCOMPARE(currentNumber(), current);
    QCOMPARE(headerEditMode(), editMode);
    if (button == 4) { // the deletion question comes first
        // value(0) gives an empty entry if nothing was shown, so a missing question fails the
        // comparison and does not index an empty list.
        QCOMPARE(m_dialogs.shown.value(0).text, QString("Are you sure you wish to delete Record?"));
        m_dialogs.shown.removeFirst();
    }
    QCOMPARE(m_dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // Reached when the messages already matched, so an expected message means that shown[0]
    // exists.
    if (!message.isEmpty())
        QCOMPARE(m_dialogs.shown[0].title, title);
}

void HeaderCompanyTest::buttonStatesFollowTheMode()
{
    addHeaders({"1001"});
    frmInvoices &w = window();
    // Returns the enabled indexes in the order they were asked for, so the expected lists below
    // must keep the order of "all".
    auto enabled = [&](std::initializer_list<int> indexes) {
        QList<int> on;
        for (int i : indexes)
            if (w.invoice().header().cmdBtr()[i]->isEnabled())
                on << i;
        return on;
    };
    const auto all = {12, 7, 6, 13, 9, 2, 1, 3, 4};
    QCOMPARE(enabled(all), QList<int>({12, 7, 6, 13, 9, 2, 1, 3, 4})); // at start, Edit included
    w.invoice().header().cmdBtr()[1]->click();
    // While a header is edited, just Save and Delete remain, so no step to another header can drop
    // what has been typed.
    QCOMPARE(enabled(all), QList<int>({3, 4}));
    w.invoice().header().cmdBtr()[3]->click();
    QCOMPARE(enabled(all), QList<int>({12, 7, 6, 13, 9, 2, 1, 3, 4}));
    w.invoice().header().cmdBtr()[2]->click();
    QCOMPARE(enabled(all), QList<int>({3, 4}));
    w.invoice().header().cmdBtr()[4]->click(); // confirmed
    // With the new header deleted no record is current, so Edit, index 1, stays off while the
    // others come back.
    QCOMPARE(enabled(all), QList<int>({12, 7, 6, 13, 9, 2, 3, 4}));
    QVERIFY(!headerEditMode());
    // Entering a box selects its whole text.
    w.invoice().header().cmdBtr()[12]->click();
    // The step to the first header just above is needed: after the deletion Edit was disabled, and
    // its click would have done nothing. Once 1001 is current, Edit works again.
    w.invoice().header().cmdBtr()[1]->click();
    w.activateWindow();
    // A box can take the keyboard focus when its window is active, and the selection follows from
    // the focus, so the window must be active before setFocus().
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.invoice().header().page()->txtInvoiceNumber->setFocus();
    QTRY_COMPARE(w.invoice().header().page()->txtInvoiceNumber->selectedText(), QString("1001"));
}

// New inserts a record right away and Save later updates that same record. Closing the window
// without a save therefore leaves two headers, the added one holding today's date and no ship
// name. The number that New proposes in its box is not in the file yet, so the stored InvNumber is
// blank.
void HeaderCompanyTest::newStoresABlankHeaderAtOnce()
{
    addHeaders({"1001"});
    window().invoice().header().cmdBtr()[2]->click();
    QCOMPARE(window().invoice().header().page()->txtInvDate->text(), Today);
    QCOMPARE(window().invoice().header().page()->txtShip[0]->text(), QString());
    m_window.reset(); // leaving before Save keeps the new header
    QCOMPARE(headerCount(), 2);
    auto headers = object("InvHdr.dat");
    headers->GetFirst(); // blank ship name sorts first
    QCOMPARE(headers->FieldValue("InvDate"), Today);
    QCOMPARE(headers->FieldValue("InvNumber"), QString());
}

// Follows one new header from New to Save on an empty file. The count of 1 at the end shows that
// Save updates the record New had inserted and does not add a second one.
void HeaderCompanyTest::saveStoresTheBoxes()
{
    frmInvoices &w = window();
    w.invoice().header().cmdBtr()[2]->click();
    QTest::keyClicks(w.invoice().header().page()->txtShip[0], "Harbor Marina");
    QTest::keyClicks(w.invoice().header().page()->txtInvoiceNumber, "2001");
    // New has already put today's date into this box, so the text is replaced as a whole where the
    // two blank boxes were typed into.
    w.invoice().header().page()->txtInvDate->setText("03-04-2026");
    w.invoice().header().cmdBtr()[3]->click();
    QVERIFY(m_dialogs.shown.isEmpty());
    QVERIFY(!headerEditMode());
    QCOMPARE(headerCount(), 1);
    auto headers = object("InvHdr.dat");
    headers->GetFirst();
    QCOMPARE(headers->FieldValue("ShipName"), QString("Harbor Marina"));
    QCOMPARE(headers->FieldValue("InvNumber"), QString("2001"));
    QCOMPARE(headers->FieldValue("InvDate"), QString("03-04-2026"));
}

void HeaderCompanyTest::deleteRemovesHeaderAndLines()
{
    addHeaders({"1001", "1002"});
    auto lines = object("InvLin.dat");
    // Two lines for 1001 and one for 1002: both of the first must go, not just the first one
    // found, and the line of the other invoice must stay.
    for (const char *invoice : {"1001", "1001", "1002"}) {
        lines->SetFieldValue("InvNo", invoice);
        lines->Insert();
    }
    // Lets go of the file before the window works on it. The lines are read through a newly opened
    // object after the deletion.
    lines.reset();
    frmInvoices &w = window();
    w.invoice().header().cmdBtr()[4]->click();
    // No answer was set, so the recorded dialogs give their default one, which here lets the
    // deletion go ahead.
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].text, QString("Are you sure you wish to delete Record?"));
    QCOMPARE(m_dialogs.shown[0].title, QString("Please confirm deletion"));
    QVERIFY(m_dialogs.shown[0].buttons == Dialogs::Buttons::YesNo);
    QVERIFY(m_dialogs.shown[0].preferred == Dialogs::Answer::No); // a slip of Enter deletes nothing
    QCOMPARE(currentNumber(), QString());                         // boxes blank
    QCOMPARE(headerCount(), 1);
    lines = object("InvLin.dat");
    QStringList left;
    for (lines->GetFirst(); lines->Status() == 0; lines->GetNext())
        left << lines->FieldValue("InvNo");
    QCOMPARE(left, QStringList({"1002"}));
}

// Another program (another desktop on shared books) saves the header the
// window is editing: Save keeps the other's change and shows it.
void HeaderCompanyTest::anotherUsersChangeIsShownNotOverwritten()
{
    addHeaders({"1001"});
    frmInvoices &w = window();
    w.invoice().header().cmdBtr()[1]->click(); // edit
    // A second object on the same file plays the other program. It updates after the window has
    // begun editing, so the window holds an older reading of the record when Save is pressed.
    auto other = object("InvHdr.dat");
    other->GetFirst();
    other->SetFieldValue("ShipName", "Changed elsewhere");
    other->Update();
    QCOMPARE(other->Status(), 0);

    w.invoice().header().page()->txtShip[0]->setText("Changed here");
    w.invoice().header().cmdBtr()[3]->click(); // save
    QCOMPARE(m_dialogs.messages(),
             QStringList{"This record was changed by another user since you read it; it has been read again."});
    QCOMPARE(w.invoice().header().page()->txtShip[0]->text(), QString("Changed elsewhere"));
    // Reads the record again from the file, since the object's own fields would show the text it
    // had set itself.
    other->GetFirst();
    QCOMPARE(other->FieldValue("ShipName"), QString("Changed elsewhere"));

    // Read again, the record saves as usual.
    m_dialogs.shown.clear();
    // The boxes now come from the other's version, so the same change made a second time rests on
    // a current reading and is stored without a message.
    w.invoice().header().cmdBtr()[1]->click();
    w.invoice().header().page()->txtShip[0]->setText("Changed here");
    w.invoice().header().cmdBtr()[3]->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    other->GetFirst();
    QCOMPARE(other->FieldValue("ShipName"), QString("Changed here"));
}

void HeaderCompanyTest::declinedDeleteChangesNothing()
{
    addHeaders({"1001", "1002"});
    frmInvoices &w = window();
    w.invoice().header().cmdBtr()[1]->click();
    // The answer has to be in place before the click, because the question is asked and answered
    // inside it.
    m_dialogs.messageAnswers = {Dialogs::Answer::No};
    w.invoice().header().cmdBtr()[4]->click();
    QCOMPARE(currentNumber(), QString("1001"));
    // No leaves the header as it was, still open for editing: Edit stays off, Save stays on, and
    // both headers are in the file.
    QVERIFY(headerEditMode());
    QVERIFY(!w.invoice().header().cmdBtr()[1]->isEnabled());
    QVERIFY(w.invoice().header().cmdBtr()[3]->isEnabled());
    QCOMPARE(headerCount(), 2);
}

void HeaderCompanyTest::duplicateInvoiceNumber()
{
    addHeaders({"1001", "1002"});
    frmInvoices &w = window();
    w.invoice().header().cmdBtr()[1]->click();
    w.invoice().header().page()->txtInvoiceNumber->setText("1002");
    w.invoice().header().cmdBtr()[3]->click();
    // The text is compared letter for letter, so it must be kept exactly as the program shows it.
    QCOMPARE(m_dialogs.messages(), QStringList({"Duplcate record"}));
    QCOMPARE(m_dialogs.shown[0].title, QString("Invoices"));
    auto headers = object("InvHdr.dat");
    headers->GetFirst();
    QCOMPARE(headers->FieldValue("InvNumber"), QString("1001")); // unchanged
}

void HeaderCompanyTest::badDateIsRefusedAndNothingStored()
{
    addHeaders({"1001"});
    frmInvoices &w = window();
    w.invoice().header().cmdBtr()[1]->click();
    w.invoice().header().page()->txtShip[0]->setText("Changed");
    // Day first: read as month-day-year this would be month 31, which does not exist.
    w.invoice().header().page()->txtInvDate->setText("31-12-2026");
    w.invoice().header().cmdBtr()[3]->click();
    QCOMPARE(m_dialogs.shown.size(), 1);
    const QString text = m_dialogs.shown[0].text;
    // The message must name the box, the form it wants and the text that was typed, so the user
    // can find the mistake. The whole text is printed if one of them is missing.
    QVERIFY2(text.contains("Invoice Date") && text.contains("MM-DD-YYYY") && text.contains("31-12-2026"),
             qPrintable(text));
    QCOMPARE(m_dialogs.shown[0].title, QString("Error"));
    // A refused save keeps editing on and the typed text in its box, ready to be corrected.
    QVERIFY(headerEditMode());
    QCOMPARE(w.invoice().header().page()->txtInvDate->text(), QString("31-12-2026"));
    auto headers = object("InvHdr.dat");
    headers->GetFirst();
    // The ship name was changed in the same save and is good in itself, yet it is not stored
    // either: one bad box holds back the whole record.
    QCOMPARE(headers->FieldValue("ShipName"), QString("Ship 1001"));
    // Corrected, it saves.
    w.invoice().header().page()->txtInvDate->setText("12-31-2026");
    w.invoice().header().cmdBtr()[3]->click();
    // The list was not cleared, so a count still at 1 means that the second save showed nothing
    // new.
    QCOMPARE(m_dialogs.shown.size(), 1);
    headers->GetFirst();
    QCOMPARE(headers->FieldValue("InvDate"), QString("12-31-2026"));
}

void HeaderCompanyTest::copyInViewModeStoresNothingUntilSave()
{
    addHeaders({"1001"});
    frmInvoices &w = window();
    w.invoice().header().page()->txtShip[6]->setEnabled(true); // (boxes are disabled in view mode; copy works anyway)
    w.invoice().header().page()->cmdButtons[1]->click();
    // The nine ship-to boxes, 0 to 8, go to the customer boxes of the same index.
    for (int i = 0; i <= 8; ++i)
        QCOMPARE(w.invoice().header().page()->TxtCust[i]->text(), w.invoice().header().page()->txtShip[i]->text());
    QCOMPARE(w.invoice().header().page()->TxtCust[0]->text(), QString("Ship 1001"));
    auto headers = object("InvHdr.dat");
    headers->GetFirst();
    QCOMPARE(headers->FieldValue("CustName"), QString());
    // Save is enabled in view mode too, so a copy made there can be stored without pressing Edit
    // first.
    w.invoice().header().cmdBtr()[3]->click();
    headers->GetFirst();
    QCOMPARE(headers->FieldValue("CustName"), QString("Ship 1001"));
}

void HeaderCompanyTest::searchMakesTheChosenHeaderCurrent()
{
    addHeaders({"1001", "1002", "1003", "1004"});
    frmInvoices &w = window();
    w.invoice().header().cmdBtr()[9]->click();
    // Asked for directly after the click and without waiting, so the search window has to be open
    // when the click returns.
    QWidget *search = support::searchWindow();
    QVERIFY(search);
    QCOMPARE(search->windowTitle(), QString("Search Window"));
    QCOMPARE(support::recordRows(), 4);          // the control starts at its defaults: a whole-screen window
    QVERIFY(w.Seekpane1()->Caption().isEmpty()); // emptied again once the call returned
    QCOMPARE(currentNumber(), QString("1001"));  // the first header in the chosen key's order
    QTableWidget *results = support::grid();
    // Rows count from 0, so row 2 is the third header in order, 1003.
    const QPoint third = results->visualRect(results->model()->index(2, 0)).center();
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, third);
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, third);
    QTRY_VERIFY(!support::searchWindow());
    QCOMPARE(currentNumber(), QString("1003"));
    QCOMPARE(w.invoice().header().page()->txtShip[0]->text(), QString("Ship 1003"));
}

void HeaderCompanyTest::companyNewNumbers_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("prepared");
    QTest::newRow("empty file") << QList<int>{} << 0 << "1";
    // The new number is the highest one plus 1, not the count plus 1: companies 3 and 7 give 8.
    QTest::newRow("after company 7") << QList<int>{3, 7} << 0 << "8";
    // The highest number is 9, so 10 is wanted, although company 2 was added last and another key
    // than the number is current.
    QTest::newRow("name key current") << QList<int>{9, 2} << 1 << "10"; // "Company 2" is last by name
}

void HeaderCompanyTest::companyNewNumbers()
{
    QFETCH(QList<int>, numbers);
    QFETCH(int, key);
    QFETCH(QString, prepared);
    for (int n : numbers)
        addCompany(n, QString("Company %1").arg(n));
    frmInvoices &w = window();
    // Chosen before New is pressed, so that the check further down can see whether New leaves the
    // window's key as it was.
    w.company().Company().SetKeyNumber(key);
    w.company().cmdBtr2()[2]->click();
    QVERIFY(m_dialogs.shown.isEmpty());
    QCOMPARE(w.company().companyPage()->txtComp[0]->text(), prepared);
    QCOMPARE(w.company().companyPage()->txtComp[1]->text(), QString());
    for (int i = 0; i < 15; ++i)
        QCOMPARE(w.company().titlesPage()->txtTitles[i]->text(), TitlesPage::DefaultTitles[i]);
    QVERIFY(w.company().companyPage()->txtComp[1]->isEnabled());
    QCOMPARE(w.company().Company().KeyNumber(), key);
    // It is stored at once, titles included.
    auto company = object("Company.dat");
    company->SetFieldValue("CompanyNumber", prepared);
    // Finds the first company with this number or a higher one, so finding something proves
    // little. The comparison after it shows that the very number is stored.
    company->GetGreaterOrEqual();
    QCOMPARE(company->FieldValue("CompanyNumber"), prepared);
    QCOMPARE(company->FieldValue("LBL-TTLDue"), QString("Total Due"));
}

void HeaderCompanyTest::resetToDefaultsInBothModes()
{
    addCompany(1, "Acme");
    frmInvoices &w = window();
    QCOMPARE(w.company().titlesPage()->txtTitles[3]->text(), QString());
    // Button 4 of the titles page puts the default titles into the boxes. The company was stored
    // without titles, so box 3 goes from blank to "INVOICE" while the file stays as it was.
    w.company().titlesPage()->cmdSettings[4]->click(); // view mode
    QCOMPARE(w.company().titlesPage()->txtTitles[3]->text(), QString("INVOICE"));
    auto company = object("Company.dat");
    company->GetFirst();
    QCOMPARE(company->FieldValue("LBL-Invoice"), QString()); // not stored until a save
    w.company().cmdBtr2()[1]->click();
    w.company().titlesPage()->txtTitles[14]->setText("Amount Due");
    w.company().titlesPage()->cmdSettings[4]->click(); // edit mode
    // The reset also replaces a title that was typed but not yet saved.
    QCOMPARE(w.company().titlesPage()->txtTitles[14]->text(), QString("Total Due"));
    QVERIFY(w.company().titlesPage()->cmdSettings[4]->isEnabled());
}

void HeaderCompanyTest::companyTitlesSaveAndBadNumber()
{
    addCompany(1, "Acme");
    frmInvoices &w = window();
    w.company().cmdBtr2()[1]->click();
    QList<int> enabled;
    for (auto [index, button] : w.company().cmdBtr2().asKeyValueRange())
        if (button->isEnabled())
            enabled << index;
    // While a company is edited, just 0, 3 and 4 are enabled. The expected lists are in rising
    // order because the buttons are collected in that order.
    QCOMPARE(enabled, QList<int>({0, 3, 4}));
    w.company().titlesPage()->txtTitles[3]->setText("BILL");
    // The bad number stands on the company page and the Save button pressed is the one on the
    // titles page, so that button has to check and store the boxes of both pages.
    w.company().companyPage()->txtComp[0]->setText("12x");
    w.company().titlesPage()->cmdSave->click();
    QCOMPARE(m_dialogs.shown.size(), 1);
    QVERIFY2(m_dialogs.shown[0].text.contains("Co Number:") && m_dialogs.shown[0].text.contains("whole number"),
             qPrintable(m_dialogs.shown[0].text));
    QVERIFY(w.company().companyPage()->txtComp[1]->isEnabled()); // still editing
    w.company().companyPage()->txtComp[0]->setText("1");
    w.company().titlesPage()->cmdSave->click();
    // Still the one message from before: the corrected number was saved without another.
    QCOMPARE(m_dialogs.shown.size(), 1);
    enabled.clear();
    for (auto [index, button] : w.company().cmdBtr2().asKeyValueRange())
        if (button->isEnabled())
            enabled << index;
    QCOMPARE(enabled, QList<int>({0, 1, 2, 3, 4, 6, 7, 9, 12, 13}));
    auto company = object("Company.dat");
    company->GetFirst();
    QCOMPARE(company->FieldValue("LBL-Invoice"), QString("BILL"));
    QVERIFY(w.company().companyPage()->txtImage->isEnabled()); // in both modes
}

void HeaderCompanyTest::imageButton_data()
{
    QTest::addColumn<QString>("chosen"); // "" cancels; "bad" a file that is not a picture
    QTest::addColumn<bool>("changes");
    QTest::newRow("picture") << "new.png" << true;
    QTest::newRow("not a picture") << "bad" << false;
    QTest::newRow("cancelled") << "" << false;
    QTest::newRow("path longer than the record keeps") << "long" << false;
}

void HeaderCompanyTest::imageButton()
{
    QFETCH(QString, chosen);
    QFETCH(bool, changes);
    // The old picture is 30 by 20 and the new one 50 by 40, so the size of the pixmap tells which
    // of them is shown.
    const QString old = picture("old.png", {30, 20});
    addCompany(1, "Acme", old);
    // Stays empty for the "cancelled" row, and an empty answer from the file dialog counts as
    // cancelling.
    QString path;
    if (chosen == "new.png")
        path = picture("new.png", {50, 40});
    else if (chosen == "bad") {
        // The name ends like a picture's but the content is plain text, so the file must be
        // refused for what is in it. The QFile closes at the end of this block, which writes the
        // text out before the button is pressed.
        path = m_dir->filePath("bad.png");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("text, not pixels");
    } else if (chosen == "long") {
        // The separator, 90 letters and "/logo.png" make 1 + 90 + 9 = 100 characters, and the path
        // of the test folder comes on top, so the whole is over 100 however short that folder's
        // path is. The size is checked in UTF-8 bytes.
        const QString folder = QString(90, QChar('d'));
        QDir(m_dir->path()).mkpath(folder);
        path = picture(folder + "/logo.png", {50, 40});
        QVERIFY(path.toUtf8().size() > 100);
    }
    m_dialogs.fileAnswers = {path};
    frmInvoices &w = window();
    w.company().companyPage()->cmdGetImage->click();
    // The file dialog is the first entry in shown, marked by its kind. messages() leaves it out,
    // which is why that list can be empty below although a dialog did come up.
    QCOMPARE(m_dialogs.shown[0].kind, QString("open"));
    if (changes) {
        QCOMPARE(w.company().companyPage()->txtImage->text(), path);
        QCOMPARE(w.company().companyPage()->p1->pixmap().size(), QSize(50, 40));
        QVERIFY(m_dialogs.messages().isEmpty());
    } else {
        // A refused or cancelled choice leaves both the path and the picture as they were.
        // Cancelling is silent, and the two refusals give one message each.
        QCOMPARE(w.company().companyPage()->txtImage->text(), old);
        QCOMPARE(w.company().companyPage()->p1->pixmap().size(), QSize(30, 20));
        QCOMPARE(m_dialogs.messages().size(), chosen.isEmpty() ? 0 : 1);
        if (chosen == "bad")
            QVERIFY(m_dialogs.messages()[0].startsWith("Error "));
        if (chosen == "long")
            QVERIFY(m_dialogs.messages()[0].contains("longer than the company record can keep"));
    }
}

void HeaderCompanyTest::logoFollowsTheCompanyShown()
{
    addCompany(1, "Acme", picture("a.png", {30, 20}));
    addCompany(2, "Bolt", picture("b.png", {60, 10}));
    frmInvoices &w = window();
    QCOMPARE(w.company().companyPage()->p1->pixmap().size(), QSize(30, 20));
    w.company().cmdBtr2()[6]->click();
    QCOMPARE(w.company().companyPage()->txtComp[1]->text(), QString("Bolt"));
    // The picture may arrive a little after the name, so its size is waited for.
    QTRY_COMPARE(w.company().companyPage()->p1->pixmap().size(), QSize(60, 10));
}

void HeaderCompanyTest::companySearchReportsAMissingLogoOnce()
{
    // Six companies, each with a different path to a picture that does not exist, so a message for
    // each listed company would show up as six.
    for (int i = 1; i <= 6; ++i)
        addCompany(i, QString("Company %1").arg(i), m_dir->filePath(QString("gone%1.png").arg(i)));
    frmInvoices &w = window();
    QCOMPARE(m_dialogs.messages().size(), 1); // the first company's logo, at start
    m_dialogs.shown.clear();
    w.company().cmdBtr2()[9]->click(); // the search window reads every listed company
    QVERIFY(support::searchWindow());
    // Lets events run for a moment, so that a message raised late is counted too.
    QTest::qWait(50);
    QVERIFY2(m_dialogs.messages().size() <= 1, qPrintable(m_dialogs.messages().join('|')));
    support::closeSearchWindows();
    // Back on a company whose missing picture was told already: not told again.
    m_dialogs.shown.clear();
    w.company().cmdBtr2()[12]->click();
    QTest::qWait(50);
    QCOMPARE(m_dialogs.messages(), QStringList());
}

void HeaderCompanyTest::chosenCustomerFillsOnlyItsBoxes_data()
{
    QTest::addColumn<bool>("byKey"); // F4 on the page, else the button
    QTest::newRow("the button") << false;
    QTest::newRow("F4") << true;
}

// The customer boxes, Cust No and the buyer's tax fields take the customer's
// values; the ship-to, the number, the dates and the rest stay as they were.
void HeaderCompanyTest::chosenCustomerFillsOnlyItsBoxes()
{
    QFETCH(bool, byKey);
    addFullHeader();
    addCustomer();
    frmInvoices &w = window();
    // The key press needs its box on a page that is really showing, so the window is turned to the
    // invoice tab and its first page.
    w.tab1()->setCurrentIndex(1);
    w.invoice().pages()->setCurrentIndex(0);
    InvoiceHeader &header = w.invoice().header();
    header.cmdBtr()[RecordOperation::Edit]->click();
    QVERIFY(header.inEditMode());
    // Taken after Edit is pressed and before the choice, so a difference later on comes from the
    // choice.
    const QMap<QString, QString> before = headerBoxes();
    QCOMPARE(before.value("ShipName"), QString("ShipName"));
    if (byKey) {
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The focus is in the purchase order box, which has nothing to do with the customer, so F4
        // must work from elsewhere on the page.
        header.page()->txtPO->setFocus();
        QTest::keyClick(header.page()->txtPO, Qt::Key_F4);
    } else
        header.page()->cmdChooseCustomer->click();
    QTRY_VERIFY(support::searchWindow());
    QCOMPARE(support::searchWindow()->windowTitle(), QString("Customer Search"));
    chooseFirstCustomer();
    // The search window closes before the boxes are filled, so the first customer box is waited
    // for. Once it has its value, the others are checked at once.
    QTRY_COMPARE(header.page()->TxtCust[0]->text(), QString("Ñandú S.A."));

    // Starts from the old texts and replaces the fourteen fields a customer fills.
    // BuyerCountryCode, for example, must go from "FR" to "ES", while ShipCountryCode, which is
    // not in the list, must still read "BE".
    QMap<QString, QString> expected = before;
    for (const auto &[customerField, headerField] : CustomerIntoHeader)
        expected[headerField] = customerValues().value(customerField);
    const QMap<QString, QString> after = headerBoxes();
    for (auto [field, text] : expected.asKeyValueRange())
        QVERIFY2(after.value(field) == text, qPrintable(field + ": " + after.value(field) + ", not " + text));
    // The loop goes through the expected fields, so the sizes are compared as well to catch a box
    // that is in one map and not in the other.
    QCOMPARE(after.size(), expected.size());
    QCOMPARE(header.page()->txtInvoiceNumber->text(), QString("1001"));
    QVERIFY(header.inEditMode());
    QVERIFY(m_dialogs.shown.isEmpty());
    // With the choice made, nothing may go on waiting for it: the timer has stopped, and the
    // search control has been emptied for its next use.
    QVERIFY(!header.customer().choiceTimer()->isActive());
    QVERIFY(w.Seekpane1()->Caption().isEmpty());

    // Saved with the header, the copy is the header's own.
    header.cmdBtr()[RecordOperation::Update]->click();
    QVERIFY2(!header.inEditMode(), qPrintable(m_dialogs.messages().join("; ")));
    auto headers = object("InvHdr.dat");
    headers->GetFirst();
    // Checks the untouched fields in the file along with the fourteen taken over.
    for (auto [field, text] : expected.asKeyValueRange())
        QCOMPARE(headers->FieldValue(field), text);
}

void HeaderCompanyTest::choosingOutsideEditingChangesNothing_data()
{
    QTest::addColumn<bool>("savedWhileOpen"); // else in view mode from the start
    QTest::newRow("view mode") << false;
    QTest::newRow("saved while the search window was open") << true;
}

void HeaderCompanyTest::choosingOutsideEditingChangesNothing()
{
    QFETCH(bool, savedWhileOpen);
    addFullHeader();
    addCustomer();
    frmInvoices &w = window();
    InvoiceHeader &header = w.invoice().header();
    const QMap<QString, QString> before = headerBoxes();
    if (savedWhileOpen) {
        header.cmdBtr()[RecordOperation::Edit]->click();
        header.page()->cmdChooseCustomer->click();
        QTRY_VERIFY(support::searchWindow());
        // The search window does not block the main one, so the header can be saved and editing
        // ended while the list is still open. The customer chosen after that must not reach the
        // boxes.
        header.cmdBtr()[RecordOperation::Update]->click();
        QVERIFY(!header.inEditMode());
        chooseFirstCustomer();
        // Waits until the program has stopped watching for a choice. Comparing the boxes earlier
        // could pass just because the choice had not been handled yet.
        QTRY_VERIFY(!header.customer().choiceTimer()->isActive());
    } else {
        QVERIFY(!header.inEditMode());
        header.page()->cmdChooseCustomer->click();
        QVERIFY(!seekpane::searchWindowOpen());
    }
    // In both cases the status line tells the user which command starts editing, so the button
    // does not seem dead.
    QVERIFY2(statusLine().contains("Edit Record (Ctrl+E)"), qPrintable(statusLine()));
    QCOMPARE(headerBoxes(), before);
    auto headers = object("InvHdr.dat");
    headers->GetFirst();
    QCOMPARE(headers->FieldValue("CustName"), QString("CustName"));
    QCOMPARE(headers->FieldValue("CustNumber"), QString("CustNumber"));
}

void HeaderCompanyTest::saveAsCustomer_data()
{
    QTest::addColumn<bool>("saved");        // customer C-7 is in the file before
    QTest::addColumn<bool>("answerYes");    // to the question whether to update it
    QTest::addColumn<bool>("fromTheBoxes"); // the customer stored afterwards is the header's
    // With no such customer in the file no question is asked, so the answer in this row goes
    // unused.
    QTest::newRow("new") << false << false << true;
    QTest::newRow("saved, updated") << true << true << true;
    QTest::newRow("saved, kept") << true << false << false;
}

void HeaderCompanyTest::saveAsCustomer()
{
    QFETCH(bool, saved);
    QFETCH(bool, answerYes);
    QFETCH(bool, fromTheBoxes);
    addFullHeader();
    if (saved)
        addCustomer("legal id 123");
    frmInvoices &w = window();
    InvoiceHeader &header = w.invoice().header();
    header.cmdBtr()[RecordOperation::Edit]->click();
    header.page()->txtCustNumber->setText("C-7"); // typed, not yet saved with the header
    // Differs both from the stored header's "CustName" and from the saved customer's name, so the
    // name found afterwards tells where it came from.
    header.page()->TxtCust[0]->setText("Neu GmbH");
    m_dialogs.messageAnswers = {answerYes ? Dialogs::Answer::Yes : Dialogs::Answer::No};
    header.page()->cmdSaveAsCustomer->click();

    if (saved) {
        QCOMPARE(m_dialogs.shown.size(), 1);
        const RecordingDialogs::Shown &question = m_dialogs.shown[0];
        QCOMPARE(question.text,
                 QString("Customer C-7 is already saved.  Update it with this header's customer boxes?"));
        QCOMPARE(question.buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(question.preferred, Dialogs::Answer::No);
    } else {
        QVERIFY(m_dialogs.shown.isEmpty());
    }
    const auto customer = storedCustomer("C-7");
    QVERIFY(customer);
    const QMap<QString, QString> boxes = headerBoxes();
    for (const auto &[customerField, headerField] : CustomerIntoHeader) {
        // If the customer was updated or newly made, each field must equal the header's box; if
        // the user said No, it must still be the value addCustomer() stored. In the row "saved,
        // kept" CustName therefore stays "Ñandú S.A." while the box reads "Neu GmbH".
        const QString wanted = fromTheBoxes ? boxes.value(headerField) : customerValues().value(customerField);
        QCOMPARE(customer->FieldValue(customerField), wanted);
    }
    QCOMPARE(customer->FieldValue("CustName"), fromTheBoxes ? QString("Neu GmbH") : QString("Ñandú S.A."));
    QCOMPARE(customer->FieldValue("Spare"),
             saved ? QString("legal id 123") : QString()); // never the header's to change
    QCOMPARE(statusLine(),
             fromTheBoxes ? saved ? QString("Customer C-7 updated.") : QString("Customer C-7 saved.")
                          : QString("Customer C-7 was left as it was saved."));
    QVERIFY(header.inEditMode()); // the header itself is saved by its own button
    auto headers = object("InvHdr.dat");
    headers->GetFirst();
    // The file still has the old number although the box reads "C-7": saving a customer must not
    // save the header along with it.
    QCOMPARE(headers->FieldValue("CustNumber"), QString("CustNumber"));
}

void HeaderCompanyTest::saveAsCustomerNeedsANumber()
{
    addFullHeader();
    frmInvoices &w = window();
    w.show();
    InvoiceHeader &header = w.invoice().header();
    header.cmdBtr()[RecordOperation::Edit]->click();
    // Blanks count as no number, the same as an empty box.
    header.page()->txtCustNumber->setText("  ");
    header.page()->cmdSaveAsCustomer->click();
    QCOMPARE(m_dialogs.messages(),
             QStringList({"Type the customer's number into Cust No first: a customer is saved "
                          "under its number.  Nothing was saved."}));
    // The box to fill in gets the focus once the message is gone. This needs a window that is
    // showing, hence the show() above.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(header.page()->txtCustNumber));
    auto customers = object("Customer.dat");
    customers->GetFirst();
    // End of file on the very first read means that the customer file is empty.
    QCOMPARE(customers->Status(), int(records::status::EndOfFile));
}

// The customer's number stands under the "Cust No" title, at its left edge.
void HeaderCompanyTest::pagePrintsTheCustomerNumber()
{
    auto company = object("Company.dat");
    company->SetFieldValue("CompanyNumber", "1");
    // The page takes its titles from the company record, so the two this test looks at need a text
    // here.
    company->SetFieldValue("LBL-InvNo", "Invoice No");
    company->SetFieldValue("LBL-CustNo", "Cust No");
    company->Insert();
    QCOMPARE(company->Status(), 0);
    addFullHeader();
    frmInvoices &w = window();
    QCOMPARE(w.invoice().header().page()->txtCustNumber->text(), QString("CustNumber"));
    w.tab1()->setCurrentIndex(2);
    w.document().cmdPP1()[2]->click();
    QVERIFY(w.document().documentState.InvoiceGenerated);
    const QString pdf = m_dir->filePath("invoice.pdf");
    QString error;
    QVERIFY2(documents::ConvertToPdf(w.document().document, pdf, &error), qPrintable(error));
    const QList<support::Word> words = support::readWords(pdf);
    const auto find = [&words](const QString &text) {
        // Gives the first word on the page that matches as a whole, or the end of the list. A
        // whole match matters, since "Cust" must not find "CustNumber".
        return std::find_if(words.cbegin(), words.cend(), [&text](const support::Word &w) { return w.text == text; });
    };
    // The PDF is read word by word, so the title "Cust No" is found by its first word, whose left
    // edge is that of the title.
    const auto title = find("Cust");
    const auto number = find("CustNumber");
    const auto invoiceNumber = find("1001");
    // All three must have been found before their boxes are looked at, because the end of the list
    // has none.
    QVERIFY(title != words.cend());
    QVERIFY(number != words.cend());
    QVERIFY(invoiceNumber != words.cend());
    QVERIFY2(qAbs(number->box.left() - title->box.left()) < 1.0,
             qPrintable(QString("%1 against %2").arg(number->box.left()).arg(title->box.left())));
    // Positions grow downwards, so a top greater than the title's bottom lies below it.
    QVERIFY(number->box.top() > title->box.bottom());
    QCOMPARE(number->box.top(), invoiceNumber->box.top()); // on the invoice number's line
    // 800 / 20.0 is 40, so the number may be at most 40.5 wide.
    QVERIFY(number->box.width() <= 800 / 20.0 + 0.5);      // drawn narrower to stay inside the invoice box
}

// Makes the main function with a QApplication, which the widgets need, and runs the private slots
// of the class. The moc file has to be included below because a class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_MAIN(HeaderCompanyTest)
#include "test_header_company.moc"
