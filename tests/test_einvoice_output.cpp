// E-invoices through the real window and the real program: Save to PDF of a
// company with tax data writes a Factur-X PDF carrying the XML of the invoice
// on show, Save E-Invoice XML writes the XML in the form the user picks,
// --export-invoice writes either, and a missing field is said, field by
// field, before anything is written.
#include "CompanyStep.h"
#include "HeaderPage.h"
#include "InvoiceReport.h"
#include "InvoiceStep.h"
#include "PdfWords.h"
#include "ReportFrame.h"
#include "TaxPaymentPage.h"
#include "Validator.h"
#include "WorkspaceFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

// Each test builds a fresh data directory with the sample-data program and then either clicks
// through the main window in this process or runs the invoices program as a child. In the window
// tests, records are edited first, then Generate lays out the page, and only then is a command
// clicked. The dialogs are not real ones: the answers for them are queued in m_dialogs before the
// click, and what was asked is read from m_dialogs.shown afterwards. The files left on disk are
// then opened with qpdf and pdftotext or handed to the validator, so the checks rest on what a
// recipient would get.
Q_DECLARE_METATYPE(Dialogs::Answer)

namespace {

// The embedded factur-x.xml of a PDF; empty when it has none.
QByteArray embeddedXml(const QString &pdf)
{
    // Runs the qpdf tool. A nonzero exit, as for a PDF without this attachment, gives an empty
    // answer, which the plain PDF checks compare against.
    QProcess qpdf;
    qpdf.start("qpdf", {"--show-attachment=factur-x.xml", pdf});
    qpdf.waitForFinished(30000);
    return qpdf.exitCode() == 0 ? qpdf.readAllStandardOutput() : QByteArray();
}

QString elementText(const QByteArray &xml, const QString &name)
{
    // Finds the first ram: element of that name that holds text alone. Attributes are allowed for,
    // and a longer name that merely begins the same does not match. With no match the answer is an
    // empty string. For "ID" the first hit is the guideline of the document, which the tests
    // compare with its urn.
    const QRegularExpression element("<ram:" + name + "(?: [^>]*)?>([^<]*)</ram:" + name + ">");
    return element.match(QString::fromUtf8(xml)).captured(1);
}

// The code a box proposes: the grey text Qt draws in it while it is empty.
QString proposedIn(const QLineEdit *box) { return box->placeholderText(); }

} // namespace

// QObject has to come first among the bases, as moc requires. Qt Test runs each private slot as a
// test, with init() and cleanup() around every data row, and takes the rows from the slot of the
// same name ending in _data.
class EInvoiceOutputTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_window.reset(); }
    void saveToPdfWritesTheFacturXOfThePageOnShow();
    void missingFieldsAreSaidBeforeAFileIsChosen_data();
    void missingFieldsAreSaidBeforeAFileIsChosen();
    void aPlainPdfIsOfferedInstead_data();
    void aPlainPdfIsOfferedInstead();
    void codesProposedOnTheCompanyAreStoredWithIt_data();
    void codesProposedOnTheCompanyAreStoredWithIt();
    void withoutTaxDataThePdfIsPlain();
    void negativeCreditNoteIsNotGenerated();
    void aReportIsSavedPlain();
    void saveEInvoiceXmlWritesTheChosenForm_data();
    void saveEInvoiceXmlWritesTheChosenForm();
    void commandLineWritesPdfOrXml_data();
    void commandLineWritesPdfOrXml();

