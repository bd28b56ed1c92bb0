// The command line's answers (--export-invoice, --report, --mail-to) read
// from the record files without a window: run in-process under a
// QGuiApplication, where Qt stops the program at the first widget made; the
// invoice they read against what the main window shows and generates; and
// the messages and reasons the program has always given.
#include "CompanyPage.h"
#include "FlexGrid.h"
#include "HeaderPage.h"
#include "InvoiceExport.h"
#include "LineItemsPage.h"
#include "MailAccount.h"
#include "MailCommand.h"
#include "PdfWords.h"
#include "ReportExport.h"
#include "SampleInvoices.h"
#include "StoredInvoice.h"
#include "TitlesPage.h"
#include "Validator.h"
#include "WorkspaceFixture.h"

#include "DocumentOutput.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <cstring>

namespace {

// Books for these tests, written straight into a folder's record files.
class Books {
public:
    // Keeps the folder's path and nothing more. The folder must already exist, and no record file
    // is touched until put() is called.
    explicit Books(QString folder) : m_folder(std::move(folder)) {}

    // Adds one record to the named file through a record object of its own, so repeated calls
    // build up a file: putTaxedBooks() stores two invoices this way. A failed QCOMPARE in here
    // marks the test as failed but leaves just this helper, so the calling test runs on.
    void put(const char *file, const QList<QPair<QString, QString>> &fields) const
    {
        // The layout is dereferenced unchecked, so the file name has to be one that
        // layoutForFile() knows, such as "InvHdr.dat" or "InvLin.dat".
        RecordAccessObject records(*records::layoutForFile(file),
                                   QString::fromStdString(records::recordFileLocation(m_folder.toStdString(), file)));
        // Cleared first, because the list usually names just some of the layout's fields and the
        // others should not carry over anything.
        records.Clear();
        for (const auto &[name, value] : fields)
            records.SetFieldValue(name, value);
        // Insert() adds a new record, it does not look for an older one with the same number. A
        // test that wants an invoice changed has to store it under another number.
        records.Insert();
        // Status 0 means the record went in. Without this check a misfit in the books would show
        // up much later, as a puzzling difference in a PDF or a report.
        QCOMPARE(records.Status(), 0);
    }
    // A logo with see-through parts, so that its pixel format matters.
    QString logo(const QString &name) const
    {
        // A new QImage holds undefined pixels, so the transparent fill below is needed before
        // anything is drawn. Format_ARGB32 gives the image an alpha channel, which the "smask"
        // check in exportWritesTheInvoice() depends on.
        QImage image(120, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // An alpha of 160 out of 255 makes the ellipse partly see-through, while the corners
        // around it stay fully transparent. The logo thus has more than an on-or-off mask.
        painter.setBrush(QColor(200, 30, 30, 160));
        painter.drawEllipse(5, 5, 110, 30);
        // Painting is finished before save() reads the pixels.
        painter.end();
        const QString path = QDir(m_folder).filePath(name);
        // QImage takes the file format from the name's suffix. Callers pass a .png name, and PNG
        // keeps the alpha channel, which a format such as JPEG would lose.
        image.save(path);
        return path;
    }
    // Stores a company without any tax fields, so reports for it give a net total and no VAT
    // columns. Companies that charge VAT come from putTaxedBooks(). The logo is stored as a path
    // and not opened here, which lets tests name a missing or a broken picture.
    void company(const QString &number, const QString &name, const QString &logoPath) const
    {
        put("Company.dat",
            {{"CompanyNumber", number},
             {"CompanyName", name},
             {"CompanyAttn", "Zoë Ørsted"},
             {"CompanyAddr1", "Straße 5"},
             {"CompanyCityStZip", "München 80331"},
             {"CompanyCountry", "Deutschland"},
             {"ImageFile", logoPath},
             {"MsgLine1", "Danke schön — merci"},
             {"LBL-Invoice", "RECHNUNG"},
             {"LBL-ItemDesc", "Beschreibung"},
             {"LBL-TTLDue", "Summe fällig"}});
    }
    // Stores one header record and lineCount line records tied to it by the invoice number. A
    // count of 0 leaves a header without lines. The header names no company: which seller an
    // invoice is printed for is decided by the company number given when it is read.
    void invoice(const QString &number, const QString &date, int lineCount) const
    {
        put("InvHdr.dat",
            {{"InvNumber", number},
             {"InvDate", date},
             {"ShipName", "Café Ünal"},
             {"ShipAttn", "Łukasz Żółw"},
             {"ShipAddr1", "Rue de l'Église 7"},
             {"ShipCity", "Genève"},
             {"CustName", "Ñandú S.A."},
             {"CustAddr1", "Calle Año 3"},
             {"CustNumber", "K-ñ7"},
             {"PONumber", "PO-ß1"},
             {"ReqBy", "Jürgen"},
             {"SalesPerson", "Renée"},
             {"Terms", "Netto 30"}});
        for (int i = 1; i <= lineCount; ++i)
            put("InvLin.dat",
                {{"InvNo", number},
                 {"ItemLineNum", QString::number(i)},
                 {"ItemKey", QString("K-%1é").arg(i)},
                 {"ItemDesc",
                  i % 7 == 0 ? QString("Lange Beschreibung %1 äöü WWWWWWWWWWWWWWWWWWWWWW").arg(i)
                             : QString("Artikel %1 – Größe XL").arg(i)},
                 {"ItemQty", QString::number(i % 5 + 1)},
                 {"UnitMeasure", "Stück"},
                 {"ItemPrice", QString::number(1.005 * i, 'f', 3)}});
    }

private:
    QString m_folder;
};

// The words of two PDFs, text and place, are the same.
void compareWords(const QString &expectedPdf, const QString &actualPdf)
{
    // Compares in reading order, page, text and box of each word. The expected file must hold
    // words, since two empty PDFs would otherwise count as equal.
    const QList<support::Word> expected = support::readWords(expectedPdf);
    const QList<support::Word> actual = support::readWords(actualPdf);
    QVERIFY(!expected.isEmpty());
    // This has to come before the loop: on a mismatch QCOMPARE leaves the function, so actual[i]
    // cannot run past the end of a shorter list.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(actual[i].page, expected[i].page);
        QCOMPARE(actual[i].text, expected[i].text);
        QCOMPARE(actual[i].box, expected[i].box);
    }
}

// Gives the words of all pages in one list, without their places. Text with a blank in it is
// several words, which is why tests look for "Café" and "Ünal" separately.
QStringList wordsOf(const QString &pdf)
{
    QStringList words;
    for (const support::Word &word : support::readWords(pdf))
        words << word.text;
    return words;
}

// The messages a run says, as "title: text".
struct Said {
    // In the order they were said. An empty list means that the run had nothing to tell.
    QStringList lines;
    // The callback holds a pointer to this object, so the Said must stay where it is and outlive
    // the run it is handed to. Title and text are joined by ": ", which turns a message titled
    // "Error" with the text "Error File not found" into "Error: Error File not found".
    commandline::Messages messages()
    {
        return [this](const QString &title, const QString &text) { lines << title + ": " + text; };
    }
};

} // namespace

