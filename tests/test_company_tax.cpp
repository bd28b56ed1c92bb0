// The company's "Tax and Payment" page through the real window: what it shows
// of the stored bytes, what it stores, what it refuses, the codes the
// company's country proposes, and the sample company with tax data.
#include "CompanyPage.h"
#include "SellerTaxCheck.h"
#include "TaxPaymentPage.h"
#include "TestRecords.h"
#include "TitlesPage.h"
#include "WorkspaceFixture.h"

#include <QAbstractButton>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <cstring>

// Lets sellerTaxFollowsTheCompanyShown() take the data back out of the QVariant in which
// QSignalSpy keeps a signal's argument.
Q_DECLARE_METATYPE(documents::SellerTaxData)

namespace {

// The tax and payment fields: from the scheme's byte to the record's end.
constexpr int TaxFirstByte = 857;
// One past the last tax byte: the exemption reason starts at 998 and is 40 wide, 998 + 40 = 1038.
// The whole block is 1038 - 857 = 181 bytes.
constexpr int TaxEndByte = 1038;

// Values the page accepts on saving, so a test can change one field and know that a refusal is
// about that one. ExemptionReason has to stay last, because showsTheStoredTaxData() fills it
// through last().
const QList<QPair<QString, QString>> GermanSeller{{"VatScheme", "S"},
                                                  {"CountryCode", "DE"},
                                                  {"CurrencyCode", "EUR"},
                                                  {"DefaultVatRate", "19"},
                                                  {"VatId", "DE136695976"},
                                                  {"TaxNumber", "2893081508152"},
                                                  {"Iban", "DE89370400440532013000"},
                                                  {"Bic", "COBADEFFXXX"},
                                                  {"SellerEmail", "billing@harbor.example"},
                                                  {"ExemptionReason", ""}};

// The bytes a field of the company layout holds in `record`.
QByteArray bytesOf(const std::string &record, const char *field)
{
    // The place comes from the layout, not from numbers written here;
    // saveWritesTheBytesAtTheirPlaces() is the test that pins the numbers themselves. `field` has
    // to be a name the layout knows, since the index found is used directly.
    const records::RecordLayout &layout = *records::layoutForFile("Company.dat");
    const records::FieldDef &f = layout.fields[size_t(layout.fieldIndex(field))];
    return QByteArray(record.data() + f.offset, f.width);
}

// Text fields are stored from the left and filled up with blanks: padded("DE136695976", 20) adds
// 20 - 11 = 9 of them. The text may not be longer than the width.
QByteArray padded(const QByteArray &text, int width) { return text + QByteArray(width - int(text.size()), ' '); }

} // namespace

// Tests put records into the files first and then open the window, which shows the first company.
// They drive it through the buttons of cmdBtr2(), known by index: 1 Edit, 2 New, 3 Save, 4 Delete,
// 6 Next, 7 Previous, 12 First. Dialogs land in m_dialogs, where the test reads the messages and
// may set answers. QObject has to stay the first base class, as moc demands.
class CompanyTaxTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and before each data row, so no row sees the
    // records of another.
    void init() { startAfresh(); }
    // Runs after a failed test as well, so a window does not outlive the test that opened it.
    void cleanup() { m_window.reset(); }
    void showsTheStoredTaxData();
    void saveWritesTheBytesAtTheirPlaces();
    void followsTheCompanyButtons();
    void refusedValues_data();
    void refusedValues();
    void chargedVatNeedsARate();
    void questionsBeforeSaving_data();
    void questionsBeforeSaving();
    void oldBytesShowEmptyAndStay_data();
    void oldBytesShowEmptyAndStay();
    void countryProposesCodes_data();
    void countryProposesCodes();
    void proposalNeverReplacesWhatWasTyped();
    void sellerTaxFollowsTheCompanyShown();
    void sampleCompanyWithTaxData();
    void settingsSavedReadAndDeletedWithTheCompany();
    void exemptionTextIsAReason();
    void folderWithoutSettingsStaysWithout();
    void clearedSettingsUpdateTheRecord();
    void settingsFollowTheCompanyShown();
    void newCompanyProposesPaperSize_data();
    void newCompanyProposesPaperSize();

