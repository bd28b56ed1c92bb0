// The date-range report through the real window: which headers the walk
// lists, its messages, what the document and the line grid hold afterwards,
// the PDF and CSV it writes, and the headless --report.
#include "FlexGrid.h"
#include "HeaderPage.h"
#include "LineItemsPage.h"
#include "MainWindowSteps.h"
#include "PdfWords.h"
#include "ReportFrame.h"
#include "WorkspaceFixture.h"
#include "workspace/platform/Twips.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// A header as stored for a test: number, invoice date, ship-to and customer texts.
struct Stored {
    // Dates are month-day-year text such as "12-01-2026". In the brace lists the tests use, the
    // order is number, date, ship-to name, ship-to address, customer name, customer address.
    QString number, date, shipName;
    QString shipAddress{}, customerName{}, customerAddress{}; // blank unless a test gives them
};

} // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in _data,
// which supply rows to the slot of the same name without that ending. The window, the data folder
// m_dir and the recorded dialogs m_dialogs come from the fixture. Most tests store records first
// and only then call window(), so that the window opens on them.
class ReportTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test and again before every data row, so each row begins
    // with its own fresh start.
    void init() { startAfresh(); }
    // The window goes after every row too. The next test that needs one gets it from window(), and
    // the command-line tests do without one.
    void cleanup() { m_window.reset(); }
    void reportsButtonOpensTheFrameWithToday();
    void walkListsTheHeadersDatedInTheRange_data();
    void walkListsTheHeadersDatedInTheRange();
    void endOfFileFinishesTheDocumentEmpty();
    void badDateIsNamedAndKeepsThePreviousDocument_data();
    void badDateIsNamedAndKeepsThePreviousDocument();
    void nonZeroStatusStillPrintsAnEmptyReport();
    void invoiceTotalsAreSumsOfRoundedExtensions();
    void lineGridFollowsTheHeaderLeftOnScreen();
    void headerInEditModeIsSavedOrLeftFirst_data();
    void headerInEditModeIsSavedOrLeftFirst();
    void reportLooksTheSameAfterAnInvoice();
    void savedReportReadsBackWithItsPositions();
    void headlessReport_data();
    void headlessReport();
    void commandLineCreatesNothing_data();
    void commandLineCreatesNothing();