// The window's invoice and the command line's, on the same books.
class CommandLineTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    // QtTest calls this before each data row, not just once per test function, so no row sees the
    // books or the window of the row before.
    void init() { startAfresh(); }
    // Runs after each row, also after a failed one, so that the window is gone before the next row
    // starts afresh.
    void cleanup() { m_window.reset(); }
    void readInvoiceIsWhatTheWindowShows_data();
    void readInvoiceIsWhatTheWindowShows();
    void unreadableLogoIsToldAsTheWindowTellsIt();
};

// One row for each state of the grid that matters: a few lines, lines over several pages, and
// none, where just the empty entry row is left. The last row leaves out the press on First, so the
// invoice is generated from what the window loaded by itself.
void CommandLineTest::readInvoiceIsWhatTheWindowShows_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("firstPressed"); // else generated as the window starts, on the first invoice
    QTest::newRow("non-ASCII, with a logo") << 3 << true;
    QTest::newRow("long, three pages") << 70 << true;
    QTest::newRow("no lines") << 0 << true;
    QTest::newRow("generated at once after the start") << 3 << false;
}

// Lets the window generate the invoice first and turns its document into a PDF. Then it reads the
// same record files through readStoredInvoice() and compares field by field, and at last compares
// the exported PDF with the window's. A failure in the first part points to the reading, one in
// the last part to the layout.
void CommandLineTest::readInvoiceIsWhatTheWindowShows()
{
    QFETCH(int, lineCount);
    QFETCH(bool, firstPressed);
    // The books are written before window() is called, because the window loads the first company
    // and invoice as it starts.
    const Books books(m_dir->path());
    books.company("7", "Müller & Söhne GmbH", books.logo("logo.png"));
    books.invoice("2001", "03-15-2026", lineCount);

    frmInvoices &w = window(); // the first company
    if (firstPressed)
        w.invoice().header().cmdBtr()[12]->click(); // the invoice shown as the header page's First shows it
    // The document page is brought to the front and its button pressed as a user would do it. The
    // check on InvoiceGenerated stops the case here if the press made no invoice, before a PDF is
    // made of it.
    w.tab1()->setCurrentIndex(2);
    w.document().cmdPP1()[2]->click();
    QVERIFY(w.document().documentState.InvoiceGenerated);
    const QString windowPdf = m_dir->filePath("window.pdf");
    QString error;
    QVERIFY2(documents::ConvertToPdf(w.document().document, windowPdf, &error), qPrintable(error));

    // Field by field against the boxes, the grid and the logo.
    books::BookFiles files(m_dir->path());
    books::StoredInvoice read;
    // An empty answer means success. A problem would come back as its text, which QCOMPARE then
    // prints.
    QCOMPARE(books::readStoredInvoice(files, "2001", "7", read), std::nullopt);
    const documents::InvoiceData &d = read.data;
    const HeaderPage &h = *w.invoice().header().page();
    QCOMPARE(d.txtInvoiceNumber, h.txtInvoiceNumber->text());
    QCOMPARE(d.txtInvDate, h.txtInvDate->text());
    QCOMPARE(d.txtPO, h.txtPO->text());
    QCOMPARE(d.txtReqBy, h.txtReqBy->text());
    QCOMPARE(d.txtSalesPerson, h.txtSalesPerson->text());
    QCOMPARE(d.txtTerms, h.txtTerms->text());
    QCOMPARE(d.txtCustNumber, h.txtCustNumber->text());
    // Checked against the stored value as well: the comparison with the box alone would pass if
    // both sides were empty or garbled in the same way.
    QCOMPARE(d.txtCustNumber, QString("K-ñ7"));
    // The parties as the window gathers them from its boxes, and a few of
    // them against the fields they were stored in.
    documents::InvoiceData shown;
    // The invoice part and the company part fill the same InvoiceData, so both calls are needed
    // before the parties are compared.
    w.invoice().putInvoiceOnScreen(shown);
    w.company().putCompanyOnScreen(shown);
    // These three tell just that a party differs, not in which field. The literal comparisons
    // further down help to find the place.
    QVERIFY(d.shipTo == shown.shipTo);
    QVERIFY(d.buyer == shown.buyer);
    QVERIFY(d.seller == shown.seller);
    // Goes through the titles by index: the title at index i must belong to the box at index i, so
    // an order that differs between the two sides fails here.
    for (size_t i = 0; i < d.txtTitles.size(); ++i)
        QCOMPARE(d.txtTitles[i], w.company().titlesPage()->txtTitles[int(i)]->text());
    // Literal values from Books, mostly non-ASCII ones. They catch a wrong encoding or a swapped
    // field that the window and the reader might have in common.
    QCOMPARE(d.shipTo.name, QString("Café Ünal"));
    QCOMPARE(d.shipTo.contact.attention, QString("Łukasz Żółw"));
    QCOMPARE(d.shipTo.address.city, QString("Genève"));
    QCOMPARE(d.buyer.address.line1, QString("Calle Año 3"));
    QCOMPARE(d.seller.companyNumber, QString("7"));
    QCOMPARE(d.seller.name, QString("Müller & Söhne GmbH"));
    QCOMPARE(d.seller.cityStateZip, QString("München 80331"));
    QCOMPARE(d.seller.address.country, QString("Deutschland"));
    QCOMPARE(d.seller.closingLines[0], QString("Danke schön — merci"));
    // Without this, two missing pictures would compare as equal and the logo would go untested.
    QVERIFY(!d.p1.isNull());
    QCOMPARE(d.p1, w.company().companyPage()->p1->pixmap().toImage());
    // RowTotal() counts the grid's heading row, which is no invoice line. With 3 lines the grid
    // has 5 rows: the heading, 3 lines and the empty entry row, so 4 rows are expected in
    // grdLines.
    QCOMPARE(d.grdLines.size(), w.invoice().lines().grid()->RowTotal() - 1);
    QCOMPARE(d.grdLines.size(), lineCount + 1); // the grid's empty row for a new line
    // Starts at 1 to pass over the heading row, so grid row r belongs to grdLines[r - 1]. The
    // entry row is compared too and must be empty on both sides alike.
    for (int r = 1; r < w.invoice().lines().grid()->RowTotal(); ++r) {
        const documents::InvoiceLineRow &row = d.grdLines[r - 1];
        QCOMPARE(row.key, w.invoice().lines().grid()->CellValue(r, LineItemsPage::KeyColumn));
        QCOMPARE(row.description, w.invoice().lines().grid()->CellValue(r, LineItemsPage::DescriptionColumn));
        QCOMPARE(row.unit, w.invoice().lines().grid()->CellValue(r, LineItemsPage::UnitColumn));
        QCOMPARE(row.quantity, w.invoice().lines().grid()->CellValue(r, LineItemsPage::QtyColumn));
        QCOMPARE(row.price, w.invoice().lines().grid()->CellValue(r, LineItemsPage::AmountColumn));
    }

    // The PDF's words and their places.
    const QString commandPdf = m_dir->filePath("command.pdf");
    // Reads the books once more by itself and does not use the data read above, so this covers the
    // whole way from the record files to the PDF.
    QCOMPARE(commandline::exportInvoice(m_dir->path(), "2001", "7", commandPdf), std::nullopt);
    compareWords(windowPdf, commandPdf);
    if (lineCount > 26)
        QVERIFY(wordsOf(commandPdf).contains("3")); // "Page n of 3"
}

