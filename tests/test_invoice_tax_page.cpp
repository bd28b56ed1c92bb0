// The invoice header's "Tax and Payment" page through the real window and
// real record files: the exact bytes it stores, the values it refuses, the
// document type choice, and bytes older programs left in those places.
#include "FieldCodec.h"
#include "HeaderPage.h"
#include "InvoiceTaxPage.h"
#include "MainWindowSteps.h"
#include "WorkspaceFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTabWidget>
#include <QtTest>

namespace {

// The header's tax and payment bytes: from the due date to the end of the record.
constexpr int TaxBytesFrom = 729;

// The pointer from the lookup is dereferenced without a check, so the file name has to be one that
// layoutForFile knows. The reference lets withField look fields up by name without holding a
// layout of its own.
const records::RecordLayout &headerLayout() { return *records::layoutForFile("InvHdr.dat"); }

// `record` with `field` written as `text`, as the record store writes it.
std::string withField(std::string record, const char *field, const std::string &text)
{
    // The record comes in by value, so the caller's bytes stay as they were and calls can be
    // nested to set several fields. It has to be a full record, because writeField puts the text
    // at the field's place inside the existing buffer and nothing here makes the string longer.
    const records::RecordLayout &layout = headerLayout();
    // Writing through the codec gives an expected record the same form a save has to produce, for
    // example a date typed as 03-31-2027 turned into its stored bytes. A value the codec refuses
    // comes back as a problem.
    const auto problem = records::writeField(layout.fields[size_t(layout.fieldIndex(field))], record.data(), text);
    Q_ASSERT(!problem);
    // In a build where Q_ASSERT is compiled out, the variable would otherwise be unused and draw a
    // warning.
    Q_UNUSED(problem);
    return record;
}

} // namespace

// Each test drives the window with clicks and keys, then opens InvHdr.dat through a separate
// record object to see what a save really stored. The fixture base supplies the window, the record
// objects and the recorded dialogs. A typical test takes the record before, edits and saves, then
// compares whole records, so that a stray byte anywhere shows up. QObject stays the first base
// because moc needs it there.
class InvoiceTaxPageTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every test function and around every data row, so a
    // row starts from fresh records and never sees what the row before it saved.
    void init() { startWithCompanyAndInvoice(); }
    void cleanup() { m_window.reset(); }
    void storesTheExactBytes();
    void refusedValuesNameTheField_data();
    void refusedValuesNameTheField();
    void documentTypeChoice_data();
    void documentTypeChoice();
    void oldBytesShowEmptyAndStay();
    void countryCodesProposedFromTheCountry();
    void boxesFollowTheHeaderModes();
    void supplyDatesStoredAtTheirBytes();
    void supplyDateChecks_data();
    void supplyDateChecks();
    void newProposesTheInvoiceDateAsSupplyDate();
    void documentCarriesTheDates();

private:
    // Looked up through the window on each call instead of being kept in a member, because cleanup
    // drops the window between tests.
    InvoiceTaxPage &taxPage() { return *window().invoice().header().taxPage(); }
    // The tax page on show, the header in edit mode.
    InvoiceTaxPage &editTaxPage()
    {
        // The tab is chosen first, then button 1 puts the header into edit mode, which is what
        // enables the boxes of the tax page. A save leaves that mode, so a test that edits twice
        // has to come through here again.
        window().tab1()->setCurrentIndex(1);
        window().invoice().header().cmdBtr()[1]->click();
        window().invoice().pages()->setCurrentIndex(InvoiceStep::TaxPageIndex);
        return taxPage();
    }
    // Real key events are used because QLineEdit reports typing through textEdited, which setText
    // does not emit. The old text is selected and deleted first, so an empty `text` leaves the box
    // blank; the rows without a date rely on this.
    void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    void save() { window().invoice().header().cmdBtr()[3]->click(); }
    // Data rows are built before a test has its page, so they carry a box by name and the test
    // turns the name into the pointer here. A name that is not in the map gives a null pointer, so
    // a new row for another box needs an entry too.
    static QLineEdit *boxNamed(InvoiceTaxPage &page, const QString &name)
    {
        const QMap<QString, QLineEdit *> boxes{{"txtDueDate", page.txtDueDate},
                                               {"txtDeliveryDate", page.txtDeliveryDate},
                                               {"txtPeriodEnd", page.txtPeriodEnd},
                                               {"txtBuyerVatId", page.txtBuyerVatId},
                                               {"txtBuyerEmail", page.txtBuyerEmail},
                                               {"txtBuyerCountryCode", page.txtBuyerCountryCode},
                                               {"txtShipCountryCode", page.txtShipCountryCode}};
        return boxes.value(name);
    }
    // Reads the first record of the file afresh, not what the window holds, so typed but unsaved
    // text cannot pass for stored text. The result is the whole record, which lets callers compare
    // by offset.
    std::string storedHeader()
    {
        auto headers = object("InvHdr.dat");
        headers->GetFirst();
        return headers->buffer();
    }
    // Chooses `choice` in the document type box as the user does, with the keyboard.
    void choose(QComboBox *box, int choice)
    {
        // One key press moves the choice by one, so going from 0 to 1 takes a single Down. The
        // count of presses is bounded by the number of entries: a box that ignores the keys ends
        // the loop and fails the caller's check instead of hanging the test.
        box->setFocus();
        for (int press = 0; press < box->count() && box->currentIndex() != choice; ++press)
            QTest::keyClick(box, box->currentIndex() < choice ? Qt::Key_Down : Qt::Key_Up);
    }
};