private:
    // Stores through a record object of its own, not through the window. A failed QCOMPARE returns
    // from this helper alone: the test is marked as failed, but its remaining statements still
    // run.
    void addHeader(const Stored &h)
    {
        auto headers = object("InvHdr.dat");
        headers->Clear();
        headers->SetFieldValue("InvNumber", h.number);
        headers->SetFieldValue("InvDate", h.date);
        headers->SetFieldValue("ShipName", h.shipName);
        headers->SetFieldValue("ShipAddr1", h.shipAddress);
        headers->SetFieldValue("CustName", h.customerName);
        headers->SetFieldValue("CustAddr1", h.customerAddress);
        headers->Insert();
        QCOMPARE(headers->Status(), 0);
    }
    // Headers whose ship-to name is their number, created in this order.
    void addDated(const QStringList &dates)
    {
        // Numbers follow the position in the list: the first date becomes header 101, the third
        // 103. The expected lists in the tests rely on this, and since the ship-to name is the
        // number, column(400) tells which headers were printed.
        for (int i = 0; i < dates.size(); ++i)
            addHeader({QString::number(101 + i), dates[i], QString::number(101 + i)});
    }
    // Works the report as a user would. The click on cmdPP1()[3] has to come before the two
    // setText calls, because opening the frame puts today's date into both fields and would
    // overwrite the range. Any message the report shows lands in m_dialogs, which the callers then
    // check.
    void makeReport(const QString &start, const QString &stop)
    {
        frmInvoices &w = window();
        w.tab1()->setCurrentIndex(2);
        w.document().cmdPP1()[3]->click();
        w.document().report().frame()->txtReportdate[0]->setText(start);
        w.document().report().frame()->txtReportdate[1]->setText(stop);
        w.document().report().frame()->cmdReport->click();
    }
    // The texts of the report's first-line cells at X: ship-to names at 400, totals at 9700.
    QStringList column(int left) const
    {
        // The walk goes through the pages in order, so the result is in printing order. The test
        // on top skips the page header, since the first row of cells starts at Y 1100. At 9700 the
        // last entry is the grand total, after the invoice totals.
        QStringList texts;
        for (const documents::Page &page : m_window->document().document.pages())
            for (const documents::PageItem &item : page.items)
                if (item.kind == documents::PageItem::Kind::TextInBox && item.left == left && item.top >= 1100)
                    texts << item.text;
        return texts;
    }
    // Every item's text on every page, whatever its kind or place, for checks that care only
    // whether something was printed.
    QStringList texts() const
    {
        QStringList all;
        for (const documents::Page &page : m_window->document().document.pages())
            for (const documents::PageItem &item : page.items)
                all << item.text;
        return all;
    }
    // Runs the real program to its end and hands back the finished process for its exit code and
    // standard error. The process is a child of the test object, which deletes it.
    QProcess *runInvoices(const QStringList &arguments)
    {
        auto *program = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM"); // it chooses offscreen by itself
        // With no display named, a run that tried to open a real window on X11 would fail here.
        environment.remove("DISPLAY");
        program->setProcessEnvironment(environment);
        // Relative output names such as "out.pdf" are resolved against this folder, which is where
        // headlessReport looks for them.
        program->setWorkingDirectory(m_dir->path());
        program->start(INVOICES_PATH, arguments);
        // The wait also fails when the program cannot be started. qFatal then ends the whole test
        // run, not just this test.
        if (!program->waitForFinished(60000))
            qFatal("invoices did not finish");
        return program;
    }
};

void ReportTest::reportsButtonOpensTheFrameWithToday()
{
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(2);
    QVERIFY(w.document().cmdPP1()[3]->isEnabled());
    QCOMPARE(w.document().cmdPP1()[3]->text(), QString("Re&ports"));
    QVERIFY(!w.document().report().frame()->isVisible());
    // An old date is put in beforehand, so that finding today's date afterwards proves that the
    // click sets it, not merely that the frame was built with it.
    w.document().report().frame()->txtReportdate[0]->setText("01-01-2020");
    w.document().cmdPP1()[3]->click();
    QVERIFY(w.document().report().frame()->isVisible());
    QCOMPARE(w.document().report().frame()->title(), QString("Report Selection"));
    const QString today = QDate::currentDate().toString("MM-dd-yyyy");
    QCOMPARE(w.document().report().frame()->txtReportdate[0]->text(), today);
    QCOMPARE(w.document().report().frame()->txtReportdate[1]->text(), today);
    QCOMPARE(w.document().report().frame()->pos(), Twips::point(500, 500));
    QCOMPARE(w.document().report().frame()->cmdReport->toolTip(), QString("Print Report"));
    QCOMPARE(w.document().report().frame()->cmdCloseReport->text(), QString("&Close"));
    w.document().report().frame()->cmdCloseReport->click();
    QVERIFY(!w.document().report().frame()->isVisible());
}