private:
    // Writes straight to Company.dat, past the page and its checks, so it can also store a
    // combination that the page would ask about. It has to return void, because a failing QCOMPARE
    // leaves the function without a value.
    void addTaxedCompany(int number, const QString &name, const QList<QPair<QString, QString>> &tax)
    {
        auto company = object("Company.dat");
        // Clearing comes before the fields are set, so that those not named in `tax` start out
        // blank.
        company->Clear();
        company->SetFieldValue("CompanyNumber", QString::number(number));
        company->SetFieldValue("CompanyName", name);
        company->SetFieldValue("CompanyCountry", "Germany");
        for (const auto &[field, value] : tax)
            company->SetFieldValue(field, value);
        company->Insert();
        // Status 0 means the last operation on the file succeeded; the other helpers rely on the
        // same rule.
        QCOMPARE(company->Status(), 0);
    }
    // The first stored company's bytes, as the file holds them.
    std::string storedCompany()
    {
        // Reads through a record object of its own, so the bytes come from the file and not from
        // what the window holds. An empty string stands for no record or a failed read.
        auto company = object("Company.dat");
        company->GetFirst();
        return company->Status() == 0 ? company->buffer() : std::string();
    }
    // Has a side effect: it brings the company tab and its third page to the front, which typing
    // and focus need. A test that checks which page is showing must do so before calling this or
    // box().
    TaxPaymentPage &taxPage()
    {
        frmInvoices &w = window();
        w.tab1()->setCurrentIndex(0);
        w.company().pages()->setCurrentIndex(2);
        return *w.company().taxPage();
    }
    // The company's further settings as CompExt.dat holds them; empty when it has none.
    QMap<QString, QString> storedSettings(int number)
    {
        auto settings = object("CompExt.dat");
        settings->SetFieldValue("CompanyNumber", QString::number(number));
        // Finds the first record at or after the number, which may belong to another company: with
        // records 1 and 3, asking for 2 lands on 3. Hence the comparison of the number below.
        settings->GetGreaterOrEqual();
        if (settings->Status() != 0 || settings->FieldValue("CompanyNumber") != QString::number(number))
            return {};
        // The map always has these four keys when a record exists, even if all are blank. An empty
        // map therefore means no record, and tests use that difference.
        QMap<QString, QString> fields;
        for (const char *field : {"LegalName", "InvoiceLanguage", "PaperSize", "ExemptionText"})
            fields[field] = settings->FieldValue(field);
        return fields;
    }
    int settingsRecords()
    {
        auto settings = object("CompExt.dat");
        int count = 0;
        // The walk ends at the first status other than 0, so a file with no records counts as 0.
        for (settings->GetFirst(); settings->Status() == 0; settings->GetNext())
            ++count;
        return count;
    }
    // Stores settings without the window, as if saved earlier. The tests call it before they open
    // the window, which then reads the record along with the company.
    void addSettings(int number, const QMap<QString, QString> &fields)
    {
        auto settings = object("CompExt.dat");
        settings->Clear();
        settings->SetFieldValue("CompanyNumber", QString::number(number));
        for (auto [field, value] : fields.asKeyValueRange())
            settings->SetFieldValue(field, value);
        settings->Insert();
        QCOMPARE(settings->Status(), 0);
    }
    // Picks the entry of `code` in `choice` as the user does.
    static void pick(BoundChoiceBox *choice, const QString &code)
    {
        // Entries are found by code, not by caption, so the wording on screen can change freely.
        // findData() gives -1 for an unknown code, which fails here instead of silently clearing
        // the choice.
        const int index = choice->findData(code);
        QVERIFY(index >= 0);
        choice->setCurrentIndex(index);
        // QComboBox sends activated() for a choice made by the user, not for setCurrentIndex(), so
        // it is sent by hand. Without it, code listening for a user's choice would not hear of the
        // pick.
        emit choice->activated(index);
    }
    documents::SellerSettings settingsInTheDocument()
    {
        // Takes the way a document does, through putCompanyOnScreen(), so the result is what the
        // window holds, whether or not it has been saved.
        documents::InvoiceData data;
        window().company().putCompanyOnScreen(data);
        return data.sellerSettings;
    }
    // Relies on txtTax having the order of TaxPaymentPage::Fields. The scheme is not reached this
    // way, as it has the choice box cboVatScheme. Going through taxPage() also brings the page to
    // the front.
    BoundTextBox *box(const QString &field) { return taxPage().txtTax[int(TaxPaymentPage::Fields.indexOf(field))]; }
    // Picks the scheme's entry as the user does.
    void pickScheme(const QString &code)
    {
        BoundChoiceBox *scheme = taxPage().cboVatScheme;
        const int index = scheme->findData(code);
        QVERIFY(index >= 0);
        scheme->setCurrentIndex(index);
        // Sent by hand for the same reason as in pick().
        emit scheme->activated(index);
    }
    void typeInto(const QString &field, const QString &text)
    {
        BoundTextBox *b = box(field);
        // Focus comes first because entering a code box can fill in the proposed code. Selecting
        // after that makes the typed text replace the proposal as well as any older text.
        b->setFocus();
        b->selectAll();
        // keyClicks() with an empty text presses nothing and would leave the old value, so
        // emptying takes a Delete on the selection. Real key presses are used because setText()
        // does not count as an edit by the user: QLineEdit sends no textEdited() for it.
        if (text.isEmpty())
            QTest::keyClick(b, Qt::Key_Delete);
        else
            QTest::keyClicks(b, text);
    }
};

// One stored record is checked along three ways out: the boxes, sellerTaxOnScreen(), and the
// document data filled by putCompanyOnScreen(). All three have to agree.
void CompanyTaxTest::showsTheStoredTaxData()
{
    QList<QPair<QString, QString>> tax = GermanSeller;
    // A reason is filled in although the scheme is S, so that no box is empty and each comparison
    // proves something. The record goes straight to the file, so no check on saving is involved.
    tax.last().second = "Kleinunternehmer";
    addTaxedCompany(1, "Acme", tax);
    TaxPaymentPage &page = taxPage();
    QCOMPARE(window().company().pages()->tabText(2), QString("Tax and &Payment"));
    QCOMPARE(page.cboVatScheme->code(), QString("S"));
    QCOMPARE(page.cboVatScheme->currentText(), QString("Charges VAT (S)"));
    // The scheme was checked above by its code and caption, and has no text box to compare.
    for (const auto &[field, value] : tax)
        if (field != "VatScheme")
            QCOMPARE(box(field)->text(), value);
    QVERIFY(!box("Iban")->isEnabled()); // view mode, as the company page
    QVERIFY(!page.cboVatScheme->isEnabled());
    const documents::SellerTaxData shown = window().company().sellerTaxOnScreen();
    QCOMPARE(shown.vatScheme, QString("S"));
    QCOMPARE(shown.countryCode, QString("DE"));
    QCOMPARE(shown.currencyCode, QString("EUR"));
    QCOMPARE(shown.defaultVatRate, QString("19"));
    QCOMPARE(shown.vatId, QString("DE136695976"));
    QCOMPARE(shown.taxNumber, QString("2893081508152"));
    QCOMPARE(shown.iban, QString("DE89370400440532013000"));
    QCOMPARE(shown.bic, QString("COBADEFFXXX"));
    QCOMPARE(shown.sellerEmail, QString("billing@harbor.example"));
    QCOMPARE(shown.exemptionReason, QString("Kleinunternehmer"));
    documents::InvoiceData data;
    window().company().putCompanyOnScreen(data);
    QCOMPARE(data.sellerTax, shown);
}