private:
    // A failed QCOMPARE marks the test as failed but returns from this helper only; the calling
    // test goes on with its next line. The same holds for setHeaderField.
    void fillTaxedBooks() { QCOMPARE(QProcess::execute(SAMPLE_DATA_PATH, {"--taxed", m_dir->path()}), 0); }
    void setHeaderField(const QString &field, const QString &value)
    {
        auto header = object("InvHdr.dat");
        header->GetFirst();
        // Walks to invoice 1001 or to the first nonzero status. The tests call this before
        // generate(), so the page is made from the changed record.
        while (header->Status() == 0 && header->FieldValue("InvNumber") != "1001")
            header->GetNext();
        header->SetFieldValue(field, value);
        header->Update();
        QCOMPARE(header->Status(), 0);
    }
    // The buttons are reached by position: 0 saves the PDF, 1 mails it, 2 generates.
    void generate() { window().document().cmdPP1()[2]->click(); }
    // A field of the first company as Company.dat holds it, read from the file itself.
    QByteArray storedCompanyField(const char *field)
    {
        const records::RecordLayout &layout = *records::layoutForFile("Company.dat");
        // Opens a store of its own on the same books, so the value comes from the file and not
        // from what the window holds in memory.
        auto store = records::makeRecordStore(layout,
                                              records::recordFileLocation(books().toStdString(), "Company.dat"));
        std::string read;
        // Answers a text that no expected code equals, so a missing company shows up in the failed
        // comparison by name.
        if (store->open() != 0 || store->getFirst(0, read) != 0)
            return "(no company)";
        const records::FieldDef &f = layout.fields[size_t(layout.fieldIndex(field))];
        // Cuts the field out of the record by offset and width. The bytes keep their padding, so a
        // comparison needs the full width of the field.
        return QByteArray(read.data() + f.offset, f.width);
    }
    QString savePdf(const QString &name)
    {
        const QString path = m_dir->filePath(name);
        // The answer must be queued before the click, because the file dialog opens and is
        // answered within it. The path is returned whether or not a file was written; the tests
        // that expect none check that themselves.
        m_dialogs.fileAnswers = {path};
        window().document().cmdPP1()[0]->click();
        return path;
    }
};

void EInvoiceOutputTest::init() { startAfresh(); }

void EInvoiceOutputTest::saveToPdfWritesTheFacturXOfThePageOnShow()
{
    fillTaxedBooks();
    generate();
    // A box changed after Generate: the file carries the page on show, its XML too.
    window().invoice().header().page()->txtPO->setText("PO-CHANGED-LATER");
    const QString pdf = savePdf("1001.pdf");
    QCOMPARE(m_dialogs.messages(), QStringList());
    const QByteArray xml = embeddedXml(pdf);
    QVERIFY2(!xml.isEmpty(), "no factur-x.xml in the saved PDF");
    QVERIFY(!xml.contains("PO-CHANGED-LATER"));
    QCOMPARE(elementText(xml, "ID"), QString("urn:cen.eu:en16931:2017"));
    // 50.00 + 27.00 + 95.00 at 19 %: the total box and the XML agree.
    QCOMPARE(elementText(xml, "GrandTotalAmount"), QString("204.68"));
    // The -layout option keeps columns apart with runs of spaces. They are squeezed to one so that
    // a phrase can be found however wide the gaps are.
    const QString page = support::runTool("pdftotext", {"-layout", pdf, "-"}).replace(QRegularExpression(" +"), " ");
    // 19 % of 172.00 is 32.68, and 172.00 + 32.68 gives the 204.68 that the XML states as its
    // grand total.
    QVERIFY2(page.contains("204.68") && page.contains("VAT 19 % of 172.00: 32.68"), qPrintable(page));
    samples::expectValid({pdf});
}

void EInvoiceOutputTest::missingFieldsAreSaidBeforeAFileIsChosen_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Save to PDF") << "save";
    QTest::newRow("Email PDF") << "mail";
}

