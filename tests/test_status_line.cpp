// The status line's word after each thing done, which a screen reader speaks
// as it comes: a notification whose name is the message, no box to click away.
#include "CompanyPage.h"
#include "GridDriving.h"
#include "HeaderPage.h"
#include "LineItemsPage.h"
#include "ProductsPage.h"
#include "StatusNote.h"
#include "TitlesPage.h"
#include "WorkspaceFixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

// Each test drives the real main window through its buttons and grid cells, then compares the
// status note's text with the exact words expected. Most tests also check the recorded dialog
// messages, so that a success is told in the note alone and a failure in a box alone. The note
// keeps its last text until it is told something else or cleared, which is why a test clears it
// before an action that must leave it empty.
class StatusLineTest : public QObject, public WorkspaceFixture {
    Q_OBJECT
private slots:
    void init() { startAfresh(); }
    // Destroys the window after each test, so the next one builds its own over the data
    // startAfresh() prepares.
    void cleanup() { m_window.reset(); }
    void aNotificationInTheStatusBar();
    void recordSaves();
    void productRowStored();
    void lineRowStored();
    void generateAndPdf();
    void pasteCutToFitIsTold_data();
    void pasteCutToFitIsTold();
};

void StatusLineTest::aNotificationInTheStatusBar()
{
    frmInvoices &w = window();
    StatusNote *note = w.statusNote();
    QVERIFY(w.statusBar()->isAncestorOf(note));
    QVERIFY(!note->isVisible()); // nothing to tell yet: no empty alert for a reader to speak
    note->tell("Invoice generated.");
    QVERIFY(note->isVisible());
    // Qt keeps and owns this interface, so the test must not delete it.
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(note);
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::AlertMessage);
    QCOMPARE(reader->text(QAccessible::Name), QString("Invoice generated."));
}

void StatusLineTest::recordSaves()
{
    // Both records are stored before window() is first called, so the pages find something to edit
    // when they open.
    addCompany(1, "Harbor Street Supply");
    auto header = object("InvHdr.dat");
    header->SetFieldValue("InvNumber", "1001");
    header->Insert();
    frmInvoices &w = window();
    w.company().cmdBtr2()[1]->click(); // edit
    w.company().companyPage()->txtComp[1]->setText("Harbor Street Supply Co");
    w.company().cmdBtr2()[3]->click();
    QCOMPARE(w.statusNote()->text(), QString("Company saved."));
    w.company().pages()->setCurrentIndex(1);
    // The titles are put into edit mode by the company form's button but saved by the titles
    // page's own button.
    w.company().cmdBtr2()[1]->click();
    w.company().titlesPage()->txtTitles[0]->setText("Number");
    w.company().titlesPage()->cmdSave->click();
    QCOMPARE(w.statusNote()->text(), QString("Invoice titles saved."));
    w.tab1()->setCurrentIndex(1);
    w.invoice().header().cmdBtr()[1]->click();
    w.invoice().header().cmdBtr()[3]->click();
    QCOMPARE(w.statusNote()->text(), QString("Invoice header saved."));
    QCOMPARE(m_dialogs.messages(), QStringList());
    // A save that stored nothing says nothing of a save.
    w.statusNote()->clear();
    // With the note cleared just before, an empty text at the end proves the refused save wrote
    // nothing; otherwise "Invoice header saved." would still stand there.
    w.invoice().header().cmdBtr()[2]->click();                      // new, with no number
    w.invoice().header().page()->txtInvoiceNumber->setText("1001"); // taken
    w.invoice().header().cmdBtr()[3]->click();
    QVERIFY(!m_dialogs.messages().isEmpty());
    QCOMPARE(w.statusNote()->text(), QString());
}

void StatusLineTest::productRowStored()
{
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(1);
    w.invoice().pages()->setCurrentIndex(2);
    w.invoice().products().page()->cmdProducts[2]->click(); // edit mode
    // No save button is pressed: finishing the key cell is enough to store the new row.
    griddriving::typeIntoCell(*w.invoice().products().grid(), 1, ProductsPage::KeyColumn, "NEW");
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(w.statusNote()->text(), QString("Product saved."));
}

void StatusLineTest::lineRowStored()
{
    // The line item needs an invoice to belong to, so a header is inserted before the window
    // opens.
    auto header = object("InvHdr.dat");
    header->SetFieldValue("InvNumber", "1001");
    header->Insert();
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(1);
    w.invoice().pages()->setCurrentIndex(1);
    griddriving::typeIntoCell(*w.invoice().lines().grid(), 1, LineItemsPage::KeyColumn, "NEW");
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(w.statusNote()->text(), QString("Line item saved."));
}