// The range includes the start date and excludes the stop date. Every row stores at least one
// header dated on or after its start, because without one the report shows "End of file", and the
// test expects no message at all.
void ReportTest::walkListsTheHeadersDatedInTheRange_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QStringList>("stored"); // header 101, 102, ... dated so
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("equal dates list nothing, not even that day")
        << "12-05-2026"
        << "12-05-2026" << QStringList{"12-04-2026", "12-05-2026", "12-06-2026"} << QStringList{};
    // Header 102 is dated on the start and 103 on the day before the stop, so both are listed. 104
    // falls on the stop date itself and is left out.
    QTest::newRow("start listed, day before stop listed, stop not")
        << "12-01-2026"
        << "12-10-2026" << QStringList{"11-30-2026", "12-01-2026", "12-09-2026", "12-10-2026", "12-11-2026"}
        << QStringList{"102", "103"};
    QTest::newRow("stop before start lists nothing")
        << "12-10-2026"
        << "12-01-2026" << QStringList{"12-10-2026", "12-20-2026"} << QStringList{};
    // Headers 101, 103 and 104 share a date and come out in the order they were stored. 102 is
    // dated a month before the start.
    QTest::newRow("equal dates in the order of the date key")
        << "12-01-2026"
        << "12-02-2026" << QStringList{"12-01-2026", "11-01-2026", "12-01-2026", "12-01-2026"}
        << QStringList{"101", "103", "104"};
    // The dates belong to 101, 102 and 103 in that order. February's 102 is therefore printed
    // before June's 101.
    QTest::newRow("in date order, not in the order stored")
        << "01-01-2026"
        << "12-31-2026" << QStringList{"06-15-2026", "02-01-2026", "11-30-2026"} << QStringList{"102", "101", "103"};
    // Compared as text, the stop "01-15-2027" would come before the start "12-01-2026" and nothing
    // would be listed. As dates, 101 and 102 lie inside, 103 is on the stop date and 104 is ten
    // months too early.
    QTest::newRow("dates compared as dates across a year's end")
        << "12-01-2026"
        << "01-15-2027" << QStringList{"12-31-2026", "01-10-2027", "01-15-2027", "02-01-2026"}
        << QStringList{"101", "102"};
    // 2028 is a leap year, so February 29 is a real date between start and stop. 103 is on the
    // stop date and is not listed.
    QTest::newRow("leap day") << "02-28-2028"
                              << "03-01-2028" << QStringList{"02-28-2028", "02-29-2028", "03-01-2028"}
                              << QStringList{"101", "102"};
    // Only the typed range is short here; the stored dates keep their two-digit form.
    QTest::newRow("one-digit month and day read as dates")
        << "3-1-2026"
        << "3-3-2026" << QStringList{"03-01-2026", "03-02-2026", "03-03-2026"} << QStringList{"101", "102"};
}

void ReportTest::walkListsTheHeadersDatedInTheRange()
{
    QFETCH(QString, start);
    QFETCH(QString, stop);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, listed);
    addDated(stored);
    makeReport(start, stop);
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(column(400), listed);
    // The dashes are printed even when no header is listed. That sets an empty range apart from
    // "End of file", which leaves a page with no items.
    QVERIFY(texts().contains("---------------"));
}

// The only header is dated 12-01 and the range starts on 12-02, so there is no header at or after
// the start. The invoice made first gives the document something to lose: an empty page afterwards
// shows that it was cleared.
void ReportTest::endOfFileFinishesTheDocumentEmpty()
{
    addCompany(1, "Harbor Street Supply");
    addDated({"12-01-2026"});
    frmInvoices &w = window();
    w.document().cmdPP1()[2]->click(); // an invoice stands in the document first
    makeReport("12-02-2026", "12-30-2026");
    // The count covers the invoice click as well, so making the invoice must not have shown a
    // message of its own.
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].text, QString("End of file"));
    QCOMPARE(m_dialogs.shown[0].title, QString("End of file"));
    QVERIFY(w.document().document.isFinished());
    QCOMPARE(w.document().document.pageCount(), 1);
    QVERIFY(w.document().document.page(0).items.isEmpty());
    // The document holds neither an invoice nor a report: nothing to save.
    w.document().cmdPP1()[0]->click();
    QCOMPARE(m_dialogs.shown.last().text, QString("You must first generate invoice"));
}

