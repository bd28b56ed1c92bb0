// Step 3 through the real window: generating the invoice, saving it as PDF,
// printing it, and the headless export.
#include "HeaderPage.h"
#include "MainWindowSteps.h"
#include "PrintPreview.h"
#include "WorkspaceFixture.h"

#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// Drives the real main window, and for the export the built program, from a small stored invoice
// to a PDF whose text is read back. cmdPP1() holds the commands by index: 0 saves as PDF and 2
// generates; saving and printing are refused until an invoice has been generated. Tests that need
// an invoice therefore call makeInvoice() before window(), generate, queue their answers in
// m_dialogs and then start the command. m_dialogs also records what was shown, so the tests can
// check the number, order and wording of the dialogs.
class InvoiceDocumentTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_window.reset(); }
    void savingIsRefusedBeforeAnInvoice_data();
    void savingIsRefusedBeforeAnInvoice();
    void generateShowsTheInvoice();
    void saveWritesThePdf();
    void saveCancelledWritesNothing();
    void unwritablePathIsReported();
    void printWritesThroughThePrintDialog();
    void headlessExport_data();
    void headlessExport();

private:
    // Stores one company, one invoice header and two lines. Both lines have quantity 2 at 10.25,
    // so each is worth 20.50 and the total is 41.00, the figure looked for on the page and in the
    // PDF. Company number 3 is what the headless export passes as --company.
    void makeInvoice()
    {
        auto company = object("Company.dat");
        company->SetFieldValue("CompanyNumber", "3");
        company->SetFieldValue("CompanyName", "Harbor Street Supply");
        company->SetFieldValue("LBL-TTLDue", "Total Due");
        company->Insert();
        auto header = object("InvHdr.dat");
        header->SetFieldValue("ShipName", "Bayside Marina");
        header->SetFieldValue("InvNumber", "1001");
        header->SetFieldValue("InvDate", "12-01-2026");
        header->Insert();
        auto lines = object("InvLin.dat");
        // One record object serves both lines: each pass sets the fields again and Insert() adds a
        // record, told apart by ItemLineNum and ItemKey.
        for (int i = 1; i <= 2; ++i) {
            lines->SetFieldValue("InvNo", "1001");
            lines->SetFieldValue("ItemLineNum", QString::number(i));
            lines->SetFieldValue("ItemKey", QString("KEY%1").arg(i));
            lines->SetFieldValue("ItemQty", "2");
            lines->SetFieldValue("ItemPrice", "10.25");
            lines->Insert();
        }
    }
    // The page's text as pdftotext extracts it; "-" sends it to standard output instead of a file.
    // If the tool or the PDF is absent the result is empty, so a contains() check on it fails.
    static QString pdfText(const QString &path)
    {
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", path, "-"});
        pdftotext.waitForFinished(10000);
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
};

void InvoiceDocumentTest::init() { startAfresh(); }

void InvoiceDocumentTest::savingIsRefusedBeforeAnInvoice_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Save to PDF button") << "button";
    QTest::newRow("File menu Save PDF") << "menu";
    QTest::newRow("Print") << "print";
}

void InvoiceDocumentTest::savingIsRefusedBeforeAnInvoice()
{
    QFETCH(QString, command);
    frmInvoices &w = window();
    if (command == "button")
        w.document().cmdPP1()[0]->click();
    else if (command == "menu")
        w.mnuSavePDF->trigger();
    else
        w.mnuPrint->trigger();
    // The refusal is the sole dialog: no file or print dialog came before or after it.
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].text, QString("You must first generate invoice"));
    QCOMPARE(m_dialogs.shown[0].title, QString("Please generate invoice first"));
}

void InvoiceDocumentTest::generateShowsTheInvoice()
{
    makeInvoice();
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(2);
    w.document().cmdPP1()[2]->click();
    QVERIFY(w.document().documentState.InvoiceGenerated);
    QCOMPARE(w.document().preview()->pageCount(), 1);
    QStringList texts;
    for (const documents::PageItem &item : w.document().document.pages()[0].items)
        texts << item.text;
    // contains() on a list matches an item's whole text, so 41.00 must stand as an item of its
    // own. Total Due comes from the company's LBL-TTLDue field.
    for (const char *expected :
         {"1001", "Bayside Marina", "Harbor Street Supply", "KEY1", "KEY2", "Total Due", "41.00"})
        QVERIFY2(texts.contains(expected), expected);
}