// A logo that cannot be loaded does not stop an invoice. The window shows a message as it starts,
// and the export gives the same text through its callback and still succeeds.
void CommandLineTest::unreadableLogoIsToldAsTheWindowTellsIt()
{
    const Books books(m_dir->path());
    books.company("7", "Broken Logo Ltd", m_dir->filePath("nothere.png"));
    books.invoice("2001", "03-15-2026", 1);
    // Called for its effect alone: loading the first company raises the message that m_dialogs
    // collects.
    window();
    Said said;
    QCOMPARE(commandline::exportInvoice(m_dir->path(), "2001", "7", m_dir->filePath("out.pdf"), said.messages()),
             std::nullopt);
    QCOMPARE(m_dialogs.messages(), QStringList{"Error File not found"});
    QCOMPARE(said.lines, QStringList{"Error: Error File not found"});
}

// The answers under a QGuiApplication: a widget made anywhere on their way
// would stop the program.
class CommandsWithoutWidgets : public QObject {
    Q_OBJECT
private slots:
    void init();
    void noWidgetCanBeMade();
    void exportWritesTheInvoice();
    void reportWritesPdfAndCsv();
    void mailToHandsTheInvoiceToTheMailProgram();
    void problemsAreToldAsBefore_data();
    void problemsAreToldAsBefore();
    void outputOverARecordFileIsRefused();
    void unusableFileIsToldAndTheRunGoesOn();
    void taxedInvoiceIsExportedAsItsPagePrintsIt();
    void plainPdfOnlyWhenAsked_data();
    void plainPdfOnlyWhenAsked();
    void helpTellsOfThePlainPdf();
    void reportListsTotalsWithTax();
    void fourPlacePricesGiveTheSameTotalEverywhere();
    void creditNotesCountAgainstTheReport();
    void negativeCreditNoteIsRefused_data();
    void negativeCreditNoteIsRefused();

private:
    void putTaxedBooks() const;
    void putTaxedInvoice(const QString &number, const QString &date, const QString &documentType,
                         const QList<documents::InvoiceLineRow> &lines) const;
    // Made anew by init() for each test and data row. Replacing the old one deletes its folder
    // with all the books and output in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Gives a full path inside the folder and creates nothing, so it serves equally for output
    // still to be written and for files that must not exist.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

// Sets up the books that all tests here start from: three companies without tax data, whose logos
// are good, missing and no picture, and two invoices of 3 and 40 lines. Tests about VAT add to
// these with putTaxedBooks(), which uses other numbers.
void CommandsWithoutWidgets::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const Books books(m_dir->path());
    books.company("1", "Harbor Street Supply", books.logo("logo.png"));
    books.company("2", "Missing Logo Ltd", path("nothere.png"));
    books.company("3", "Broken Logo Ltd", path("broken.png"));
    // The file exists and can be opened but holds no image data, so loading it fails for another
    // reason than a missing file. problemsAreToldAsBefore() expects a different message for each.
    QFile broken(path("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    books.invoice("1001", "12-01-2026", 3);
    books.invoice("1002", "12-10-2026", 40);
}

// Guards the premise of the whole class. Under a QApplication widgets could be made without
// notice, and the other tests would pass without proving anything about them.
void CommandsWithoutWidgets::noWidgetCanBeMade()
{
    QVERIFY(!qobject_cast<QApplication *>(QCoreApplication::instance()));
    QVERIFY(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
}

void CommandsWithoutWidgets::exportWritesTheInvoice()
{
    Said said;
    QCOMPARE(commandline::exportInvoice(m_dir->path(), "1002", "1", path("out.pdf"), said.messages()), std::nullopt);
    QCOMPARE(said.lines, QStringList());
    const QStringList words = wordsOf(path("out.pdf"));
    // "K-40é" is the key of the last of 40 lines, so finding it shows that the lines were not cut
    // off after the first page's worth. fromUtf8() is needed because the literals are UTF-8 bytes.
    for (const char *expected : {"1002", "Café", "Ünal", "Harbor", "K-40é", "Stück"})
        QVERIFY2(words.contains(QString::fromUtf8(expected)), expected);
    // pdfimages lists a soft mask as "smask" beside its picture. It appears when the logo's alpha
    // channel was kept, and is missing if the logo was flattened.
    QVERIFY(support::runTool("pdfimages", {"-list", path("out.pdf")}).contains("smask")); // the logo, see-through
}

// The suffix of the output name picks the kind of file: .pdf for the printed report, .csv for the
// table. Both runs read the same books.
void CommandsWithoutWidgets::reportWritesPdfAndCsv()
{
    QCOMPARE(commandline::exportReport(m_dir->path(), "12-01-2026", "12-31-2026", "1", path("out.pdf")), std::nullopt);
    const QStringList words = wordsOf(path("out.pdf"));
    for (const char *expected : {"Harbor", "Café", "Ñandú", "12-01-2026"})
        QVERIFY2(words.contains(QString::fromUtf8(expected)), expected);
    QCOMPARE(commandline::exportReport(m_dir->path(), "12-01-2026", "12-11-2026", "1", path("out.csv")), std::nullopt);
    QFile csv(path("out.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    // 1001: 2 x 1.005 -> 2.01, 3 x 2.01 = 6.03, 4 x 3.015 -> 12.06 (each rounded to cents)
    QVERIFY2(text.contains(",20.10\r\n"), text.constData());
    QVERIFY(text.contains("\"1002\""));
}

// Puts a script named xdg-email first in PATH, which writes down its arguments instead of opening
// a mail program. The test then reads which file was handed over and looks into that PDF.
void CommandsWithoutWidgets::mailToHandsTheInvoiceToTheMailProgram()
{
    QTemporaryDir bin;
    QFile script(bin.filePath("xdg-email"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Each argument goes on a line of its own into the file "arguments". The output path is in
    // single quotes, so the folder's name must not contain one.
    script.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + bin.filePath("arguments") + "'\n").toUtf8());
    script.close();
    // A newly written file is not executable, and without the execute right the script would be
    // passed over in PATH.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray pathBefore = qgetenv("PATH");
    // The script's folder is put before the old entries, so it wins over an installed xdg-email,
    // while other programs are still found.
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + pathBefore);
    mail::MailAccount account;
    account.method = mail::SendMethod::DesktopMailProgram;
    // The account is saved because mailExportedInvoice() is not given one. The file lands in the
    // configuration folder that main() sets, not in the user's own.
    account.save();

    // The first argument stands for the program's name. Parsing is tested along with the sending:
    // --mail-to has to yield a MailInvoice, whose mail part is passed on below.
    const commandline::Run run = commandline::parse(
        {"invoices", "--mail-to", "office@bayside.example", "--subject", "Rechnung 1001"});
    const auto *mail = std::get_if<commandline::MailInvoice>(&run.asked);
    QVERIFY(mail);
    const int status = mailExportedInvoice(mail->mail, m_dir->path(), "1001", "1");
    // Put back before the status is compared, since a failing QCOMPARE leaves the function and
    // later tests would keep the changed PATH.
    qputenv("PATH", pathBefore);
    QCOMPARE(status, 0);
    QFile arguments(bin.filePath("arguments"));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    const QString handedOver = QString::fromUtf8(arguments.readAll());
    // The PDF is named after the invoice and stays in a "mail" folder beneath the data folder, so
    // it can still be read after the run.
    const QString pdf = QDir(m_dir->filePath("mail")).filePath("1001.pdf");
    QVERIFY2(handedOver.contains(pdf), qPrintable(handedOver));
    QVERIFY(wordsOf(pdf).contains("Harbor"));
}

// Rows with a reason are problems that stop the export. Rows with an empty reason are logo
// troubles: the invoice is written without the picture and the trouble is told as a message.
void CommandsWithoutWidgets::problemsAreToldAsBefore_data()
{
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("reason"); // %1 the folder
    QTest::addColumn<QStringList>("said");
    QTest::newRow("no such invoice") << "9999"
                                     << "1"
                                     << "There is no invoice numbered \"9999\" in %1/InvHdr.dat." << QStringList();
    QTest::newRow("no company number") << "1001"
                                       << "abc"
                                       << "\"abc\" is not a company number." << QStringList();
    QTest::newRow("no such company") << "1001"
                                     << "77"
                                     << "There is no company numbered 77 in %1/Company.dat." << QStringList();
    QTest::newRow("logo not found") << "1001"
                                    << "2" << QString() << QStringList{"Error: Error File not found"};
    QTest::newRow("logo no picture") << "1001"
                                     << "3" << QString() << QStringList{"Error: Error Unsupported image format"};
}

void CommandsWithoutWidgets::problemsAreToldAsBefore()
{
    QFETCH(QString, invoice);
    QFETCH(QString, company);
    QFETCH(QString, reason);
    QFETCH(QStringList, said);
    Said messages;
    const auto problem = commandline::exportInvoice(m_dir->path(), invoice, company, path("out.pdf"),
                                                    messages.messages());
    if (reason.isEmpty()) {
        QCOMPARE(problem, std::nullopt);
        QVERIFY(QFile::exists(path("out.pdf")));
    } else {
        // The folder differs on every run, so its path is filled in here and the whole text can be
        // compared.
        QCOMPARE(problem, std::optional<QString>(QString(reason).replace("%1", m_dir->path())));
        // A refused export must leave no output behind, not even an empty file.
        QVERIFY(!QFile::exists(path("out.pdf")));
    }
    QCOMPARE(messages.lines, said);
}

// An output named like one of the record files the run reads would replace
// the books with the document.
void CommandsWithoutWidgets::outputOverARecordFileIsRefused()
{
    // The file is read in full before and after the attempt, so a truncated or partly written
    // record file is noticed, not just a missing one. Only the start of the reason is compared.
    for (const QString name : {"InvHdr.dat", "Company.dat"}) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const auto problem = commandline::exportInvoice(m_dir->path(), "1001", "1", path(name));
        QVERIFY(problem);
        QVERIFY2(problem->startsWith("Could not write the PDF file \"" + path(name) + "\": The file "),
                 qPrintable(*problem));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
    }
}

// Bad line records cost the invoice its lines but do not end the run: the header and company files
// are still readable, so the PDF is written and the trouble told once.
void CommandsWithoutWidgets::unusableFileIsToldAndTheRunGoesOn()
{
    QFile lines(path("InvLin.dat"));
    QVERIFY(lines.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lines.write("garbage\n");
    lines.close();
    Said said;
    QCOMPARE(commandline::exportInvoice(m_dir->path(), "1001", "1", path("out.pdf"), said.messages()), std::nullopt);
    QCOMPARE(said.lines,
             QStringList{"Error: The file " + path("InvLin.dat")
                         + " is not a record file of this program (file is not a database)."});
    QVERIFY(!wordsOf(path("out.pdf")).contains("K-1é")); // no line could be read
}

// A company charging VAT and its invoice 2001 of 12-05-2026, whose lines name
// their rates or leave them to the company (also through bytes that are no
// valid value); invoice 2002's tax bytes hold nothing valid.
void CommandsWithoutWidgets::putTaxedBooks() const
{
    const Books books(m_dir->path());
    books.put("Company.dat",
              {{"CompanyNumber", "4"},
               {"CompanyName", "Müller & Söhne GmbH"},
               {"VatScheme", "S"},
               {"CountryCode", "DE"},
               {"CurrencyCode", "EUR"},
               {"DefaultVatRate", "19"},
               {"VatId", "DE123456789"},
               {"TaxNumber", "12/345/67890"},
               {"Iban", "DE89370400440532013000"},
               {"Bic", "COBADEFFXXX"},
               {"SellerEmail", "rechnung@mueller.example"}});
    books.put("InvHdr.dat",
              {{"InvNumber", "2001"},
               {"InvDate", "12-05-2026"},
               {"CustName", "Kunde AG"},
               {"DueDate", "01-04-2027"},
               {"DocumentType", "380"},
               {"BuyerVatId", "ATU12345678"},
               {"BuyerCountryCode", "AT"},
               {"BuyerReference", "991-01234-56"},
               {"BuyerEmail", "ap@kunde.example"},
               {"ShipCountryCode", "AT"}});
    // The document type, VAT ID and country code are filled but hold no valid values.
    // taxedInvoiceIsExportedAsItsPagePrintsIt() expects them to be read as if nothing were stored.
    books.put("InvHdr.dat",
              {{"InvNumber", "2002"},
               {"InvDate", "12-06-2026"},
               {"DocumentType", "999"},
               {"BuyerVatId", "not an id"},
               {"BuyerCountryCode", "ZZ"}});
    // In the order key, description, quantity, price, tax, VAT category and unit code. T1 and T2
    // name valid rates. T3 has no category and T4 an unknown one, so both fall to the company's 19
    // %, and T4's stored 7 does not count. That makes 100 + 10 + 5 = 115.00 at 19 % and 24.99 at 7
    // %.
    const QList<QStringList> lines{{"T1", "Beratung", "2", "50", "19", "S", "HUR"},
                                   {"T2", "Buch", "1", "24.99", "7", "S", "C62"},
                                   {"T3", "Alt", "1", "10", "0", "", ""},
                                   {"T4", "Fremd", "1", "5", "7", "XX", "ZZZ"}};
    for (int i = 0; i < lines.size(); ++i)
        books.put("InvLin.dat",
                  {{"InvNo", "2001"},
                   {"ItemLineNum", QString::number(i + 1)},
                   {"ItemKey", lines[i][0]},
                   {"ItemDesc", lines[i][1]},
                   {"ItemQty", lines[i][2]},
                   {"ItemPrice", lines[i][3]},
                   {"ItemTax", lines[i][4]},
                   {"VatCategory", lines[i][5]},
                   {"UnitCode", lines[i][6]}});
}

// Checks two stages: the tax data as read from the record files, then the text of the page. A
// wrong figure on the page can so be traced to the reading or to the calculation.
void CommandsWithoutWidgets::taxedInvoiceIsExportedAsItsPagePrintsIt()
{
    putTaxedBooks();
    Said reading;
    // Keeps the opened files for both reads below. start() has to succeed before run.files is
    // used.
    commandline::ReadingRun run(m_dir->path(), reading.messages());
    QCOMPARE(run.start(), std::nullopt);
    books::StoredInvoice invoice;
    QCOMPARE(books::readStoredInvoice(run.files, "2001", "4", invoice), std::nullopt);
    const documents::SellerTaxData seller{"S",
                                          "DE",
                                          "EUR",
                                          "19",
                                          "DE123456789",
                                          "12/345/67890",
                                          "DE89370400440532013000",
                                          "COBADEFFXXX",
                                          "rechnung@mueller.example",
                                          ""};
    QCOMPARE(invoice.data.sellerTax, seller);
    const documents::InvoiceTaxData header{"01-04-2027",       "380", "991-01234-56", "ATU12345678",
                                           "ap@kunde.example", "AT",  "AT",           ""};
    QCOMPARE(invoice.data.invoiceTax, header);
    // Joins the rate and the unit code of each row into one text, so a single comparison covers
    // all rows and their order. A "/" alone stands for a row that names neither, and T4 becomes
    // one because its stored values are not valid.
    QStringList cells;
    for (const documents::InvoiceLineRow &row : invoice.data.grdLines)
        cells << row.vat + "/" + row.unitCode;
    // The last row is the grid's empty entry row.
    QCOMPARE(cells, QStringList({"19/HUR", "7/C62", "/", "/", "/"}));
    // Reads into the same object that still holds invoice 2001. The empty tax data expected
    // afterwards therefore also shows that nothing of the earlier invoice is left over.
    QCOMPARE(books::readStoredInvoice(run.files, "2002", "4", invoice), std::nullopt);
    QCOMPARE(invoice.data.invoiceTax, documents::InvoiceTaxData{});

    Said said;
    QCOMPARE(commandline::exportInvoice(m_dir->path(), "2001", "4", path("taxed.pdf"), said.messages()), std::nullopt);
    // The page's lines as they stand, each run of blanks one blank.
    const QString text =
        support::runTool("pdftotext", {"-layout", path("taxed.pdf"), "-"}).replace(QRegularExpression(" +"), " ");
    // 100.00 + 10.00 + 5.00 at the company's 19 %, 24.99 at 7 %.
    for (const char *expected : {"Net total: 139.99", "VAT 19 % of 115.00: 21.85", "VAT 7 % of 24.99: 1.75",
                                 "2001 163.59", "VAT ID: DE123456789", "VAT ID: ATU12345678",
                                 "IBAN: DE89 3704 0044 0532 0130 00", "BIC: COBADEFFXXX", "Due date: 01-04-2027"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + " in " + text));
    // The company has tax data: the PDF is an e-invoice, which the rules take.
    samples::expectValid({path("taxed.pdf")});
}

void CommandsWithoutWidgets::plainPdfOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<bool>("plain"); // --plain
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("written"); // "facturx", "plain" or nothing
    // 2002 has no lines and no buyer's country code: no e-invoice can be made of it.
    QTest::newRow("incomplete, refused") << "2002" << false << 1 << "";
    QTest::newRow("incomplete, --plain") << "2002" << true << 0 << "plain";
    QTest::newRow("complete, --plain") << "2001" << true << 0 << "plain";
    QTest::newRow("complete") << "2001" << false << 0 << "facturx";
}

// Starts the built program as its own process, because the exit status, the standard error output
// and the handling of --plain in the arguments are what is tested here.
void CommandsWithoutWidgets::plainPdfOnlyWhenAsked()
{
    QFETCH(QString, invoice);
    QFETCH(bool, plain);
    QFETCH(int, exitStatus);
    QFETCH(QString, written);
    putTaxedBooks();
    const QString out = path("out.pdf");
    QStringList arguments{"--data-dir", m_dir->path(), "--export-invoice", invoice, "--company", "4", "--output", out};
    if (plain)
        arguments << "--plain";
    QProcess program;
    program.start(INVOICES_PATH, arguments);
    QVERIFY(program.waitForFinished(60000));
    const QString standardError = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == exitStatus,
             qPrintable(standardError));
    // The refusal: no file at all, and an error text that names each missing entry with the place
    // to fill it in, and then the way out, --plain.
    if (written.isEmpty()) {
        QVERIFY(!QFile::exists(out));
        for (const char *said : {"Invoice 2002 cannot be written as an e-invoice.",
                                 "- Buyer Country Code (Client Information, Tax and Payment)",
                                 "- at least one line (Client Information, Invoice Line Items)", "Give --plain"})
            QVERIFY2(standardError.contains(said), qPrintable(standardError));
        return;
    }
    QCOMPARE(standardError, QString());
    // qpdf ends with an error if the PDF has no attachment of that name, and the XML is then taken
    // as empty. A qpdf that cannot be started fails at waitForFinished() instead, so it is not
    // mistaken for a plain PDF.
    QProcess qpdf; // the e-invoice's XML, if any
    qpdf.start("qpdf", {"--show-attachment=factur-x.xml", out});
    QVERIFY(qpdf.waitForFinished(30000));
    const QByteArray xml = qpdf.exitCode() == 0 ? qpdf.readAllStandardOutput() : QByteArray();
    QVERIFY(wordsOf(out).contains(invoice));
    if (written == "plain") {
        QCOMPARE(xml, QByteArray());
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("factur-x")); // nor its metadata
        return;
    }
    QVERIFY(xml.contains("<ram:GrandTotalAmount>163.59</ram:GrandTotalAmount>"));
    samples::expectValid({out});
}

void CommandsWithoutWidgets::helpTellsOfThePlainPdf()
{
    QProcess program;
    program.start(INVOICES_PATH, {"--help"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    // simplified() turns line breaks and runs of blanks into single blanks, so the check does not
    // depend on where the help text is wrapped.
    const QString help = QString::fromUtf8(program.readAllStandardOutput()).simplified();
    QVERIFY2(help.contains("--plain With --export-invoice and a PDF: write (or mail) the plain PDF without the "
                           "e-invoice")
                 && help.contains("It is not an e-invoice"),
             qPrintable(help));
}

// Invoices are not bound to a company, so the same invoice 2001 is reported twice: with VAT
// columns for company 4, and as a net total for company 1.
void CommandsWithoutWidgets::reportListsTotalsWithTax()
{
    putTaxedBooks();
    QCOMPARE(commandline::exportReport(m_dir->path(), "12-05-2026", "12-06-2026", "4", path("taxed.csv")),
             std::nullopt);
    QFile csv(path("taxed.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The whole file is compared, so an extra row would fail. Invoice 2002 carries the end date
    // 12-06-2026 and is not among the expected rows. The VAT is 21.85 + 1.75 = 23.60, and dates
    // are written year first, unlike in the PDF.
    QCOMPARE(csv.readAll(),
             QByteArray("\"Invoice Date\",\"Invoice Number\",\"Ship To Name\",\"Ship To Address 1\","
                        "\"Customer Name\",\"Customer Address 1\",\"Total\",\"Net\",\"VAT\"\r\n"
                        "2026-12-05,\"2001\",\"\",\"\",\"Kunde AG\",\"\",163.59,139.99,23.60\r\n"));
    QCOMPARE(commandline::exportReport(m_dir->path(), "12-05-2026", "12-07-2026", "4", path("taxed.pdf")),
             std::nullopt);
    const QStringList words = wordsOf(path("taxed.pdf"));
    // Invoice 2002 has no lines: 163.59 + .00.
    QCOMPARE(words.count("163.59"), 2);
    // The company without tax data lists the net total, as it always did.
    QCOMPARE(commandline::exportReport(m_dir->path(), "12-05-2026", "12-06-2026", "1", path("plain.csv")),
             std::nullopt);
    QFile plain(path("plain.csv"));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QVERIFY(plain.readAll().endsWith("\"Total\"\r\n2026-12-05,\"2001\",\"\",\"\",\"Kunde AG\",\"\",139.99\r\n"));
}

// Invoice `number` of company 4's customer, of the document type given
// ("380" an invoice, "381" a credit note of 2001), with `lines` as stored.
void CommandsWithoutWidgets::putTaxedInvoice(const QString &number, const QString &date, const QString &documentType,
                                             const QList<documents::InvoiceLineRow> &lines) const
{
    const Books books(m_dir->path());
    books.put("InvHdr.dat",
              {{"InvNumber", number},
               {"InvDate", date},
               {"CustName", "Kunde AG"},
               {"DueDate", "01-04-2027"},
               {"DocumentType", documentType},
               {"PrecedingInvoice", documentType == "381" ? "2001" : ""},
               {"BuyerVatId", "ATU12345678"},
               {"BuyerCountryCode", "AT"},
               {"ShipCountryCode", "AT"}});
    for (int i = 0; i < lines.size(); ++i)
        books.put("InvLin.dat",
                  {{"InvNo", number},
                   {"ItemLineNum", QString::number(i + 1)},
                   {"ItemKey", lines[i].key},
                   {"ItemDesc", lines[i].description},
                   {"UnitMeasure", lines[i].unit},
                   {"ItemQty", lines[i].quantity},
                   {"ItemPrice", lines[i].price},
                   {"UnitCode", lines[i].unitCode}});
}

// Follows one invoice through the page, the XML, the CSV and the printed report. 1234.5 x 0.3249 =
// 401.08905 becomes 401.09, and 2000 x 0.0125 = 25.00. VAT on 426.09 is 80.9571, so 80.96, and the
// total is 507.05. A price cut to two places would show at once: 1234.5 x 0.32 is 395.04.
void CommandsWithoutWidgets::fourPlacePricesGiveTheSameTotalEverywhere()
{
    putTaxedBooks();
    putTaxedInvoice("2003", "12-07-2026", "380", support::fourPlaceLines());
    Said said;
    // The page: each quantity and price with its places, 401.09 + 25.00 + 19 % VAT.
    QCOMPARE(commandline::exportInvoice(m_dir->path(), "2003", "4", path("page.pdf"), said.messages()), std::nullopt);
    const QStringList page = wordsOf(path("page.pdf"));
    for (const char *word : {"1234.5", "0.3249", "401.09", "2000.", "0.0125", "25.00", "426.09", "80.96", "507.05"})
        QVERIFY2(page.contains(word), qPrintable(QString(word) + " not among " + page.join(' ')));
    // The XML alone says the same figures.
    QCOMPARE(commandline::exportInvoice(m_dir->path(), "2003", "4", path("alone.xml"), said.messages()), std::nullopt);
    QFile xmlFile(path("alone.xml"));
    QVERIFY(xmlFile.open(QIODevice::ReadOnly));
    const QByteArray xml = xmlFile.readAll();
    for (const char *element :
         {"<ram:ChargeAmount>0.3249</ram:ChargeAmount>", "<ram:ChargeAmount>0.0125</ram:ChargeAmount>",
          ">1234.5</ram:BilledQuantity>", "<ram:LineTotalAmount>401.09</ram:LineTotalAmount>",
          "<ram:GrandTotalAmount>507.05</ram:GrandTotalAmount>"})
        QVERIFY2(xml.contains(element), element);
    // The report and its CSV list the invoice with the page's total.
    QCOMPARE(commandline::exportReport(m_dir->path(), "12-07-2026", "12-08-2026", "4", path("report.csv")),
             std::nullopt);
    QFile csv(path("report.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QVERIFY(csv.readAll().endsWith("\r\n2026-12-07,\"2003\",\"\",\"\",\"Kunde AG\",\"\",507.05,426.09,80.96\r\n"));
    QCOMPARE(commandline::exportReport(m_dir->path(), "12-07-2026", "12-08-2026", "4", path("report.pdf")),
             std::nullopt);
    QCOMPARE(wordsOf(path("report.pdf")).count("507.05"), 2); // the invoice and the grand total
    samples::expectValid({path("page.pdf"), path("alone.xml")});
}

void CommandsWithoutWidgets::creditNotesCountAgainstTheReport()
{
    putTaxedBooks(); // invoice 2001 of 12-05-2026: 163.59, 139.99 net
    // Crediting one hour of 2001's consulting: 50.00 and 9.50 VAT.
    putTaxedInvoice("2003", "12-05-2026", "381", {{"T1", "Beratung", "Std", "1", "50", {}, "HUR"}});
    QCOMPARE(commandline::exportReport(m_dir->path(), "12-05-2026", "12-06-2026", "4", path("taxed.csv")),
             std::nullopt);
    QFile csv(path("taxed.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray rows = csv.readAll();
    // Both documents have the same date and follow each other by number. All three amounts turn
    // negative, not just the total.
    QVERIFY2(rows.endsWith("\r\n2026-12-05,\"2001\",\"\",\"\",\"Kunde AG\",\"\",163.59,139.99,23.60\r\n"
                           "2026-12-05,\"2003\",\"\",\"\",\"Kunde AG\",\"\",-59.50,-50.00,-9.50\r\n"),
             rows.constData());
    QCOMPARE(commandline::exportReport(m_dir->path(), "12-05-2026", "12-06-2026", "4", path("taxed.pdf")),
             std::nullopt);
    const QStringList words = wordsOf(path("taxed.pdf"));
    QVERIFY2(words.contains("-59.50"), qPrintable(words.join(' ')));
    QVERIFY2(words.contains("104.09"), qPrintable(words.join(' '))); // 163.59 - 59.50
    // A company without tax data lists the credit note's net amount against the invoice's.
    QCOMPARE(commandline::exportReport(m_dir->path(), "12-05-2026", "12-06-2026", "1", path("plain.csv")),
             std::nullopt);
    QFile plain(path("plain.csv"));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QVERIFY(plain.readAll().endsWith(",139.99\r\n2026-12-05,\"2003\",\"\",\"\",\"Kunde AG\",\"\",-50.00\r\n"));
}

// Each row sets the second line of a credit note. What counts is the sign of quantity times price,
// not the sign of either one, and PDF and XML output are held to the same rule.
void CommandsWithoutWidgets::negativeCreditNoteIsRefused_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("refused");
    QTest::newRow("negative quantity, PDF") << "-1"
                                            << "50"
                                            << "out.pdf" << true;
    QTest::newRow("negative price, XML") << "1"
                                         << "-50"
                                         << "out.xml" << true;
    // 2 x -0.0125 is just -0.025, and together with the first line's 24.99 the credit note is
    // still positive. It is refused all the same, which shows that the check looks at each line
    // and not at the sum.
    QTest::newRow("negative price, PDF") << "2"
                                         << "-0.0125"
                                         << "out.pdf" << true;
    // Two minus signs make a positive line: what it credits.
    QTest::newRow("both negative") << "-1"
                                   << "-50"
                                   << "out.pdf" << false;
    QTest::newRow("positive lines") << "1"
                                    << "50"
                                    << "out.xml" << false;
}

void CommandsWithoutWidgets::negativeCreditNoteIsRefused()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, output);
    QFETCH(bool, refused);
    putTaxedBooks();
    putTaxedInvoice(
        "2003", "12-07-2026", "381",
        {{"T0", "Buch", "Stk", "1", "24.99", {}, "C62"}, {"T1", "Beratung", "Std", quantity, price, {}, "HUR"}});
    Said said;
    const auto problem = commandline::exportInvoice(m_dir->path(), "2003", "4", path(output), said.messages());
    if (!refused) {
        QCOMPARE(problem, std::nullopt);
        samples::expectValid({path(output)});
        return;
    }
    // Checked before the text, because the optional is dereferenced in the lines that follow.
    QVERIFY(problem);
    QVERIFY2(problem->startsWith("Credit note 2003 cannot be made: line 2 has a negative extension.")
                 && problem->endsWith("Nothing was written."),
             qPrintable(*problem));
    // The reason claims that nothing was written, and this holds it to that.
    QVERIFY(!QFile::exists(path(output)));
}

// The window's cases need a QApplication; "--without-widgets" runs the
// commands' own under a QGuiApplication.
int main(int argc, char *argv[])
{
    // The mail account these tests save stays in their own configuration folder.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    if (argc > 1 && std::strcmp(argv[1], "--without-widgets") == 0) {
        argv[1] = argv[0]; // the option taken out: the program's name, then the test's own arguments
        // Has to be a variable of its own that lives as long as the application: QGuiApplication
        // takes the count by reference and may change it when it removes arguments meant for Qt.
        int count = argc - 1;
        QGuiApplication app(count, argv + 1);
        CommandsWithoutWidgets test;
        return QTest::qExec(&test, count, argv + 1);
    }
    QApplication app(argc, argv);
    CommandLineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_command_line.moc"