// Offsets are written out as numbers on purpose: files already stored depend on them, so a shifted
// layout has to fail here even if reading and writing still agree with each other.
void CompanyTaxTest::saveWritesTheBytesAtTheirPlaces()
{
    addCompany(1, "Acme");
    const std::string before = storedCompany();
    window().company().cmdBtr2()[1]->click(); // Edit
    pickScheme("S");
    // Typed in lower case, expected in capitals both in the file and in the box after saving.
    typeInto("CountryCode", "de");
    typeInto("CurrencyCode", "eur");
    typeInto("DefaultVatRate", "7.5");
    typeInto("VatId", "DE136695976");
    typeInto("TaxNumber", "21/815/08150");
    typeInto("Iban", "DE89 3704 0044 0532 0130 00"); // as the bank prints it
    typeInto("Bic", "COBADEFFXXX");
    typeInto("SellerEmail", "billing@harbor.example");
    taxPage().cmdSave->click();
    // An empty list means no dialog came up at all, neither a refusal nor a question.
    QCOMPARE(m_dialogs.messages(), QStringList());
    const std::string after = storedCompany();
    QCOMPARE(after.size(), before.size());
    // The fields follow each other without gaps: 857 + 1 = 858, + 2 = 860, + 3 = 863, + 8 = 871, +
    // 20 = 891, + 18 = 909, + 34 = 943, + 11 = 954, + 44 = 998, + 40 = 1038, the end of the block.
    QCOMPARE(QByteArray(after.data() + 857, 1), QByteArray("S"));
    QCOMPARE(QByteArray(after.data() + 858, 2), QByteArray("DE"));
    QCOMPARE(QByteArray(after.data() + 860, 3), QByteArray("EUR"));
    double rate = 0;
    // The rate is stored as the eight bytes of a double. Offset 863 is no multiple of 8, so the
    // bytes are copied out instead of being read through a pointer to double.
    std::memcpy(&rate, after.data() + 863, 8);
    QCOMPARE(rate, 7.5);
    QCOMPARE(QByteArray(after.data() + 871, 20), padded("DE136695976", 20));
    // The slashes of the tax number are kept as typed, while the IBAN on the next line loses the
    // blanks it was typed with.
    QCOMPARE(QByteArray(after.data() + 891, 18), padded("21/815/08150", 18));
    QCOMPARE(QByteArray(after.data() + 909, 34), padded("DE89370400440532013000", 34));
    QCOMPARE(QByteArray(after.data() + 943, 11), padded("COBADEFFXXX", 11));
    QCOMPARE(QByteArray(after.data() + 954, 44), padded("billing@harbor.example", 44));
    // Nothing was typed for the reason, so its 40 bytes have to be blanks and not zero bytes.
    QCOMPARE(QByteArray(after.data() + 998, 40), QByteArray(40, ' '));
    QCOMPARE(after.substr(0, TaxFirstByte), before.substr(0, TaxFirstByte)); // the rest of the company as it was
    QCOMPARE(box("Iban")->text(), QString("DE89370400440532013000"));        // as stored
    QCOMPARE(box("CountryCode")->text(), QString("DE"));
}

void CompanyTaxTest::followsTheCompanyButtons()
{
    addTaxedCompany(1, "Acme", GermanSeller);
    CompanyStep &step = window().company();
    TaxPaymentPage &page = taxPage();
    // Save is enabled in view mode too, so its state does not tell viewing from editing; the boxes
    // do.
    QVERIFY(page.cmdSave->isEnabled());
    step.cmdBtr2()[1]->click(); // Edit
    // std::as_const keeps the loop from detaching the Qt container, which would copy it.
    for (BoundTextBox *b : std::as_const(page.txtTax))
        QVERIFY2(b->isEnabled(), qPrintable(b->accessibleName()));
    QVERIFY(page.cboVatScheme->isEnabled());
    QVERIFY(page.cmdSave->isEnabled());
    page.cmdSave->click(); // the tax page's Save: back to view mode
    QCOMPARE(m_dialogs.messages(), QStringList());
    QVERIFY(!box("Iban")->isEnabled());
    // Checked first because click() on a disabled button does nothing, and the failure would then
    // show up further down under a misleading line.
    QVERIFY(step.cmdBtr2()[2]->isEnabled());
    step.cmdBtr2()[2]->click(); // New: a blank company, stored at once
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(page.cboVatScheme->code(), QString());
    for (BoundTextBox *b : std::as_const(page.txtTax))
        QVERIFY2(b->text().isEmpty(), qPrintable(b->accessibleName()));
    QVERIFY(box("Iban")->isEnabled());
    step.cmdBtr2()[3]->click(); // Save
    QVERIFY(!box("Iban")->isEnabled());
    QVERIFY(!page.cboVatScheme->isEnabled());
    // Moving back has to refill the boxes that New had blanked, which shows that the blank company
    // did not overwrite the seller's record.
    step.cmdBtr2()[12]->click(); // First: the German seller again
    QCOMPARE(box("Bic")->text(), QString("COBADEFFXXX"));
    QCOMPARE(page.cboVatScheme->code(), QString("S"));
}

void CompanyTaxTest::refusedValues_data()
{
    // Each row spoils one field of the otherwise acceptable GermanSeller, so the single message
    // has to be about that field.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption"); // what the message names
    // Has the right length of 22 characters and differs from the stored IBAN only in 88 for 89, so
    // nothing but the check digits can give it away.
    QTest::newRow("IBAN check digits") << "Iban"
                                       << "DE88370400440532013000"
                                       << "IBAN";
    QTest::newRow("IBAN too short") << "Iban"
                                    << "DE8937040044"
                                    << "IBAN";
    // Eight digits after the country, where a German VAT ID has nine.
    QTest::newRow("VAT ID of too few digits") << "VatId"
                                              << "DE12345678"
                                              << "VAT ID";
    QTest::newRow("VAT ID without a country") << "VatId"
                                              << "123456789"
                                              << "VAT ID";
    // A BIC has 8 or 11 characters; 9 falls between the two.
    QTest::newRow("BIC of 9 characters") << "Bic"
                                         << "COBADEFFX"
                                         << "BIC";
    QTest::newRow("country not a country") << "CountryCode"
                                           << "QQ"
                                           << "Country code";
    QTest::newRow("currency not a currency") << "CurrencyCode"
                                             << "EUX"
                                             << "Currency code";
    QTest::newRow("rate of 120") << "DefaultVatRate"
                                 << "120"
                                 << "Default VAT rate %";
    // There is an @, but no dot in what follows it.
    QTest::newRow("e-mail without a domain") << "SellerEmail"
                                             << "billing@harbor"
                                             << "E-mail for invoices";
    QTest::newRow("e-mail without @") << "SellerEmail"
                                      << "billing.harbor.example"
                                      << "E-mail for invoices";
}