// The third column is the part of the message that names the field and quotes the text exactly as
// typed. Each row has one bad date and one good one, so the message must name the right field.
void ReportTest::badDateIsNamedAndKeepsThePreviousDocument_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("named");
    QTest::newRow("no such day") << "02-30-2026"
                                 << "12-01-2026"
                                 << "Start Invoice Date \"02-30-2026\"";
    // Read as month-day-year, this asks for month 31.
    QTest::newRow("day and month swapped") << "12-01-2026"
                                           << "31-12-2026"
                                           << "Stop Invoice Date \"31-12-2026\"";
    QTest::newRow("ISO form") << "2026-01-01"
                              << "12-01-2026"
                              << "Start Invoice Date \"2026-01-01\"";
    QTest::newRow("words") << "12-01-2026"
                           << "next week"
                           << "Stop Invoice Date \"next week\"";
    QTest::newRow("empty") << ""
                           << "12-01-2026"
                           << "Start Invoice Date \"\"";
}

// A good report comes first, so that there is a document and a current header to keep. The bad
// dates must then be refused before the walk moves the header or the document is started again.
void ReportTest::badDateIsNamedAndKeepsThePreviousDocument()
{
    QFETCH(QString, start);
    QFETCH(QString, stop);
    QFETCH(QString, named);
    addDated({"12-01-2026"});
    frmInvoices &w = window();
    makeReport("12-01-2026", "12-31-2026");
    const QList<documents::Page> before = w.document().document.pages();
    const qint32 shown = w.invoice().InvHdr().Position();
    makeReport(start, stop);
    // Both runs are counted: the good one shows nothing, and the bad one shows a single message.
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY2(m_dialogs.messages()[0].contains(named), qPrintable(m_dialogs.messages()[0]));
    QCOMPARE(m_dialogs.shown[0].title, QString("Error"));
    QCOMPARE(w.document().document.pages(), before);
    QCOMPARE(w.invoice().InvHdr().Position(), shown);
}