void EInvoiceOutputTest::missingFieldsAreSaidBeforeAFileIsChosen()
{
    QFETCH(QString, command);
    fillTaxedBooks();
    // One field is emptied in the invoice header and one in the company record, so the message has
    // to gather from both.
    setHeaderField("BuyerCountryCode", "");
    auto company = object("Company.dat");
    company->GetFirst();
    company->SetFieldValue("CurrencyCode", "");
    company->Update();
    QCOMPARE(company->Status(), 0);
    generate();
    // Queued although no file dialog may open: if one did, it would be recorded as a third entry
    // in shown and out.pdf could be written.
    m_dialogs.fileAnswers = {m_dir->filePath("out.pdf")};
    m_dialogs.messageAnswers = {Dialogs::Answer::Ok, Dialogs::Answer::No}; // no plain PDF instead
    window().document().cmdPP1()[command == "save" ? 0 : 1]->click();
    QCOMPARE(m_dialogs.shown.size(), 2); // the fields, the plain PDF's question; no file dialog, no mail prompt
    QCOMPARE(m_dialogs.shown[0].title, QString("E-Invoice"));
    // Compared whole, so the order counts too: the company's field comes before the client's, each
    // with the place where it is filled in.
    QCOMPARE(m_dialogs.shown[0].text,
             QString("Invoice 1001 cannot be written as an e-invoice.  It needs:\n\n"
                     "- Currency code (Your Company Settings, Tax and Payment)\n"
                     "- Buyer Country Code (Client Information, Tax and Payment)\n\nNothing was written."));
    QCOMPARE(m_dialogs.shown[1].buttons, Dialogs::Buttons::YesNo);
    QVERIFY(!QFile::exists(m_dir->filePath("out.pdf")));
    QVERIFY(!QFile::exists(m_dir->filePath("mail/1001.pdf")));
}

void EInvoiceOutputTest::aPlainPdfIsOfferedInstead_data()
{
    QTest::addColumn<QString>("command");
    // An enum of the program can be a test column only because it is declared as a metatype at the
    // top.
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::addColumn<QString>("question");
    const QString notAnEInvoice = " without the e-invoice instead?  It is not an e-invoice and cannot be read by the "
                                  "buyer's software.";
    QTest::newRow("Save to PDF, Yes") << "save" << Dialogs::Answer::Yes << "Save a plain PDF" + notAnEInvoice;
    QTest::newRow("Save to PDF, No") << "save" << Dialogs::Answer::No << "Save a plain PDF" + notAnEInvoice;
    // Mailing the plain PDF (Yes) goes on to the mail server: test_invoice_mail.
    QTest::newRow("Email PDF, No") << "mail" << Dialogs::Answer::No << "Mail a plain PDF" + notAnEInvoice;
}

void EInvoiceOutputTest::aPlainPdfIsOfferedInstead()
{
    QFETCH(QString, command);
    QFETCH(Dialogs::Answer, answer);
    QFETCH(QString, question);
    fillTaxedBooks();
    // The buyer's country is the one field taken away here; the rest of the taxed sample stays as
    // it was made.
    setHeaderField("BuyerCountryCode", "");
    generate();
    const QString pdf = m_dir->filePath("plain.pdf");
    m_dialogs.fileAnswers = {pdf};
    m_dialogs.messageAnswers = {Dialogs::Answer::Ok, answer};
    window().document().cmdPP1()[command == "save" ? 0 : 1]->click();

    // Ends the test before shown[0] and shown[1] are read if fewer dialogs came up.
    QVERIFY(m_dialogs.shown.size() >= 2);
    QVERIFY2(m_dialogs.shown[0].text.contains("- Buyer Country Code (Client Information, Tax and Payment)"),
             qPrintable(m_dialogs.shown[0].text));
    const RecordingDialogs::Shown &asked = m_dialogs.shown[1];
    QCOMPARE(asked.text, question);
    QCOMPARE(asked.title, QString("E-Invoice"));
    QCOMPARE(asked.buttons, Dialogs::Buttons::YesNo);
    // Enter and Esc both keep nothing: only a chosen Yes writes what the buyer's software cannot read.
    QCOMPARE(asked.preferred, Dialogs::Answer::No);
    QCOMPARE(asked.escape, Dialogs::Answer::No);
    // After No there may be neither a file dialog nor a file, under the chosen path or in the mail
    // folder.
    if (answer == Dialogs::Answer::No) {
        QCOMPARE(m_dialogs.shown.size(), 2);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!QFile::exists(m_dir->filePath("mail/1001.pdf")));
        return;
    }
    QCOMPARE(m_dialogs.shown.size(), 3);
    // The file dialog comes third: the user is asked for a path only after agreeing to the plain
    // PDF.
    QCOMPARE(m_dialogs.shown[2].kind, QString("save"));
    // messages() leaves the file dialog out, so three dialogs shown make two messages.
    QCOMPARE(m_dialogs.messages().size(), 2); // and no error after the file dialog
    // The page of the invoice on show, and nothing of an e-invoice: no XML, no Factur-X metadata.
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QCOMPARE(embeddedXml(pdf), QByteArray());
    // embeddedXml looks only for an attachment named factur-x.xml. These marks also catch an
    // associated-file entry or a PDF/A identification left without it. "/AF " ends in a space and
    // so does not cover "/AFRelationship", which is listed separately.
    for (const char *mark : {"factur-x", "Factur-X", "/AF ", "/AFRelationship", "pdfaid:part"})
        QVERIFY2(!bytes.contains(mark), mark);
    const QString page = support::runTool("pdftotext", {"-layout", pdf, "-"}).replace(QRegularExpression(" +"), " ");
    QVERIFY2(page.contains("1001") && page.contains("204.68"), qPrintable(page));
    // The official rules take it for what it is: no e-invoice.
    const samples::Verdict verdict = samples::validate({pdf});
    // Exit code 2 means the validator could not run, which skips the test instead of failing it.
    // This stands last, so the checks above have been made by then.
    if (verdict.exitCode == 2)
        QSKIP(qPrintable("the validator cannot run here: " + verdict.output));
    // Here a rejection is the wanted result: exit code 1, with at least one failure listed for
    // this very file.
    QCOMPARE(verdict.exitCode, 1);
    QVERIFY2(!verdict.failsOf(pdf).isEmpty(), qPrintable(verdict.output));
}