void CompanyTaxTest::refusedValues()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    addTaxedCompany(1, "Acme", GermanSeller);
    const std::string before = storedCompany();
    CompanyStep &step = window().company();
    step.cmdBtr2()[1]->click();
    typeInto(field, text);
    step.pages()->setCurrentIndex(0); // saved from the company page: the tax page comes to the front
    step.cmdBtr2()[3]->click();
    // Exactly one message: the check stops at the refused field, and saving does not go on to ask
    // anything else.
    QCOMPARE(m_dialogs.messages().size(), 1);
    const QString message = m_dialogs.messages().first();
    QVERIFY2(message.contains(caption) && message.contains("Nothing was saved"), qPrintable(message));
    QCOMPARE(storedCompany(), before);
    // Has to be checked before box() is called again, because box() turns to the tax page itself
    // and would make this true in any case.
    QCOMPARE(step.pages()->currentIndex(), 2);
    // Focus may arrive only once events are handled, so the comparison is repeated until it holds
    // or the time runs out.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box(field)));
    QVERIFY(box(field)->isEnabled()); // still editing, the text kept
    QCOMPARE(box(field)->text(), text);
}

// An empty rate under scheme S is refused outright. A rate of 0 is a different case, merely asked
// about, as questionsBeforeSaving() shows.
void CompanyTaxTest::chargedVatNeedsARate()
{
    addCompany(1, "Acme");
    const std::string before = storedCompany();
    window().company().cmdBtr2()[1]->click();
    pickScheme("S");
    window().company().titlesPage()->cmdSave->click(); // the titles page's Save checks the same company
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY2(m_dialogs.messages().first().contains("Default VAT rate %"), qPrintable(m_dialogs.messages().first()));
    QCOMPARE(storedCompany(), before);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box("DefaultVatRate")));
    // The empty code is the entry for no scheme, which lifts the need for a rate.
    pickScheme("");
    window().company().titlesPage()->cmdSave->click(); // no VAT: no rate wanted
    // The messages add up over the test, so a count still at 1 means the second save raised none.
    QCOMPARE(m_dialogs.messages().size(), 1);
    // Compared up to byte 857 only, as this save may write the tax fields that follow.
    QCOMPARE(storedCompany().substr(0, TaxFirstByte), before.substr(0, TaxFirstByte));
}

void CompanyTaxTest::questionsBeforeSaving_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("asksAbout"); // the field whose box takes the focus on No
    QTest::addColumn<QString>("named");
    // Both rows are savable but doubtful: the user is asked and may go ahead, unlike the values in
    // refusedValues(), which block the save.
    QTest::newRow("VAT charged at 0 %") << "S"
                                        << "0"
                                        << "DefaultVatRate"
                                        << "Default VAT rate %";
    QTest::newRow("exempt without a reason") << "E"
                                             << ""
                                             << "ExemptionReason"
                                             << "Exemption reason";
}

void CompanyTaxTest::questionsBeforeSaving()
{
    QFETCH(QString, scheme);
    QFETCH(QString, rate);
    QFETCH(QString, asksAbout);
    QFETCH(QString, named);
    addCompany(1, "Acme");
    const std::string before = storedCompany();
    window().company().cmdBtr2()[1]->click();
    pickScheme(scheme);
    typeInto("DefaultVatRate", rate);
    // Answers the first question with No. The second save is given no answer here and is expected
    // to go through.
    m_dialogs.messageAnswers = {Dialogs::Answer::No};
    taxPage().cmdSave->click();
    QCOMPARE(m_dialogs.shown.size(), 1);
    // Yes and No buttons mark it as a question rather than a refusal.
    QCOMPARE(m_dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
    QVERIFY2(m_dialogs.shown[0].text.contains(named), qPrintable(m_dialogs.shown[0].text));
    QCOMPARE(storedCompany(), before); // No: nothing stored
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box(asksAbout)));
    taxPage().cmdSave->click(); // Yes: saved as it is
    QCOMPARE(m_dialogs.shown.size(), 2);
    // Byte 857 holds the scheme's code, S or E depending on the row, which proves that the second
    // save reached the file.
    QCOMPARE(storedCompany()[857], scheme.toLatin1()[0]);
    QVERIFY(!box("Iban")->isEnabled());
}

void CompanyTaxTest::oldBytesShowEmptyAndStay_data()
{
    QTest::addColumn<QByteArray>("spare"); // what an older program left from byte 857 to the end
    QTest::newRow("0xFF") << QByteArray(TaxEndByte - TaxFirstByte, '\xFF');
    QTest::newRow("NUL") << QByteArray(TaxEndByte - TaxFirstByte, '\0');
    QByteArray text;
    // Repeated until it is long enough and then cut, so that the junk covers all 181 bytes and
    // each field gets some of it.
    while (text.size() < TaxEndByte - TaxFirstByte)
        text += "Xq7 old notes #~ \x01\x7F\xE9";
    QTest::newRow("text and control bytes") << text.left(TaxEndByte - TaxFirstByte);
    // Positions here count from byte 857: the IBAN at 909 is 909 - 857 = 52, the e-mail at 954 is
    // 97. Every replacement is as long as what it replaces, so the block keeps its 181 bytes.
    QByteArray mixed = QByteArray(TaxEndByte - TaxFirstByte, ' ');
    mixed.replace(0, 1, "Q");   // a scheme that is none
    mixed.replace(1, 2, "ZZ");  // no country
    mixed.replace(3, 3, "abc"); // no currency
    const double rate = 250;
    mixed.replace(6, 8, QByteArray(reinterpret_cast<const char *>(&rate), 8)); // out of range
    mixed.replace(52, 10, "DE00000000");                                       // IBAN too short
    mixed.replace(97, 10, "no address");                                       // an e-mail that is none
    QTest::newRow("values that are not valid") << mixed;
}