void ReportTest::nonZeroStatusStillPrintsAnEmptyReport()
{
    // The file is spoiled before window() is first called, so the window meets it already on
    // loading.
    QFile damaged(m_dir->filePath("InvHdr.dat"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("this is not a record file, and far too short to be one\n");
    damaged.close();
    window();                // made now: its load step reports the unusable file
    m_dialogs.shown.clear(); // the load step's report of the unusable file
    makeReport("12-01-2026", "12-31-2026");
    QCOMPARE(m_dialogs.shown.size(), 1);
    // The text is "Error", two spaces and the status number. The pattern leaves the number open,
    // so the test does not depend on which status a damaged file gives.
    QVERIFY2(QRegularExpression("^Error  \\d+$").match(m_dialogs.shown[0].text).hasMatch(),
             qPrintable(m_dialogs.shown[0].text));
    QCOMPARE(m_dialogs.shown[0].title, QString("Error"));
    const QStringList all = texts();
    QVERIFY(all.contains("Page:  1"));
    QVERIFY(all.contains("---------------"));
    // With no invoice listed, the only entry in the totals column is the grand total, and zero
    // prints without a leading digit.
    QCOMPARE(column(9700), QStringList{".00"});
}

void ReportTest::invoiceTotalsAreSumsOfRoundedExtensions()
{
    addDated({"12-01-2026", "12-02-2026"});
    // Three extensions of .125 print as .13 each: the invoice adds up to .39, not .38.
    for (int i = 1; i <= 3; ++i)
        addLine("101", i, QString("K%1").arg(i), "1", "0.125");
    addLine("102", 1, "K", "3", "0.335"); // 1.005 prints 1.01
    frmInvoices &w = window();
    makeReport("12-01-2026", "12-31-2026");
    // The last entry is the grand total, built from the rounded invoice totals: .39 + 1.01 = 1.40.
    QCOMPARE(column(9700), (QStringList{".39", "1.01", "1.40"}));
    // This is the total of 102, the last invoice listed, and not the report's 1.40.
    QCOMPARE(w.invoice().lines().dblInvoiceTotal, 1.01);
}

// The walk moves the window's own header, so the line grid has to be reloaded for the header it
// stops on. 102 has three lines and 103 only one, so rows left over from 102 would show up below
// THIRD.
void ReportTest::lineGridFollowsTheHeaderLeftOnScreen()
{
    addDated({"12-01-2026", "12-02-2026", "12-03-2026"});
    addLine("101", 1, "FIRST", "1", "1");
    addLine("102", 1, "SECOND-A", "1", "1");
    addLine("102", 2, "SECOND-B", "1", "1");
    addLine("102", 3, "SECOND-C", "1", "1");
    addLine("103", 1, "THIRD", "1", "1");
    frmInvoices &w = window();
    // The walk ends on 103, which it reads but does not list.
    makeReport("12-01-2026", "12-03-2026");
    QCOMPARE(column(400), (QStringList{"101", "102"}));
    QCOMPARE(w.invoice().header().page()->txtInvoiceNumber->text(), QString("103"));
    // The grid must belong to the header now on screen. Otherwise the next invoice would pair
    // 103's header with another header's lines.
    QCOMPARE(w.invoice().lines().linesLoadedFor(), w.invoice().storedHeader());
    QCOMPARE(w.invoice().lines().grid()->CellValue(1, LineItemsPage::KeyColumn), QString("THIRD"));
    QCOMPARE(w.invoice().lines().grid()->CellValue(2, LineItemsPage::KeyColumn), QString()); // nothing left of 102
    // The invoice made next is 103's, with 103's lines only.
    w.document().cmdPP1()[2]->click();
    const QStringList all = texts();
    QVERIFY(all.contains("THIRD"));
    QVERIFY(!all.contains("SECOND-B") && !all.contains("SECOND-C"));
}

void ReportTest::headerInEditModeIsSavedOrLeftFirst_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("yes saves, then reports") << true;
    QTest::newRow("no leaves the edit and makes no report") << false;
}

// The report moves through the headers and would lose an unsaved edit, so it asks first. Yes
// stores the edit and goes on; No stops before the walk, with the typed text still on the page.
void ReportTest::headerInEditModeIsSavedOrLeftFirst()
{
    QFETCH(bool, save);
    addDated({"12-01-2026", "12-02-2026"});
    frmInvoices &w = window();
    w.invoice().header().cmdBtr()[1]->click(); // Edit
    w.invoice().header().page()->txtShip[0]->setText("Edited name");
    // The answer has to be in place before makeReport, since the question comes up during the
    // click on cmdReport.
    m_dialogs.messageAnswers = {save ? Dialogs::Answer::Yes : Dialogs::Answer::No};
    makeReport("12-01-2026", "12-31-2026");
    QCOMPARE(m_dialogs.shown.size(), 1);
    QVERIFY(m_dialogs.shown[0].text.startsWith("The invoice header is being edited."));
    QCOMPARE(m_dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
    // A separate record object reads what is in the file, whatever the page shows. Header 101
    // exists, so the search for "101" or greater stops exactly on it.
    auto headers = object("InvHdr.dat");
    headers->SetKeyNumber(2); // invoice number
    headers->SetFieldValue("InvNumber", "101");
    headers->GetGreaterOrEqual();
    if (save) {
        QCOMPARE(headers->FieldValue("ShipName"), QString("Edited name"));
        // The new name in the first row shows that the save came before the walk read the header.
        QCOMPARE(column(400), (QStringList{"Edited name", "102"}));
    } else {
        QCOMPARE(headers->FieldValue("ShipName"), QString("101"));
        QCOMPARE(w.invoice().header().page()->txtShip[0]->text(), QString("Edited name")); // the edit is still there
        // No report was made earlier in this test, so either no page at all or an empty first page
        // will do.
        QVERIFY(w.document().document.pages().isEmpty() || w.document().document.page(0).items.isEmpty());
    }
}

// Making an invoice in the same document between two equal reports must not change the second. The
// page lists are copied out, because the next click replaces the document's contents.
void ReportTest::reportLooksTheSameAfterAnInvoice()
{
    addCompany(1, "Harbor Street Supply");
    addDated({"12-01-2026", "12-02-2026"});
    frmInvoices &w = window();
    makeReport("12-01-2026", "12-31-2026");
    QList<documents::Page> first = w.document().document.pages();
    w.document().cmdPP1()[2]->click();
    makeReport("12-01-2026", "12-31-2026");
    QList<documents::Page> second = w.document().document.pages();
    // The date and time may differ by a second; everything else is the same.
    for (auto *pages : {&first, &second})
        (*pages)[0].items.removeIf([](const documents::PageItem &item) { return item.top == 650; });
    QCOMPARE(second, first);
}

void ReportTest::savedReportReadsBackWithItsPositions()
{
    addCompany(1, "Harbor Street Supply");
    // 25 invoices are enough for a second page. Rows are 500 twips apart from Y 1100, so the 23rd
    // stands at 1100 + 22 * 500 = 12100 and is the last on page 1.
    for (int i = 0; i < 25; ++i)
        addHeader({QString::number(1001 + i), "12-01-2026", QString("Ship%1").arg(i + 1), "1 Pier Road",
                   QString("Cust%1").arg(i + 1), "2 Main Street"});
    addLine("1001", 1, "K", "2", "10.25");
    frmInvoices &w = window();
    makeReport("12-01-2026", "12-02-2026");
    // Saving writes the report: no invoice was generated in this run.
    const QString path = m_dir->filePath("report.pdf");
    m_dialogs.fileAnswers = {path};
    w.document().cmdPP1()[0]->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    const QList<support::Word> words = support::readWords(path);
    // Gives the first matching word, so texts that occur more than once, such as "Page:", are
    // found at their first place. There is no sensible word to return for a missing text, so
    // qFatal ends the run.
    auto first = [&](const QString &text) -> support::Word {
        for (const support::Word &word : words)
            if (word.text == text)
                return word;
        qFatal("\"%s\" is not in the PDF", qPrintable(text));
    };
    // Twips / 20 = points. Text at the cursor stands with its top there; a cell's
    // text is centred in its 300-twip (15-point) box.
    QCOMPARE(first("Page:").page, 0);
    QVERIFY(qAbs(first("Page:").box.left() - 20) < 1.5);
    QVERIFY(qAbs(first("Harbor").box.left() - 100) < 1.5);
    QVERIFY(qAbs(first("Invoices").box.left() - 300) < 1.5);
    const support::Word ship1 = first("Ship1");
    QVERIFY2(qAbs(ship1.box.left() - 20) < 1.5, qPrintable(QString::number(ship1.box.left())));
    // The first row's box runs from Y 1100 to 1400, which is 55 to 70 points, and the word must
    // lie inside it.
    QVERIFY2(ship1.box.top() > 55 && ship1.box.bottom() < 70, qPrintable(QString::number(ship1.box.top())));
    const support::Word cust2 = first("Cust2");
    QVERIFY(qAbs(cust2.box.left() - 170) < 1.5);
    QVERIFY(qAbs(cust2.box.top() - ship1.box.top() - 25) < 0.5); // 500 twips further down
    // The totals column at 9700 twips is 485 points from the left. The amount is 2 * 10.25, from
    // the single line stored.
    QVERIFY(qAbs(first("20.50").box.left() - 485) < 1.5);
    // The 24th invoice opens page 2 at Y 1100, under its own header.
    QCOMPARE(first("Ship24").page, 1);
    QVERIFY(qAbs(first("Ship24").box.top() - ship1.box.top()) < 0.5);
    int pageTwo = 0;
    for (const support::Word &word : words)
        if (word.page == 1 && word.text == "Page:")
            ++pageTwo;
    // Each page has one "Page:" of its own; a second one here would mean that the header was
    // printed twice.
    QCOMPARE(pageTwo, 1);
    // Only invoice 1001 has lines, so the grand total is 20.50 as well, and it closes the report
    // on page 2, which counts as 1 from zero.
    QVERIFY(words.last().text == "20.50" && words.last().page == 1);
}

// Exit code 0 means the file was written, 1 that the report could not be made from valid arguments
// or data, and 2 that the arguments themselves were refused.
void ReportTest::headlessReport_data()
{
    QTest::addColumn<QStringList>("arguments"); // start, stop, company, output
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // in the file written, or on standard error
    QTest::newRow("PDF") << QStringList{"12-01-2026", "12-31-2026", "1", "out.pdf"} << 0 << "Harbor Street Supply";
    // The stored date comes out in year-month-day form, and the amount, 2 * 10.25 twice, stands
    // without quotes. The customer name "=Cust" gets an apostrophe in front, so that a spreadsheet
    // takes it as text and not as a formula.
    QTest::newRow("CSV") << QStringList{"12-01-2026", "12-31-2026", "1", "out.csv"} << 0
                         << "2026-12-01,\"1001\",\"Bayside Marina\",\"1 Pier Road\",\"'=Cust\",\"\",41.00\r\n";
    // The extension is matched without regard to case. The test takes its CSV branch too, because
    // the name does not end in ".pdf".
    QTest::newRow("CSV upper-case name") << QStringList{"12-01-2026", "12-31-2026", "1", "OUT.CSV"} << 0 << "41.00";
    QTest::newRow("end of file") << QStringList{"12-02-2026", "12-31-2026", "1", "out.pdf"} << 1 << "End of file";
    QTest::newRow("bad date") << QStringList{"12-41-2026", "12-31-2026", "1", "out.csv"} << 1
                              << "Start Invoice Date \"12-41-2026\" is not a date";
    QTest::newRow("no such company") << QStringList{"12-01-2026", "12-31-2026", "4", "out.pdf"} << 1
                                     << "no company numbered 4";
    QTest::newRow("unwritable CSV") << QStringList{"12-01-2026", "12-31-2026", "1", "no/such/out.csv"} << 1
                                    << "no/such/out.csv";
    QTest::newRow("other file type") << QStringList{"12-01-2026", "12-31-2026", "1", "out.txt"} << 2
                                     << "--report needs";
    // An empty stop date means that the test leaves the argument off the command line altogether.
    QTest::newRow("no stop date") << QStringList{"12-01-2026", "", "1", "out.pdf"} << 2 << "--report needs";
}

// No window is made here: the records are stored directly, and the separate program opens the same
// folder through --data-dir.
void ReportTest::headlessReport()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    addCompany(1, "Harbor Street Supply");
    addHeader({"1001", "12-01-2026", "Bayside Marina", "1 Pier Road", "=Cust", ""});
    addLine("1001", 1, "KEY1", "2", "10.25");
    addLine("1001", 2, "KEY2", "2", "10.25");
    QStringList command{"--data-dir", m_dir->path(), "--report", arguments[0]};
    if (!arguments[1].isEmpty())
        command << arguments[1];
    command << "--company" << arguments[2] << "--output" << arguments[3];
    QProcess *program = runInvoices(command);
    const QString standardError = QString::fromUtf8(program->readAllStandardError());
    QCOMPARE(program->exitCode(), exitCode);
    const QString output = m_dir->filePath(arguments[3]);
    if (exitCode != 0) {
        QVERIFY2(standardError.contains(expected), qPrintable(standardError));
        // A failed run must not leave an output file behind, not even an empty one.
        QVERIFY(!QFile::exists(output));
        return;
    }
    QVERIFY2(standardError.isEmpty(), qPrintable(standardError));
    if (output.endsWith(".pdf")) {
        // The final "-" sends the text to standard output, so no further file is written.
        const QString text = support::runTool("pdftotext", {"-layout", output, "-"});
        QVERIFY2(text.contains(expected) && text.contains("Bayside Marina") && text.contains("41.00"),
                 qPrintable(text));
        return;
    }
    QFile csv(output);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    QVERIFY2(text.startsWith("\"Invoice Date\",\"Invoice Number\""), qPrintable(text));
    QVERIFY2(text.contains(expected), qPrintable(text));
}

// Gives ten rows, five for each command. An empty "missing" takes nothing away and is the one case
// that must succeed, which shows that the other four fail because of what was removed.
void ReportTest::commandLineCreatesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("missing"); // "folder", or the record file taken away
    QTest::addColumn<int>("exitCode");
    for (const char *command : {"--export-invoice", "--report"}) {
        QTest::newRow(qPrintable(QString(command) + ", missing folder")) << command << "folder" << 1;
        for (const char *file : {"Company.dat", "InvHdr.dat", "InvLin.dat"})
            QTest::newRow(qPrintable(QString(command) + ", missing " + file)) << command << file << 1;
        QTest::newRow(qPrintable(QString(command) + ", all there")) << command << "" << 0;
    }
}