void InvoiceTaxPageTest::storesTheExactBytes()
{
    // Taken before the page is touched; both the expected record and the check of the untouched
    // bytes start from it.
    const std::string before = storedHeader();
    InvoiceTaxPage &page = editTaxPage();
    // Choice 1 is the credit note, stored as 381. It needs the number typed into the next box,
    // since a credit note that corrects nothing is refused.
    choose(page.cboDocumentType, 1);
    typeInto(page.txtPrecedingInvoice, "1000");
    typeInto(page.txtDueDate, "01-31-2027");
    typeInto(page.txtBuyerReference, "04011000-12345-34");
    typeInto(page.txtBuyerVatId, "DE123456789");
    typeInto(page.txtBuyerEmail, "invoices@example.de");
    typeInto(page.txtBuyerCountryCode, "DE");
    typeInto(page.txtShipCountryCode, "AT");
    save();
    QCOMPARE(m_dialogs.messages(), QStringList());

    // Starts from the old record and changes just the typed fields. The comparison with the stored
    // record then fails for a missing value and equally for a byte changed outside these fields.
    std::string expected = before;
    for (const auto &[field, text] :
         std::initializer_list<std::pair<const char *, std::string>>{{"DueDate", "01-31-2027"},
                                                                     {"DocumentType", "381"},
                                                                     {"BuyerReference", "04011000-12345-34"},
                                                                     {"BuyerVatId", "DE123456789"},
                                                                     {"BuyerEmail", "invoices@example.de"},
                                                                     {"BuyerCountryCode", "DE"},
                                                                     {"ShipCountryCode", "AT"},
                                                                     {"PrecedingInvoice", "1000"}})
        expected = withField(expected, field, text);
    const std::string stored = storedHeader();
    QCOMPARE(stored, expected);
    // The expected record is built from the same layout the save uses, so a field moved in the
    // layout would move in both and go unnoticed. The fixed offsets catch that: the due date takes
    // the 4 bytes from 729, so the type starts at 733.
    QCOMPARE(stored.substr(733, 3), std::string("381"));
    // The two country codes lie side by side, the buyer's at 852 and the ship-to code at 854,
    // which is why one four-byte read covers both.
    QCOMPARE(stored.substr(852, 4), std::string("DEAT"));
    QCOMPARE(stored.substr(0, TaxBytesFrom), before.substr(0, TaxBytesFrom)); // the header's own fields untouched
}