// Two rules together: bytes that make no valid value are shown as empty, and saving another field
// leaves them exactly as they were. Writing the empty boxes back would wipe data that an older
// program may still use.
void CompanyTaxTest::oldBytesShowEmptyAndStay()
{
    QFETCH(QByteArray, spare);
    const records::RecordLayout &layout = *records::layoutForFile("Company.dat");
    std::string record = testrecords::makeRecord(
        layout, {{"CompanyNumber", "1"}, {"CompanyName", "Old Mill"}, {"CompanyPhone", "555-0100"}});
    // The spare bytes have the length of the tax block, so the record keeps its size and its other
    // fields stay in place.
    record.replace(TaxFirstByte, size_t(spare.size()), spare.toStdString());
    {
        // The record goes in through the store itself, byte for byte, with no field conversion on
        // the way. The inner block ends the store's life before the window opens the same file.
        const auto file = records::makeRecordStore(layout, m_dir->filePath("Company.dat").toStdString());
        QCOMPARE(file->open(), 0);
        QCOMPARE(file->insert(record), 0);
    }
    TaxPaymentPage &page = taxPage();
    QCOMPARE(page.cboVatScheme->code(), QString());
    for (BoundTextBox *b : std::as_const(page.txtTax))
        QVERIFY2(b->text().isEmpty(), qPrintable(b->accessibleName() + " shows " + b->text()));
    // Invalid bytes must not reach a document either, so the data handed on equals a default one.
    QCOMPARE(window().company().sellerTaxOnScreen(), documents::SellerTaxData());

    CompanyStep &step = window().company();
    step.cmdBtr2()[1]->click();
    step.companyPage()->txtComp[6]->setText("555-0199"); // the phone
    step.cmdBtr2()[3]->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    const std::string after = storedCompany();
    QCOMPARE(bytesOf(after, "CompanyPhone"), padded("555-0199", int(bytesOf(after, "CompanyPhone").size())));
    // Built from the record as first stored, with just the phone's bytes taken from the result. A
    // difference in any other byte, in the tax block or outside it, fails the comparison.
    std::string expected = record;
    const records::FieldDef &phone = layout.fields[size_t(layout.fieldIndex("CompanyPhone"))];
    expected.replace(size_t(phone.offset), size_t(phone.width),
                     after.substr(size_t(phone.offset), size_t(phone.width)));
    // Compared as hex so that a failure can be read, as the records contain zero and control
    // bytes.
    QCOMPARE(QByteArray::fromStdString(after).toHex(), QByteArray::fromStdString(expected).toHex());
}

// A country is recognised by its English name, its own name or its two-letter code in either case.
// Text that is no country proposes nothing, the same as an empty box.
void CompanyTaxTest::countryProposesCodes_data()
{
    QTest::addColumn<QString>("country"); // the company's Country box
    QTest::addColumn<QString>("countryCode");
    QTest::addColumn<QString>("currencyCode");
    QTest::newRow("USA") << "USA"
                         << "US"
                         << "USD";
    QTest::newRow("Germany") << "Germany"
                             << "DE"
                             << "EUR";
    QTest::newRow("Deutschland") << "Deutschland"
                                 << "DE"
                                 << "EUR";
    QTest::newRow("a country code") << "ch"
                                    << "CH"
                                    << "CHF";
    QTest::newRow("no country") << ""
                                << ""
                                << "";
    QTest::newRow("not a country") << "Atlantis"
                                   << ""
                                   << "";
}

void CompanyTaxTest::countryProposesCodes()
{
    QFETCH(QString, country);
    QFETCH(QString, countryCode);
    QFETCH(QString, currencyCode);
    // First the bare function, with no country code typed, then the same expectations through the
    // page from placeholder to stored bytes.
    const ProposedCodes proposed = proposedCodes(country, QString());
    QCOMPARE(proposed.countryCode, countryCode);
    QCOMPARE(proposed.currencyCode, currencyCode);

    addCompany(1, "Acme");
    CompanyStep &step = window().company();
    QCOMPARE(box("CountryCode")->placeholderText(), QString()); // view mode: nothing greyed that reads as stored
    step.cmdBtr2()[1]->click();
    step.companyPage()->txtComp[7]->setText(country);
    // Until the box is entered, the proposal is just a greyed placeholder and not a value.
    QCOMPARE(box("CountryCode")->placeholderText(), countryCode);
    QCOMPARE(box("CurrencyCode")->placeholderText(), currencyCode);
    taxPage();
    box("CountryCode")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box("CountryCode")));
    // Entering the box turns the proposal into real text, which is then saved like typed text. For
    // a row without a proposal the box stays empty.
    QCOMPARE(box("CountryCode")->text(), countryCode);
    // Tab also checks that the currency box comes next after the country code.
    QTest::keyClick(box("CountryCode"), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box("CurrencyCode")));
    QCOMPARE(box("CurrencyCode")->text(), currencyCode);
    step.cmdBtr2()[3]->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    const std::string stored = storedCompany();
    // Without a proposal the expected bytes are blanks: padded("", 2) is two of them.
    QCOMPARE(bytesOf(stored, "CountryCode"), padded(countryCode.toLatin1(), 2));
    QCOMPARE(bytesOf(stored, "CurrencyCode"), padded(currencyCode.toLatin1(), 3));
}