void InvoiceDocumentTest::saveWritesThePdf()
{
    makeInvoice();
    frmInvoices &w = window();
    w.document().cmdPP1()[2]->click();
    const QString path = m_dir->filePath("out/invoice.pdf");
    // The target folder has to exist beforehand; unwritablePathIsReported() shows that saving into
    // an absent folder ends in an error.
    QDir().mkpath(m_dir->filePath("out"));
    m_dialogs.fileAnswers = {path};
    w.document().cmdPP1()[0]->click();
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].kind, QString("save"));
    QCOMPARE(m_dialogs.fileRequests[0].title, QString("Save as PDF File"));
    QCOMPARE(m_dialogs.fileRequests[0].defaultExtension, QString("pdf"));
    QVERIFY(QDir(m_dialogs.fileRequests[0].initialFolder).exists());
    QVERIFY(m_dialogs.fileRequests[0].filter.isEmpty());
    const QString text = pdfText(path);
    QVERIFY2(text.contains("Bayside Marina") && text.contains("41.00"), qPrintable(text));
}

void InvoiceDocumentTest::saveCancelledWritesNothing()
{
    makeInvoice();
    frmInvoices &w = window();
    w.document().cmdPP1()[2]->click();
    w.mnuSavePDF->trigger(); // no answer: cancelled
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(QDir(m_dir->path()).entryList({"*.pdf"}), QStringList());
}

void InvoiceDocumentTest::unwritablePathIsReported()
{
    makeInvoice();
    frmInvoices &w = window();
    w.document().cmdPP1()[2]->click();
    m_dialogs.fileAnswers = {m_dir->filePath("missing/folder/invoice.pdf")};
    w.document().cmdPP1()[0]->click();
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY2(m_dialogs.messages()[0].contains("missing/folder/invoice.pdf"), qPrintable(m_dialogs.messages()[0]));
    QCOMPARE(m_dialogs.shown.last().title, QString("Error"));
}

void InvoiceDocumentTest::printWritesThroughThePrintDialog()
{
    makeInvoice();
    frmInvoices &w = window();
    w.document().cmdPP1()[2]->click();
    w.document().cmdPrint()->click(); // cancelled in the dialog
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].kind, QString("print"));
    // printerOutput was still empty at the first attempt, which counts as a cancel. Once it is set
    // the dialog is accepted and the page is printed to that file.
    m_dialogs.printerOutput = m_dir->filePath("printed.pdf");
    w.mnuPrint->trigger();
    QVERIFY(pdfText(m_dialogs.printerOutput).contains("Bayside Marina"));
}

void InvoiceDocumentTest::headlessExport_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    // Invoice 1001 and company 3 are what makeInvoice() stores. Each failing row changes one
    // argument of this one and expects exit code 1, with the wrong value named on standard error.
    QTest::newRow("invoice 1001") << QStringList{"1001", "3", "out.pdf"} << 0 << "";
    QTest::newRow("no such invoice") << QStringList{"9999", "3", "out.pdf"} << 1 << "no invoice numbered \"9999\"";
    QTest::newRow("no such company") << QStringList{"1001", "4", "out.pdf"} << 1 << "no company numbered 4";
    QTest::newRow("unwritable output") << QStringList{"1001", "3", "no/such/folder/out.pdf"} << 1
                                       << "no/such/folder/out.pdf";
}

void InvoiceDocumentTest::headlessExport()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    makeInvoice();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM"); // it chooses offscreen by itself
    environment.remove("DISPLAY");
    program.setProcessEnvironment(environment);
    // The output names are relative, so the working folder decides that out.pdf lands in the data
    // folder, where it is looked for below.
    program.setWorkingDirectory(m_dir->path());
    program.start(INVOICES_PATH,
                  {"--data-dir", m_dir->path(), "--export-invoice", arguments[0], "--company", arguments[1], "--output",
                   arguments[2]});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), exitCode);
    const QString standardError = QString::fromUtf8(program.readAllStandardError());
    if (exitCode == 0) {
        const QString text = pdfText(m_dir->filePath("out.pdf"));
        QVERIFY2(text.contains("Harbor Street Supply") && text.contains("KEY2"), qPrintable(text));
    } else {
        QVERIFY2(standardError.contains(error), qPrintable(standardError));
        QVERIFY(!QFile::exists(m_dir->filePath("out.pdf")));
    }
}

QTEST_MAIN(InvoiceDocumentTest)
#include "test_invoice_document.moc"