void InvoiceTaxPageTest::refusedValuesNameTheField_data()
{
    // The first column is a name for boxNamed, with one exception: "credit note" stands for
    // choosing that document type and typing nothing. The caption is the text the refusal has to
    // contain, so the user can tell which box is meant.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // Has the right form but names no day, since February 2027 ends on the 28th. A check of the
    // pattern alone would let it through.
    QTest::newRow("due date not a day") << "txtDueDate"
                                        << "02-30-2027"
                                        << "Due Date";
    QTest::newRow("due date not a date") << "txtDueDate"
                                         << "soon"
                                         << "Due Date";
    QTest::newRow("buyer VAT id too short") << "txtBuyerVatId"
                                            << "DE12345"
                                            << "Buyer VAT ID";
    QTest::newRow("buyer VAT id without country") << "txtBuyerVatId"
                                                  << "123456789"
                                                  << "Buyer VAT ID";
    QTest::newRow("e-mail without domain") << "txtBuyerEmail"
                                           << "invoices"
                                           << "Buyer E-mail";
    // Two letters, so the length is right; the refusal has to come from looking the code up. The
    // next row covers the wrong length.
    QTest::newRow("buyer country unknown") << "txtBuyerCountryCode"
                                           << "XX"
                                           << "Buyer Country Code";
    QTest::newRow("ship country one letter") << "txtShipCountryCode"
                                             << "D"
                                             << "Ship To Country Code";
    QTest::newRow("credit note correcting nothing") << "credit note"
                                                    << ""
                                                    << "Corrects Invoice";
}

void InvoiceTaxPageTest::refusedValuesNameTheField()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    const std::string before = storedHeader();
    InvoiceTaxPage &page = editTaxPage();
    // Holds the box that has to end up with the focus. The preset serves the credit note row,
    // where the fault is the box left without an invoice number; the other rows replace it in the
    // same expression that types the text.
    QLineEdit *refused = page.txtPrecedingInvoice;
    if (box == "credit note")
        choose(page.cboDocumentType, 1);
    else
        typeInto(refused = boxNamed(page, box), text);
    window().invoice().pages()->setCurrentIndex(0); // saved from the header page, as the user does
    save();

    // QCOMPARE leaves the function when it fails, so first() below is not reached with an empty
    // list. The exact count also rules out a second message for the same fault.
    QCOMPARE(m_dialogs.shown.size(), 1);
    const QString message = m_dialogs.shown.first().text;
    QVERIFY2(message.contains(caption), qPrintable(message));
    QVERIFY2(message.contains("Nothing was saved"), qPrintable(message));
    // The whole record is compared, so a refusal that had already written some of the other fields
    // would be noticed.
    QCOMPARE(storedHeader(), before);
    QVERIFY(window().invoice().header().inEditMode());
    // The box at fault is brought on screen for the correction.
    QCOMPARE(window().invoice().pages()->currentIndex(), int(InvoiceStep::TaxPageIndex));
    // Focus can arrive a little later through the event loop, so the check is repeated until it
    // holds or times out. The cast gives both sides the same pointer type, which the comparison
    // needs.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(refused));
}