void CompanyTaxTest::proposalNeverReplacesWhatWasTyped()
{
    addCompany(1, "Acme");
    CompanyStep &step = window().company();
    step.cmdBtr2()[1]->click();
    step.companyPage()->txtComp[7]->setText("Germany");
    // The company's country would propose DE, so AT can only come from the typing.
    typeInto("CountryCode", "AT"); // typed before entering: kept
    QCOMPARE(box("CountryCode")->text(), QString("AT"));
    QCOMPARE(box("CurrencyCode")->placeholderText(), QString("EUR")); // Austria's, from the code typed
    // Entering the box puts in EUR, and typeInto() then selects and deletes it: this is how a
    // proposal is first taken and then turned down.
    typeInto("CurrencyCode", "");
    QCOMPARE(box("CurrencyCode")->text(), QString()); // a proposal taken once, cleared, stays cleared
    box("CountryCode")->setFocus();
    box("CurrencyCode")->setFocus();
    // Lets pending focus events run, so that a proposal returning late would be noticed by the
    // next line.
    QApplication::processEvents();
    QCOMPARE(box("CurrencyCode")->text(), QString());
    step.cmdBtr2()[3]->click(); // saved with the currency left empty
    QCOMPARE(m_dialogs.messages(), QStringList());
    step.cmdBtr2()[12]->click(); // the company shown again: its empty box proposes again
    step.cmdBtr2()[1]->click();
    box("CountryCode")->setFocus();
    box("CurrencyCode")->setFocus();
    QCOMPARE(box("CurrencyCode")->text(), QString("EUR"));
    // AT was saved and is shown from the file, so entering the box proposes nothing over it.
    QCOMPARE(box("CountryCode")->text(), QString("AT"));
}

void CompanyTaxTest::sellerTaxFollowsTheCompanyShown()
{
    addTaxedCompany(1, "Acme", GermanSeller);
    addCompany(2, "Bolt");
    CompanyStep &step = window().company();
    QSignalSpy told(&step, &CompanyStep::sellerTaxShown);
    // Takes the argument of the latest signal. There has to be one, which is why the test waits
    // for the spy to fill before the first call.
    const auto last = [&told] { return told.last().first().value<documents::SellerTaxData>(); };
    step.cmdBtr2()[6]->click(); // Next: Bolt, no tax data
    // The signal may come after the click has returned, so the test waits for it.
    QTRY_VERIFY(!told.isEmpty());
    QCOMPARE(last(), documents::SellerTaxData());
    step.cmdBtr2()[7]->click(); // Previous: Acme
    QTRY_COMPARE(last().iban, QString("DE89370400440532013000"));
    QCOMPARE(last(), step.sellerTaxOnScreen());
    step.cmdBtr2()[1]->click();
    typeInto("Bic", "DEUTDEFF");
    // Cleared so that the count below covers the save alone; typing may send signals of its own.
    told.clear();
    step.cmdBtr2()[3]->click(); // Save
    // Compared without waiting: the save has to send the signal exactly once before click()
    // returns.
    QCOMPARE(told.size(), 1);
    QCOMPARE(last().bic, QString("DEUTDEFF"));
    told.clear();
    step.cmdBtr2()[4]->click(); // Delete: no company shown
    QTRY_VERIFY(!told.isEmpty());
    // With no company shown, listeners are sent empty data, so they do not go on working with the
    // deleted seller.
    QCOMPARE(last(), documents::SellerTaxData());
    told.clear();
    step.cmdBtr2()[2]->click(); // New
    QTRY_VERIFY(!told.isEmpty());
    QCOMPARE(last(), documents::SellerTaxData());
}

void CompanyTaxTest::sampleCompanyWithTaxData()
{
    // Runs the sample program twice into folders of their own, without and with --taxed, and reads
    // the results with no window involved.
    for (const bool taxed : {false, true}) {
        const QString folder = m_dir->filePath(taxed ? "taxed" : "plain");
        QStringList arguments{folder};
        if (taxed)
            arguments.prepend("--taxed");
        // Waits for the program to end and gives its exit status, so the files are complete when
        // they are read below.
        QCOMPARE(QProcess::execute(SAMPLE_DATA_PATH, arguments), 0);
        RecordAccessObject company(*records::layoutForFile("Company.dat"), folder + "/Company.dat");
        company.GetFirst();
        QCOMPARE(company.Status(), 0);
        if (!taxed) { // as it always was: blanks, and a rate of zero bytes
            // Six bytes are scheme, country and currency: 1 + 2 + 3, up to the rate at 863.
            QCOMPARE(QByteArray::fromStdString(company.buffer().substr(TaxFirstByte, 6)), QByteArray(6, ' '));
            QCOMPARE(QByteArray::fromStdString(company.buffer().substr(863, 8)), QByteArray(8, '\0'));
            // substr() runs to the end of the record, so this also pins the record's length: 1038
            // - 871 = 167 bytes have to follow the rate.
            QCOMPARE(QByteArray::fromStdString(company.buffer().substr(871)), QByteArray(TaxEndByte - 871, ' '));
            continue;
        }
        // The sample's e-mail may differ from the one in GermanSeller. It has to pass the page's
        // check and not be empty, as tested below.
        for (const auto &[field, value] : GermanSeller)
            if (field != "SellerEmail")
                QCOMPARE(company.FieldValue(field), value);
        // Filled by position, so the values have to follow the order of the members in
        // SellerTaxData.
        const documents::SellerTaxData given{company.FieldValue("VatScheme"),    company.FieldValue("CountryCode"),
                                             company.FieldValue("CurrencyCode"), company.FieldValue("DefaultVatRate"),
                                             company.FieldValue("VatId"),        company.FieldValue("TaxNumber"),
                                             company.FieldValue("Iban"),         company.FieldValue("Bic"),
                                             company.FieldValue("SellerEmail"),  company.FieldValue("ExemptionReason")};
        TaxCaptions captions;
        // Fields and Captions are parallel lists: the same index gives a field and the name a
        // refusal would use for it.
        for (int i = 0; i < TaxPaymentPage::Fields.size(); ++i)
            captions.insert(TaxPaymentPage::Fields[i], TaxPaymentPage::Captions[i]);
        QVERIFY(!sellerTaxRefusal(given, captions)); // every value one the page would store
        QVERIFY(!given.vatId.isEmpty() && !given.sellerEmail.isEmpty());
    }
    QProcess help;
    help.start(SAMPLE_DATA_PATH, {"--help"});
    QVERIFY(help.waitForFinished());
    QVERIFY(help.readAllStandardOutput().contains("--taxed"));
}