void EInvoiceOutputTest::codesProposedOnTheCompanyAreStoredWithIt_data()
{
    QTest::addColumn<QString>("currencyBox"); // what the user does with the currency box's proposal
    QTest::addColumn<QByteArray>("storedCurrency");
    QTest::newRow("left as proposed") << "" << QByteArray("EUR");
    QTest::newRow("entered and left") << "enter" << QByteArray("EUR");
    // The currency field is three bytes wide and read back raw, so a cleared code is three spaces
    // and not an empty string.
    QTest::newRow("cleared") << "clear" << QByteArray("   ");
    QTest::newRow("overwritten") << "CHF" << QByteArray("CHF");
}

void EInvoiceOutputTest::codesProposedOnTheCompanyAreStoredWithIt()
{
    QFETCH(QString, currencyBox);
    QFETCH(QByteArray, storedCurrency);
    fillTaxedBooks();
    auto company = object("Company.dat");
    company->GetFirst();
    // The proposals need a country name to start from and empty codes to fill: Germany leads to DE
    // and EUR.
    company->SetFieldValue("CompanyCountry", "Germany");
    company->SetFieldValue("CountryCode", "");
    company->SetFieldValue("CurrencyCode", "");
    company->Update();
    QCOMPARE(company->Status(), 0);

    CompanyStep &step = window().company();
    TaxPaymentPage &page = *step.taxPage();
    BoundTextBox *countryCode = page.txtTax[TaxPaymentPage::CountryCode];
    BoundTextBox *currencyCode = page.txtTax[TaxPaymentPage::CurrencyCode];
    // isVisible() is true only while all parents are visible too, so the tax page must be the one
    // on show for the checks of the label to mean anything.
    step.pages()->setCurrentIndex(2);
    QVERIFY(!page.lblProposals->isVisible()); // view mode proposes nothing
    step.cmdBtr2()[1]->click();               // Edit
    QCOMPARE(proposedIn(countryCode), QString("DE"));
    QCOMPARE(proposedIn(currencyCode), QString("EUR"));
    QVERIFY(page.lblProposals->isVisible()); // the page says the grey codes are stored
    // An empty currencyBox leaves the box untouched. That row shows that the grey proposal is
    // stored without the user ever entering the box.
    if (!currencyBox.isEmpty()) {
        currencyCode->setFocus();
        // Tried repeatedly, since focus may arrive only after events have been processed. From
        // here on the proposal is real, selected text: Backspace empties the box, typing CHF
        // replaces EUR, and "enter" leaves EUR in place.
        QTRY_COMPARE(currencyCode->selectedText(), QString("EUR")); // put in, selected, as a user finds it
        if (currencyBox == "clear")
            QTest::keyClick(currencyCode, Qt::Key_Backspace);
        else if (currencyBox != "enter")
            QTest::keyClicks(currencyCode, currencyBox); // replaces the selected proposal
        QCOMPARE(proposedIn(currencyCode), QString());   // nothing greyed that would not be stored
    }
    page.cmdSave->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    // No row touches the country box, so DE is stored from the proposal alone each time.
    QCOMPARE(storedCompanyField("CountryCode"), QByteArray("DE"));
    QCOMPARE(storedCompanyField("CurrencyCode"), storedCurrency);
    QCOMPARE(countryCode->text(), QString("DE")); // shown as stored
    QVERIFY(!page.lblProposals->isVisible());

    // Generated only after the company was saved, so the invoice is made with the codes now
    // stored.
    generate();
    m_dialogs.messageAnswers = {Dialogs::Answer::Ok, Dialogs::Answer::No}; // where it is missing: no plain PDF
    const QString pdf = savePdf("1001.pdf");
    // True for the cleared row alone, whose three spaces trim to nothing.
    if (storedCurrency.trimmed().isEmpty()) {
        // Cleared by the user: not stored, so still missing, and said so (then the plain PDF's question).
        QCOMPARE(m_dialogs.messages().size(), 2);
        QVERIFY2(m_dialogs.messages()[0].contains("- Currency code (Your Company Settings, Tax and Payment)")
                     && !m_dialogs.messages()[0].contains("- Country code"),
                 qPrintable(m_dialogs.messages()[0]));
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    QCOMPARE(m_dialogs.messages(), QStringList()); // nothing named missing
    const QByteArray xml = embeddedXml(pdf);
    // The currency follows the stored code, not the country: the overwritten row gives CHF for a
    // company in Germany.
    QCOMPARE(elementText(xml, "InvoiceCurrencyCode"), QString::fromLatin1(storedCurrency));
    samples::expectValid({pdf});
}

void EInvoiceOutputTest::withoutTaxDataThePdfIsPlain()
{
    // The sample books are made without --taxed, so there is no tax data and the PDF is saved with
    // no question about missing fields.
    QCOMPARE(QProcess::execute(SAMPLE_DATA_PATH, {m_dir->path()}), 0);
    generate();
    const QString pdf = savePdf("plain.pdf");
    QCOMPARE(m_dialogs.messages(), QStringList());
    QVERIFY(support::runTool("pdftotext", {pdf, "-"}).contains("Bayside Marina"));
    QCOMPARE(embeddedXml(pdf), QByteArray());
}

void EInvoiceOutputTest::negativeCreditNoteIsNotGenerated()
{
    fillTaxedBooks();
    // Makes invoice 1001 a credit note, as the title and text of the refusal below confirm.
    setHeaderField("DocumentType", "381");
    setHeaderField("PrecedingInvoice", "1000");
    // Its second line typed as a refund would be, a negative quantity.
    auto lines = object("InvLin.dat");
    lines->GetFirst();
    // Both fields are compared, because a line number alone does not say which invoice the line
    // belongs to.
    while (lines->Status() == 0 && !(lines->FieldValue("InvNo") == "1001" && lines->FieldValue("ItemLineNum") == "2"))
        lines->GetNext();
    // The loop also stops at the end of the file. This check makes sure the line was found before
    // it is changed.
    QCOMPARE(lines->Status(), 0);
    lines->SetFieldValue("ItemQty", "-" + lines->FieldValue("ItemQty"));
    lines->Update();
    QCOMPARE(lines->Status(), 0);
    generate();
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].title, QString("Credit Note"));
    // Only the beginning is compared; it has to name the document, the line and the reason.
    QVERIFY2(m_dialogs.shown[0].text.startsWith("Credit note 1001 cannot be made: line 2 has a negative extension."),
             qPrintable(m_dialogs.shown[0].text));
    // Nothing was laid out: there is no document to save.
    const QString pdf = savePdf("credit.pdf");
    // shown still holds the refusal from generate(), so the answer to Save to PDF is the second
    // entry. No file dialog was added to it.
    QCOMPARE(m_dialogs.shown.size(), 2);
    QCOMPARE(m_dialogs.shown[1].text, QString("You must first generate invoice"));
    QVERIFY(!QFile::exists(pdf));
}