void InvoiceTaxPageTest::documentTypeChoice_data()
{
    // The stored value is a byte array because a row may hold bytes that are no readable text. The
    // last column is what the file has to hold once the other choice is made and saved.
    QTest::addColumn<QByteArray>("storedBytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("otherChoiceStores");
    QTest::newRow("blank reads as invoice") << QByteArray("   ") << "Invoice" << QByteArray("381");
    QTest::newRow("380") << QByteArray("380") << "Invoice" << QByteArray("381");
    QTest::newRow("381") << QByteArray("381") << "Credit Note" << QByteArray("380");
    // The hex escape ends before Z, which is no hex digit, so this is three bytes: the digit 9, a
    // byte of value 1 and the letter Z. That matches the width of the field.
    QTest::newRow("other bytes read as invoice") << QByteArray("9\x01Z") << "Invoice" << QByteArray("381");
}

void InvoiceTaxPageTest::documentTypeChoice()
{
    QFETCH(QByteArray, storedBytes);
    QFETCH(QString, shown);
    QFETCH(QByteArray, otherChoiceStores);
    {
        // The inner block gives up this record object before the page is opened for editing.
        auto headers = object("InvHdr.dat");
        headers->GetFirst();
        std::string record = headers->buffer();
        // Put in by offset instead of through withField, so that the row's bytes reach the file
        // exactly as given, whatever the codec would make of them.
        record.replace(733, 3, storedBytes.toStdString());
        record.replace(856, 4, "1000"); // a credit note names what it corrects
        rewriteFirstRecord("InvHdr.dat", record);
    }
    InvoiceTaxPage &page = editTaxPage();
    QCOMPARE(page.cboDocumentType->currentText(), shown);
    // Turns 0 into 1 and 1 into 0, so each row changes the choice. A save without a change would
    // not show whether the type is written.
    choose(page.cboDocumentType, 1 - page.cboDocumentType->currentIndex());
    save();
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(QByteArray::fromStdString(storedHeader().substr(733, 3)), otherChoiceStores);
}

void InvoiceTaxPageTest::oldBytesShowEmptyAndStay()
{
    // What an older program may have left after the header's own fields.
    std::string old;
    {
        auto headers = object("InvHdr.dat");
        headers->GetFirst();
        old = headers->buffer();
        // Covers everything from the due date to the end of the 900-byte record, which is 171
        // bytes.
        std::string leftOver(size_t(900 - TaxBytesFrom), '\0');
        // Every byte lands between 0x80 and 0xFE: index 0 gives 0x80, index 1 gives 0x87, index 18
        // gives 0xFE and index 19 wraps round to 0x86. With the high bit set none of them is an
        // ASCII digit, letter or blank, and the changing values reveal bytes that were moved as
        // well as bytes that were cleared.
        for (size_t i = 0; i < leftOver.size(); ++i)
            leftOver[i] = char(0x80 + (i * 7) % 0x7f); // no valid date, code, id or address
        old.replace(TaxBytesFrom, leftOver.size(), leftOver);
        rewriteFirstRecord("InvHdr.dat", old);
    }
    // The page is taken without entering edit mode, because the boxes have to be empty as soon as
    // the record is shown, before anyone edits.
    InvoiceTaxPage &page = taxPage();
    window().tab1()->setCurrentIndex(1);
    // A left-over value has to look like no value at all. The failure text names the box and what
    // it shows, since the loop alone would not tell them apart.
    for (BoundTextBox *box : page.allBoxes())
        QVERIFY2(box->text().isEmpty(), qPrintable(box->accessibleName() + " shows " + box->text()));
    QCOMPARE(page.cboDocumentType->currentText(), QString("Invoice"));

    // Another field saved: every left-over byte stays as it was.
    window().invoice().header().cmdBtr()[1]->click();
    QLineEdit *po = window().invoice().header().page()->txtPO;
    typeInto(po, "PO-77");
    save();
    QCOMPARE(m_dialogs.messages(), QStringList());
    const std::string stored = storedHeader();
    // The document type bytes are covered too: the choice reads Invoice, yet saving must not turn
    // those bytes into 380. A save that wrote every control back would wipe out the left-over
    // bytes and fail here.
    QCOMPARE(stored, withField(old, "PONumber", "PO-77"));

    // A box typed over stores its value; the others keep their bytes.
    window().invoice().header().cmdBtr()[1]->click();
    typeInto(page.txtBuyerCountryCode, "FR");
    save();
    QCOMPARE(m_dialogs.messages(), QStringList());
    // Compared with the record after the first save, not with `old`, because that one already
    // holds PO-77. Just the two bytes of the buyer's country may differ.
    QCOMPARE(storedHeader(), withField(stored, "BuyerCountryCode", "FR"));
}

void InvoiceTaxPageTest::countryCodesProposedFromTheCountry()
{
    InvoiceTaxPage &page = editTaxPage();
    HeaderPage &header = *window().invoice().header().page();
    window().invoice().pages()->setCurrentIndex(0);
    // The customer's country is on the header page and the code on the tax page, so the proposal
    // has to cross from one page to the other while typing, before any save.
    typeInto(header.TxtCust[8], "Germany");
    QCOMPARE(page.txtBuyerCountryCode->text(), QString("DE"));
    typeInto(header.TxtCust[8], "USA"); // a proposal follows the country
    QCOMPARE(page.txtBuyerCountryCode->text(), QString("US"));
    // A country without a known code has to empty the box. Keeping US from the step before would
    // store a code that contradicts the country.
    typeInto(header.TxtCust[8], "Atlantis");
    QCOMPARE(page.txtBuyerCountryCode->text(), QString());

    typeInto(page.txtShipCountryCode, "DK"); // typed by the user: never overwritten
    // The same kind of change that moved the buyer's code has no effect here, because this box
    // holds text the user typed.
    typeInto(header.txtShip[8], "France");
    QCOMPARE(page.txtShipCountryCode->text(), QString("DK"));

    // The copy button copies the country, which proposes the customer's code.
    header.cmdButtons[1]->click();
    // France was typed as the ship-to country and comes over to the customer. The buyer's code was
    // last empty through a proposal, not through typing, so it may still follow and becomes FR.
    QCOMPARE(page.txtBuyerCountryCode->text(), QString("FR"));
    save();
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(storedHeader().substr(852, 4), std::string("FRDK"));
}

void InvoiceTaxPageTest::boxesFollowTheHeaderModes()
{
    InvoiceTaxPage &page = taxPage();
    // No button has been pressed yet, so the header is being looked at and not edited. The same
    // controls are then checked in edit mode and once more after the save.
    window().tab1()->setCurrentIndex(1);
    for (QWidget *control : page.editables())
        QVERIFY(!control->isEnabled());
    editTaxPage();
    for (QWidget *control : page.editables())
        QVERIFY(control->isEnabled());
    save();
    for (QWidget *control : page.editables())
        QVERIFY(!control->isEnabled());
    // The header's keys act on the tax page: Ctrl+E opens it for editing.
    window().invoice().pages()->setCurrentIndex(InvoiceStep::TaxPageIndex);
    // There may be no focused widget at this point, and a key sent to a null pointer would go
    // nowhere. The window itself receives the shortcut in that case.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget *>(&window()), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(window().invoice().header().inEditMode());
}

void InvoiceTaxPageTest::supplyDatesStoredAtTheirBytes()
{
    const std::string before = storedHeader();
    InvoiceTaxPage &page = editTaxPage();
    // These names match the captions that the refusals in supplyDateChecks have to mention, so
    // they are fixed here as well.
    QCOMPARE(page.txtDeliveryDate->accessibleName(), QString("Delivery Date"));
    QCOMPARE(page.txtPeriodEnd->accessibleName(), QString("Period End"));
    typeInto(page.txtDeliveryDate, "03-01-2027");
    typeInto(page.txtPeriodEnd, "3/31/2027"); // the other form a date box takes
    save();
    QCOMPARE(m_dialogs.messages(), QStringList());
    const std::string stored = storedHeader();
    // Both ways of typing a date have to end in the same stored form: 3/31/2027 is compared with
    // the record that 03-31-2027 gives.
    QCOMPARE(stored, withField(withField(before, "DeliveryDate", "03-01-2027"), "PeriodEnd", "03-31-2027"));
    // A date takes four bytes: day, month, then the year with its low byte first. 2027 is 0x07EB,
    // hence eb 07, and 0x1f is day 31. The delivery date fills 886 to 889 and the period end 890
    // to 893.
    QCOMPARE(stored.substr(886, 8), std::string("\x01\x03\xeb\x07\x1f\x03\xeb\x07", 8)); // day, month, year
    QCOMPARE(stored.substr(894), before.substr(894));                                    // the spare bytes
}

void InvoiceTaxPageTest::supplyDateChecks_data()
{
    // Both dates are typed in every row. An empty `refusedBox` means the save has to go through,
    // and the caption is then not looked at.
    QTest::addColumn<QString>("delivery");
    QTest::addColumn<QString>("periodEnd");
    QTest::addColumn<QString>("refusedBox"); // empty: stored
    QTest::addColumn<QString>("caption");    // what the refusal names
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << "";
    QTest::newRow("a single date of supply") << "03-15-2027"
                                             << ""
                                             << ""
                                             << "";
    QTest::newRow("a service period") << "03-01-2027"
                                      << "03-31-2027"
                                      << ""
                                      << "";
    // An end equal to its start is allowed; the end is refused only when it lies before the start.
    QTest::newRow("a period of one day") << "03-01-2027"
                                         << "03-01-2027"
                                         << ""
                                         << "";
    // Compared as text, 01-14-2027 would sort before 12-15-2026 and this valid period would be
    // refused. The row holds the check to comparing real dates.
    QTest::newRow("a period over the year's end") << "12-15-2026"
                                                  << "01-14-2027"
                                                  << ""
                                                  << "";
    QTest::newRow("end before start") << "03-31-2027"
                                      << "03-01-2027"
                                      << "txtPeriodEnd"
                                      << "Period End";
    // The reverse of the row over the year's end: as text 12-31-2026 sorts after 01-01-2027, so a
    // text comparison would accept a period that ends a day too early.
    QTest::newRow("end a day before start") << "01-01-2027"
                                            << "12-31-2026"
                                            << "txtPeriodEnd"
                                            << "Period End";
    // The box named is the empty one and not the one typed into, because the missing start is what
    // has to be filled in.
    QTest::newRow("end without start") << ""
                                       << "03-31-2027"
                                       << "txtDeliveryDate"
                                       << "Delivery Date";
    // 2027 is no leap year, so February has no 29th.
    QTest::newRow("delivery not a day") << "02-29-2027"
                                        << ""
                                        << "txtDeliveryDate"
                                        << "Delivery Date";
    QTest::newRow("delivery not a date") << "next week"
                                         << ""
                                         << "txtDeliveryDate"
                                         << "Delivery Date";
    QTest::newRow("end not a day") << "03-01-2027"
                                   << "04-31-2027"
                                   << "txtPeriodEnd"
                                   << "Period End";
    // With the month read first, 31-03 would be month 31. It has to be refused and not quietly
    // turned round into March 31.
    QTest::newRow("end day first") << "03-01-2027"
                                   << "31-03-2027"
                                   << "txtPeriodEnd"
                                   << "Period End";
}

void InvoiceTaxPageTest::supplyDateChecks()
{
    QFETCH(QString, delivery);
    QFETCH(QString, periodEnd);
    QFETCH(QString, refusedBox);
    QFETCH(QString, caption);
    const std::string before = storedHeader();
    InvoiceTaxPage &page = editTaxPage();
    typeInto(page.txtDeliveryDate, delivery);
    typeInto(page.txtPeriodEnd, periodEnd);
    window().invoice().pages()->setCurrentIndex(0); // saved from the header page, as the user does
    save();
    if (refusedBox.isEmpty()) {
        QCOMPARE(m_dialogs.messages(), QStringList());
        // Read back from the file through the field names. The text comes back in the form the
        // rows use, so an empty date has to return as an empty string and not as some zero date.
        auto headers = object("InvHdr.dat");
        headers->GetFirst();
        QCOMPARE(headers->FieldValue("DeliveryDate"), delivery);
        QCOMPARE(headers->FieldValue("PeriodEnd"), periodEnd);
        return;
    }
    QCOMPARE(m_dialogs.shown.size(), 1);
    const QString message = m_dialogs.shown.first().text;
    QVERIFY2(message.contains(caption), qPrintable(message));
    QVERIFY2(message.contains("Nothing was saved"), qPrintable(message));
    QCOMPARE(storedHeader(), before);
    QVERIFY(window().invoice().header().inEditMode()); // the text stays for correcting
    // What was typed stays in both boxes, even when it is no date at all such as "next week", and
    // the box that was not at fault keeps its text too.
    QCOMPARE(page.txtDeliveryDate->text(), delivery);
    QCOMPARE(page.txtPeriodEnd->text(), periodEnd);
    QCOMPARE(window().invoice().pages()->currentIndex(), int(InvoiceStep::TaxPageIndex));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(boxNamed(page, refusedBox)));
}