void CompanyTaxTest::settingsSavedReadAndDeletedWithTheCompany()
{
    // The second company gets no settings, to show that saving the first creates a record for that
    // one alone.
    addTaxedCompany(1, "Harbor Supply", GermanSeller);
    addTaxedCompany(2, "Second", GermanSeller);
    CompanyStep &step = window().company();
    TaxPaymentPage &page = taxPage();
    step.cmdBtr2()[1]->click(); // Edit
    for (QWidget *control :
         QList<QWidget *>{page.txtLegalName, page.cboInvoiceLanguage, page.cboPaperSize, page.txtExemptionText})
        QVERIFY2(control->isEnabled(), qPrintable(control->accessibleName()));
    QTest::keyClicks(page.txtLegalName, "Harbor Supply GmbH");
    pick(page.cboInvoiceLanguage, "de");
    pick(page.cboPaperSize, "A4");
    QTest::keyClicks(page.txtExemptionText, QStringLiteral("Steuerfreie innergemeinschaftliche Lieferung"));
    page.cmdSave->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    QVERIFY(!page.txtLegalName->isEnabled()); // view mode, as the company's boxes
    // Choices are stored by their code, "de", and not by the caption "Deutsch" that the new window
    // shows further down.
    const QMap<QString, QString> saved{{"LegalName", "Harbor Supply GmbH"},
                                       {"InvoiceLanguage", "de"},
                                       {"PaperSize", "A4"},
                                       {"ExemptionText", "Steuerfreie innergemeinschaftliche Lieferung"}};
    QCOMPARE(storedSettings(1), saved);
    QCOMPARE(settingsRecords(), 1); // company 2 was never saved with settings

    // A new window reads them back with the company, and the document carries them.
    m_window.reset();
    // The old window is gone, so this call opens another, and whatever it shows has come from the
    // files.
    TaxPaymentPage &again = taxPage();
    QCOMPARE(again.txtLegalName->text(), QString("Harbor Supply GmbH"));
    QCOMPARE(again.cboInvoiceLanguage->currentText(), QString("Deutsch"));
    QCOMPARE(again.cboPaperSize->currentText(), QString("A4"));
    QCOMPARE(again.txtExemptionText->text(), saved["ExemptionText"]);
    const documents::SellerSettings expected{"Harbor Supply GmbH", "de", "A4", saved["ExemptionText"]};
    QCOMPARE(settingsInTheDocument(), expected);

    // Deleted with the company: the other company's record (none) and file stay.
    window().company().cmdBtr2()[4]->click();
    // The question is the sole dialog: removing the settings along with the company raises no
    // message of its own.
    QCOMPARE(m_dialogs.messages(), QStringList({"Are you sure you wish to delete Record?"}));
    QCOMPARE(storedSettings(1), (QMap<QString, QString>()));
    QCOMPARE(settingsRecords(), 0);
    QCOMPARE(again.txtLegalName->text(), QString()); // blank boxes, as the company's
    QCOMPARE(settingsInTheDocument(), documents::SellerSettings());
}

// The counterpart of the exempt row in questionsBeforeSaving(): there an empty reason raises a
// question, here the longer text stands in for it. The sentence has 56 characters and would not
// fit the 40 bytes of ExemptionReason.
void CompanyTaxTest::exemptionTextIsAReason()
{
    addCompany(1, "Acme");
    window().company().cmdBtr2()[1]->click();
    pickScheme("E");
    QTest::keyClicks(taxPage().txtExemptionText, "Steuerfrei nach Paragraph 19 Absatz 1 Umsatzsteuergesetz");
    taxPage().cmdSave->click(); // printed in place of the reason: nothing to ask about
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(storedCompany()[857], 'E');
    QCOMPARE(storedSettings(1).value("ExemptionText"),
             QString("Steuerfrei nach Paragraph 19 Absatz 1 Umsatzsteuergesetz"));
}

void CompanyTaxTest::folderWithoutSettingsStaysWithout()
{
    addTaxedCompany(1, "Harbor Supply", GermanSeller);
    QVERIFY(!QFile::exists(m_dir->filePath("CompExt.dat"))); // as older programs left the folder
    TaxPaymentPage &page = taxPage();
    QCOMPARE(m_dialogs.messages(), QStringList()); // opened as before
    QCOMPARE(page.txtLegalName->text(), QString());
    // English and Letter are what a blank setting shows as; nothing is stored for them. The
    // document data checked below therefore stays empty instead of carrying these two.
    QCOMPARE(page.cboInvoiceLanguage->currentText(), QString("English"));
    QCOMPARE(page.cboPaperSize->currentText(), QString("Letter"));
    QCOMPARE(page.txtExemptionText->text(), QString());
    QCOMPARE(settingsInTheDocument(), documents::SellerSettings()); // printed exactly as before

    // Saved with every new box left blank: no record is made.
    const std::string before = storedCompany();
    window().company().cmdBtr2()[1]->click();
    page.cmdSave->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(storedCompany(), before);
    // Leaving the new boxes blank must not create a record just because the company was saved.
    QCOMPARE(settingsRecords(), 0);
    // A setting given makes one.
    window().company().cmdBtr2()[1]->click();
    pick(page.cboPaperSize, "A4");
    page.cmdSave->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(storedSettings(1).value("PaperSize"), QString("A4"));
    QCOMPARE(settingsRecords(), 1);
}

void CompanyTaxTest::clearedSettingsUpdateTheRecord()
{
    addTaxedCompany(1, "Harbor Supply", GermanSeller);
    // PaperSize is left out, so the test also covers a record in which one setting was blank from
    // the start.
    addSettings(1, {{"LegalName", "Harbor Supply GmbH"}, {"InvoiceLanguage", "nl"}, {"ExemptionText", "Vrijgesteld"}});
    TaxPaymentPage &page = taxPage();
    QCOMPARE(page.cboInvoiceLanguage->currentText(), QString("Nederlands"));
    window().company().cmdBtr2()[1]->click();
    page.txtLegalName->setFocus();
    page.txtLegalName->selectAll();
    QTest::keyClick(page.txtLegalName, Qt::Key_Delete);
    page.txtExemptionText->clear();
    // The empty code is the default entry; picking it has to blank the stored language, not store
    // a code for English.
    pick(page.cboInvoiceLanguage, "");
    page.cmdSave->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    // Still one record, every setting blank: the company prints as one without settings.
    const QMap<QString, QString> blank{
        {"LegalName", ""}, {"InvoiceLanguage", ""}, {"PaperSize", ""}, {"ExemptionText", ""}};
    // The blank map has four keys and so differs from the empty map that storedSettings() gives
    // for a missing record: the record has to be kept and emptied, not deleted.
    QCOMPARE(storedSettings(1), blank);
    QCOMPARE(settingsRecords(), 1);
    QCOMPARE(settingsInTheDocument(), documents::SellerSettings());
}