void ReportTest::commandLineCreatesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, missing);
    QFETCH(int, exitCode);
    // A folder of its own inside m_dir can be removed whole, while m_dir stays as the working
    // folder and the place for out.pdf.
    const QString data = m_dir->filePath("data");
    QDir().mkpath(data);
    // Opening creates the file if it is not there yet. Each object is a temporary and is gone at
    // the end of its statement.
    for (const char *file : {"Company.dat", "InvHdr.dat", "InvLin.dat"})
        RecordAccessObject(*records::layoutForFile(file), QDir(data).filePath(file)).open();
    {
        // The inner block ends these two objects before any file is removed and before the program
        // runs.
        RecordAccessObject company(*records::layoutForFile("Company.dat"), QDir(data).filePath("Company.dat"));
        company.SetFieldValue("CompanyNumber", "1");
        company.Insert();
        RecordAccessObject header(*records::layoutForFile("InvHdr.dat"), QDir(data).filePath("InvHdr.dat"));
        header.SetFieldValue("InvNumber", "1001");
        header.SetFieldValue("InvDate", "12-01-2026");
        header.Insert();
    }
    if (missing == "folder")
        QVERIFY(QDir(data).removeRecursively());
    else if (!missing.isEmpty())
        QVERIFY(QFile::remove(QDir(data).filePath(missing)));
    // Taken after the removal, so the missing file is not in the list and would show up as a
    // difference if the program made it again.
    const QStringList before = QDir(data).entryList(QDir::Files);

    // --report takes a start and a stop date, the other command an invoice number. Both match the
    // one header stored above.
    const QStringList what = command == "--report" ? QStringList{"12-01-2026", "12-31-2026"} : QStringList{"1001"};
    QProcess *program = runInvoices(QStringList{"--data-dir", data, command} + what
                                    + QStringList{"--company", "1", "--output", m_dir->filePath("out.pdf")});
    const QString standardError = QString::fromUtf8(program->readAllStandardError());
    QCOMPARE(program->exitCode(), exitCode);
    if (missing == "folder") {
        QVERIFY(!QFileInfo::exists(data));
        QVERIFY2(standardError.contains(data + " does not exist"), qPrintable(standardError));
        return;
    }
    if (!missing.isEmpty())
        QVERIFY2(standardError.contains(QDir(data).filePath(missing) + " does not exist"), qPrintable(standardError));
    // Neither the missing file nor the files the command does not read appear.
    QStringList after = QDir(data).entryList(QDir::Files);
    // Files that merely accompany a record file while it is open, named with the suffixes SQLite
    // uses, do not count as created.
    after.removeIf([](const QString &name) { return name.endsWith("-wal") || name.endsWith("-shm"); });
    QCOMPARE(after, before);
    // The output exists exactly when the command succeeded, so the failing rows must leave no PDF
    // either.
    QCOMPARE(QFile::exists(m_dir->filePath("out.pdf")), exitCode == 0);
}

QTEST_MAIN(ReportTest)
#include "test_report.moc"