void EInvoiceOutputTest::aReportIsSavedPlain()
{
    fillTaxedBooks();
    // An invoice fit for an e-invoice is generated first and then replaced by the report. The
    // saved PDF must follow the document on show and not carry the XML of the earlier invoice.
    generate();
    DocumentStep &step = window().document();
    step.openReportFrame();
    // The dates are month first, so the range covers December 2026.
    step.report().frame()->txtReportdate[0]->setText("12-01-2026");
    step.report().frame()->txtReportdate[1]->setText("12-31-2026");
    step.report().cmdReport_Click();
    const QString pdf = savePdf("report.pdf");
    QCOMPARE(m_dialogs.messages(), QStringList());
    const QString report = support::runTool("pdftotext", {pdf, "-"});
    QVERIFY2(report.contains("Invoices created between") && report.contains("318.92"), qPrintable(report));
    QCOMPARE(embeddedXml(pdf), QByteArray());
}

void EInvoiceOutputTest::saveEInvoiceXmlWritesTheChosenForm_data()
{
    QTest::addColumn<bool>("xrechnung");
    QTest::addColumn<QString>("buyerReference");
    QTest::addColumn<QString>("guideline");
    // When refusal is empty a file is expected; otherwise it is the line the message must contain,
    // and guideline is not used.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("EN 16931") << false << ""
                              << "urn:cen.eu:en16931:2017"
                              << "";
    QTest::newRow("XRechnung") << true << "04011000-12345-34"
                               << "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"
                               << "";
    // The missing reference stops only this form: the EN 16931 row has no buyer reference either
    // and is written.
    QTest::newRow("XRechnung without a buyer reference") << true << ""
                                                         << ""
                                                         << "- Buyer Reference (Client Information, Tax and Payment)\n";
}