void InvoiceTaxPageTest::newProposesTheInvoiceDateAsSupplyDate()
{
    InvoiceHeader &header = window().invoice().header();
    window().tab1()->setCurrentIndex(1);
    // Button 2 starts a new header with today as the invoice date. The date of supply has to take
    // over the same day without anything being typed.
    header.cmdBtr()[2]->click(); // New
    const QString today = QDate::currentDate().toString("MM-dd-yyyy");
    QCOMPARE(header.page()->txtInvDate->text(), today);
    InvoiceTaxPage &page = taxPage();
    QCOMPARE(page.txtDeliveryDate->text(), today);
    QVERIFY(page.txtDeliveryDate->isEnabled()); // changeable before the save
    QCOMPARE(page.txtPeriodEnd->text(), QString());
    typeInto(header.page()->txtInvoiceNumber, "1002");
    save();
    QCOMPARE(m_dialogs.messages(), QStringList());
    auto headers = object("InvHdr.dat");
    // Key 2 finds headers by invoice number. The search stops at the first number equal to or
    // after the one asked for, so the number is compared afterwards; without that, a header that
    // was never saved could be mistaken for its neighbour.
    headers->SetKeyNumber(2);
    headers->SetFieldValue("InvNumber", "1002");
    headers->GetGreaterOrEqual();
    QCOMPARE(headers->FieldValue("InvNumber"), QString("1002"));
    QCOMPARE(headers->FieldValue("DeliveryDate"), today);

    // A blank date of supply is allowed.
    header.cmdBtr()[2]->click();
    typeInto(header.page()->txtInvoiceNumber, "1003");
    // Deletes the proposed date. The save must keep it blank and not propose today a second time.
    typeInto(page.txtDeliveryDate, "");
    save();
    QCOMPARE(m_dialogs.messages(), QStringList());
    headers->SetFieldValue("InvNumber", "1003");
    headers->GetGreaterOrEqual();
    QCOMPARE(headers->FieldValue("InvNumber"), QString("1003"));
    QCOMPARE(headers->FieldValue("DeliveryDate"), QString());
}