void StatusLineTest::generateAndPdf()
{
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(2);
    w.document().cmdPP1()[2]->click();
    QCOMPARE(w.statusNote()->text(), QString("Invoice generated."));
    const QString pdf = m_dir->filePath("invoice.pdf");
    // Queues the path the file dialog will return, so no real dialog opens.
    m_dialogs.fileAnswers = {pdf};
    w.document().cmdPP1()[0]->click();
    QVERIFY(QFileInfo::exists(pdf));
    // The message shows the path with the platform's own separators, so the expected text is
    // converted too.
    QCOMPARE(w.statusNote()->text(), QString("PDF saved as %1.").arg(QDir::toNativeSeparators(pdf)));
    // A PDF that could not be written says so in its box, and not in the status line.
    w.statusNote()->clear();
    m_dialogs.fileAnswers = {m_dir->filePath("no such folder/invoice.pdf")};
    w.document().cmdPP1()[0]->click();
    // Messages add up over the whole test, so a count of one also shows that generating and the
    // first PDF raised no box.
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(w.statusNote()->text(), QString());
}

void StatusLineTest::pasteCutToFitIsTold_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("company name box") << "box";          // 30 bytes
    QTest::newRow("product description cell") << "cell"; // 60 bytes
}

void StatusLineTest::pasteCutToFitIsTold()
{
    QFETCH(QString, where);
    addCompany(1, "Harbor Street Supply");
    frmInvoices &w = window();
    // Two-byte letters, none with a single-byte form: the field's bytes decide, not its characters.
    const QString pasted = QString(50, QChar(0x416)) + "tail";
    QGuiApplication::clipboard()->setText(pasted);
    QLineEdit *editor = nullptr;
    if (where == "box") {
        w.company().cmdBtr2()[1]->click(); // edit
        editor = w.company().companyPage()->txtComp[1];
        editor->setFocus();
        editor->selectAll();
    } else {
        w.tab1()->setCurrentIndex(1);
        w.invoice().pages()->setCurrentIndex(2);
        w.invoice().products().page()->cmdProducts[2]->click(); // edit mode
        FlexGrid &grid = *w.invoice().products().grid();
        // The key is typed first so that the row exists before its description is edited.
        griddriving::typeIntoCell(grid, 1, ProductsPage::KeyColumn, "NEW");
        griddriving::click(grid, 1, ProductsPage::DescriptionColumn);
        QTest::keyClick(griddriving::focused(), Qt::Key_F2);
        // The cell editor may take focus a moment after F2, so this retries until the focused
        // widget is a line edit; editor stays null until then.
        QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(griddriving::focused())));
    }
    const int bytes = where == "box" ? 30 : 60;
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    // Each letter takes two bytes, so 30 bytes hold 15 letters and 60 bytes hold 30.
    QCOMPARE(editor->text(), QString(bytes / 2, QChar(0x416)));
    const QString name = where == "box" ? QStringLiteral("longer than Name holds")
                                        : QStringLiteral("longer than Product Description holds");
    // The count is in characters: the box keeps 15 of 50 letters and loses 35 plus the four of
    // "tail", 39 in all; the cell loses 20 plus 4, which is 24.
    QVERIFY2(w.statusNote()->text().contains(name)
                 && w.statusNote()->text().contains(
                     QStringLiteral("last %1 characters were left out").arg(50 - bytes / 2 + 4)),
             qPrintable(w.statusNote()->text()));
    QCOMPARE(m_dialogs.messages(), QStringList());
    // What fits is kept and stored.
    if (where == "box") {
        w.company().cmdBtr2()[3]->click();
        // A separate record object reads the file back, so the check covers what was stored and
        // not just what the page shows.
        auto company = object("Company.dat");
        company->GetFirst();
        QCOMPARE(company->FieldValue("CompanyName"), QString(15, QChar(0x416)));
    } else {
        // Return finishes the cell edit, which stores the row; the grid and the file must then
        // hold the same 30 letters.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(w.invoice().products().grid()->CellValue(1, ProductsPage::DescriptionColumn),
                 QString(30, QChar(0x416)));
        auto products = object("Product.dat");
        products->GetFirst();
        QCOMPARE(products->FieldValue("ProductDescription"), QString(30, QChar(0x416)));
    }
    QCOMPARE(m_dialogs.messages(), QStringList());
}

QTEST_MAIN(StatusLineTest)
#include "test_status_line.moc"