void CompanyTaxTest::settingsFollowTheCompanyShown()
{
    // The middle company has no settings while both neighbours do. That catches values left over
    // from company 1 as well as a search for 2 that lands on the record of 3.
    addTaxedCompany(1, "First", GermanSeller);
    addTaxedCompany(2, "Second", GermanSeller);
    addTaxedCompany(3, "Third", GermanSeller);
    addSettings(1, {{"LegalName", "First GmbH"}, {"PaperSize", "A4"}});
    addSettings(3, {{"LegalName", "Third B.V."}, {"InvoiceLanguage", "nl"}});
    CompanyStep &step = window().company();
    TaxPaymentPage &page = taxPage();
    QCOMPARE(page.txtLegalName->text(), QString("First GmbH"));
    step.cmdBtr2()[6]->click(); // Next: a company without settings shows none of the last one's
    QCOMPARE(step.companyNameOnScreen(), QString("Second"));
    QCOMPARE(settingsInTheDocument(), documents::SellerSettings());
    QCOMPARE(page.txtLegalName->text(), QString());
    QCOMPARE(page.cboPaperSize->currentText(), QString("Letter"));
    step.cmdBtr2()[6]->click();
    // The name and language are the third company's own; paper and exemption text were never
    // stored and must not keep the first one's A4.
    QCOMPARE(settingsInTheDocument(), (documents::SellerSettings{"Third B.V.", "nl", "", ""}));
    // Saving the one shown stores its own record, never the one read before.
    step.cmdBtr2()[7]->click(); // Previous: Second
    step.cmdBtr2()[1]->click();
    QTest::keyClicks(page.txtLegalName, "Second S.A.");
    page.cmdSave->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    // All three records are read back: the new one has to exist under number 2, and neither
    // neighbour may have been overwritten.
    QCOMPARE(storedSettings(2).value("LegalName"), QString("Second S.A."));
    QCOMPARE(storedSettings(1).value("LegalName"), QString("First GmbH"));
    QCOMPARE(storedSettings(3).value("LegalName"), QString("Third B.V."));
}

void CompanyTaxTest::newCompanyProposesPaperSize_data()
{
    // The proposal follows the country code if there is one, otherwise the country's name: Letter
    // for the three North American countries here, A4 for the others.
    QTest::addColumn<QString>("country");     // typed into the company's Country box
    QTest::addColumn<QString>("countryCode"); // typed into the Country code box, or none
    QTest::addColumn<QString>("proposed");    // the paper stored; empty: no record at all
    QTest::newRow("United States by its name") << "United States"
                                               << ""
                                               << "Letter";
    QTest::newRow("Canada by its code") << ""
                                        << "ca"
                                        << "Letter";
    QTest::newRow("Mexico") << "Mexico"
                            << ""
                            << "Letter";
    QTest::newRow("Germany by its name") << "Germany"
                                         << ""
                                         << "A4";
    // The name alone would give Letter, so A4 can only have come from the code.
    QTest::newRow("code wins over the name") << "United States"
                                             << "FR"
                                             << "A4";
    QTest::newRow("no country: nothing proposed, nothing stored") << ""
                                                                  << ""
                                                                  << "";
}

void CompanyTaxTest::newCompanyProposesPaperSize()
{
    QFETCH(QString, country);
    QFETCH(QString, countryCode);
    QFETCH(QString, proposed);
    CompanyStep &step = window().company();
    // The folder starts without companies, so this one gets number 1 and the one made further down
    // number 2, the numbers under which their settings are looked up.
    step.cmdBtr2()[2]->click(); // New
    QTest::keyClicks(step.companyPage()->txtComp[1], "Newco");
    // Typed with keys rather than set, so that it counts as the user's entry. An empty country
    // presses nothing.
    QTest::keyClicks(step.companyPage()->txtComp[7], country);
    if (!countryCode.isEmpty())
        typeInto("CountryCode", countryCode);
    TaxPaymentPage &page = taxPage();
    // Letter is also what a blank choice shows, so the screen cannot tell a proposal of Letter
    // from none. The stored value and the record count below can.
    QCOMPARE(page.cboPaperSize->currentText(),
             proposed.isEmpty() ? QString("Letter") : proposed); // seen before the save
    step.cmdBtr2()[3]->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    // A missing record gives an empty map and so an empty value, which matches the row without a
    // proposal.
    QCOMPARE(storedSettings(1).value("PaperSize"), proposed);
    QCOMPARE(settingsRecords(), proposed.isEmpty() ? 0 : 1);

    // A paper the user picked stays, whatever the country says after.
    step.cmdBtr2()[2]->click();
    // Picked before the country is typed: Germany would otherwise propose A4, as its row in the
    // table shows.
    pick(page.cboPaperSize, "Letter");
    QTest::keyClicks(step.companyPage()->txtComp[7], "Germany");
    QCOMPARE(page.cboPaperSize->currentText(), QString("Letter"));
    step.cmdBtr2()[3]->click();
    QCOMPARE(storedSettings(2).value("PaperSize"), QString("Letter"));
    // An existing company is never proposed one.
    step.cmdBtr2()[1]->click();
    // The same code would bring A4 for a new company; this one is already stored and merely being
    // edited.
    typeInto("CountryCode", "DE");
    QCOMPARE(page.cboPaperSize->currentText(), QString("Letter"));
}

// Needs the full QApplication, as the test works with real widgets and keyboard focus, unlike the
// guiless command line test. The moc file belongs to the Q_OBJECT class defined above.
QTEST_MAIN(CompanyTaxTest)
#include "test_company_tax.moc"