void EInvoiceOutputTest::saveEInvoiceXmlWritesTheChosenForm()
{
    QFETCH(bool, xrechnung);
    QFETCH(QString, buyerReference);
    QFETCH(QString, guideline);
    QFETCH(QString, refusal);
    fillTaxedBooks();
    setHeaderField("BuyerReference", buyerReference);
    // Set in every row, so the rows differ only in the form chosen and the buyer reference.
    setHeaderField("BuyerEmail", "ap@bayside.example");
    // Triggered before anything was generated, the command must refuse instead of asking for a
    // form.
    window().mnuSaveEInvoiceXml->trigger();
    QCOMPARE(m_dialogs.messages(), QStringList{"You must first generate invoice"});

    // Cleared so that the entries checked below count from 0 again.
    m_dialogs.shown.clear();
    generate();
    const QString path = m_dir->filePath("1001.xml");
    // Yes picks XRechnung and No picks EN 16931. As Esc answers No, it stands for EN 16931 too.
    m_dialogs.messageAnswers = {xrechnung ? Dialogs::Answer::Yes : Dialogs::Answer::No};
    m_dialogs.fileAnswers = {path};
    window().mnuSaveEInvoiceXml->trigger();
    QCOMPARE(m_dialogs.shown[0].title, QString("Save E-Invoice XML"));
    QCOMPARE(m_dialogs.shown[0].escape, Dialogs::Answer::No);
    if (!refusal.isEmpty()) {
        // The form is asked first, because the needed fields depend on it. The second dialog is
        // then the refusal, in the place where the file dialog would come.
        QCOMPARE(m_dialogs.shown.size(), 2);
        QVERIFY2(m_dialogs.shown[1].text.contains(refusal), qPrintable(m_dialogs.shown[1].text));
        QVERIFY(!QFile::exists(path));
        return;
    }
    QCOMPARE(m_dialogs.shown.size(), 2);
    QCOMPARE(m_dialogs.shown[1].kind, QString("save"));
    QCOMPARE(m_dialogs.fileRequests[0].defaultExtension, QString("xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    QCOMPARE(elementText(xml, "ID"), guideline);
    // The chosen form is passed on to the validator, so an XRechnung is checked as one.
    samples::expectValid({path}, xrechnung);
}

void EInvoiceOutputTest::commandLineWritesPdfOrXml_data()
{
    QTest::addColumn<bool>("taxed");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    // What must be on disk afterwards: "facturx", "xml" or "plain"; empty means that no file may
    // exist.
    QTest::addColumn<QString>("written");
    QTest::newRow("Factur-X PDF") << true << QStringList{"--output", "out.pdf"} << 0 << ""
                                  << "facturx";
    QTest::newRow("XML") << true << QStringList{"--output", "out.xml"} << 0 << ""
                         << "xml";
    QTest::newRow("XRechnung without a buyer reference")
        << true << QStringList{"--output", "out.xml", "--xrechnung"} << 1
        << "- Buyer Reference (Client Information, Tax and Payment)"
        << "";
    // Exit code 2 is for options that do not go together, 1 for an invoice that lacks fields.
    QTest::newRow("XRechnung not as PDF")
        << true << QStringList{"--output", "out.pdf", "--xrechnung"} << 2 << "--xrechnung needs --output FILE.xml"
        << "";
    QTest::newRow("plain PDF without tax data") << false << QStringList{"--output", "out.pdf"} << 0 << ""
                                                << "plain";
    // Without tax data a PDF can still be written plain and succeeds, but XML has no such fallback
    // and is refused.
    QTest::newRow("no XML without tax data")
        << false << QStringList{"--output", "out.xml"} << 1 << "- VAT scheme (Your Company Settings, Tax and Payment)"
        << "";
}

void EInvoiceOutputTest::commandLineWritesPdfOrXml()
{
    QFETCH(bool, taxed);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(QString, written);
    const QStringList sample = taxed ? QStringList{"--taxed", m_dir->path()} : QStringList{m_dir->path()};
    QCOMPARE(QProcess::execute(SAMPLE_DATA_PATH, sample), 0);
    QProcess program;
    // The output names are relative, so the working directory makes them land in the data
    // directory, where they are looked for below.
    program.setWorkingDirectory(m_dir->path());
    program.start(INVOICES_PATH,
                  QStringList{"--data-dir", m_dir->path(), "--export-invoice", "1001", "--company", "1"} + arguments);
    QVERIFY(program.waitForFinished(60000));
    const QString standardError = QString::fromUtf8(program.readAllStandardError());
    // Checked with QVERIFY2 and not QCOMPARE, so a failure prints what the program wrote to
    // standard error.
    QVERIFY2(program.exitCode() == exitCode, qPrintable(standardError));
    // The rows that succeed have an empty error text, which any output contains; the check bites
    // only in the refusing rows.
    QVERIFY2(standardError.contains(error), qPrintable(standardError));
    // Takes the file name from the second argument, so every row has to begin with --output and
    // its file.
    const QString out = m_dir->filePath(arguments[1]);
    if (written.isEmpty()) {
        QVERIFY(!QFile::exists(out));
        return;
    }
    if (written == "plain") {
        QCOMPARE(embeddedXml(out), QByteArray());
        return;
    }
    // The grand total is read from the attachment of the PDF only; the XML file goes straight to
    // the validator.
    if (written == "facturx")
        QCOMPARE(elementText(embeddedXml(out), "GrandTotalAmount"), QString("204.68"));
    samples::expectValid({out});
}

// The window needs a QApplication, which QTEST_MAIN sets up. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(EInvoiceOutputTest)
#include "test_einvoice_output.moc"