void InvoiceTaxPageTest::documentCarriesTheDates()
{
    {
        auto headers = object("InvHdr.dat"); // the invoice a credit note corrects
        // Clearing first keeps values of an earlier record out of the new one. The header is
        // stored directly, not through the window, and status 0 confirms it is there before the
        // credit note refers to it.
        headers->Clear();
        headers->SetFieldValue("InvNumber", "1000");
        headers->SetFieldValue("InvDate", "02-14-2027");
        headers->Insert();
        QCOMPARE(headers->Status(), 0);
    }
    InvoiceStep &step = window().invoice();
    // With 1000 added, the file holds more than one header, so the window's own record object is
    // placed on 1001 by number instead of relying on whichever comes first.
    step.InvHdr().SetKeyNumber(2);
    step.InvHdr().SetFieldValue("InvNumber", "1001");
    step.InvHdr().GetGreaterOrEqual(); // the window shows 1001
    InvoiceTaxPage &page = editTaxPage();
    typeInto(page.txtDeliveryDate, "02-01-2027");
    typeInto(page.txtPeriodEnd, "02-28-2027");
    save();
    QCOMPARE(m_dialogs.messages(), QStringList());
    documents::InvoiceData invoice;
    // Fills the document data from the header just saved. This is the way the dates get from the
    // record to the printed invoice.
    step.putInvoiceOnScreen(invoice);
    QCOMPARE(invoice.invoiceTax.deliveryDate, QString("02-01-2027"));
    QCOMPARE(invoice.invoiceTax.periodEnd, QString("02-28-2027"));
    QCOMPARE(invoice.invoiceTax.precedingInvoiceDate, QString()); // an invoice corrects nothing

    editTaxPage();
    choose(page.cboDocumentType, 1);
    typeInto(page.txtPrecedingInvoice, "1000");
    save();
    QCOMPARE(m_dialogs.messages(), QStringList());
    // Finding the date of invoice 1000 means reading another header. The position is noted first,
    // so the checks below can tell whether that reading moved the window away from 1001.
    const qint32 shown = step.InvHdr().Position();
    documents::InvoiceData creditNote;
    step.putInvoiceOnScreen(creditNote);
    QCOMPARE(creditNote.invoiceTax.precedingInvoice, QString("1000"));
    // The date comes from the header of 1000, stored at the start of this test; on the tax page
    // just the number was typed.
    QCOMPARE(creditNote.invoiceTax.precedingInvoiceDate, QString("02-14-2027"));
    QCOMPARE(creditNote.txtInvoiceNumber, QString("1001"));
    QCOMPARE(step.InvHdr().Position(), shown); // the window's header stays put
    QCOMPARE(step.InvHdr().FieldValue("InvNumber"), QString("1001"));

    // An invoice number no header has: its date is unknown, nothing is refused.
    editTaxPage();
    typeInto(page.txtPrecedingInvoice, "999");
    save();
    QCOMPARE(m_dialogs.messages(), QStringList());
    // A number without a header leaves the date empty and still saves, which differs from a
    // missing number, which is refused.
    documents::InvoiceData unknown;
    step.putInvoiceOnScreen(unknown);
    QCOMPARE(unknown.invoiceTax.precedingInvoiceDate, QString());
}

// Makes a main with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(InvoiceTaxPageTest)
#include "test_invoice_tax_page.moc"
