// The date-range report laid out from its plain value, and its CSV form.
#include "ReportCsv.h"
#include "ReportLayout.h"

#include "NumberPattern.h"

#include <QtTest>

using namespace documents;

namespace {

using Kind = PageItem::Kind;

// Builds a distinct invoice for each number, so a test can find it by text. The day is i % 28 + 1
// padded to two digits: 1 gives 03-02-2026, 27 gives 03-28-2026 and 28 wraps to 03-01-2026, so the
// date stays valid for any positive i. Invoice numbers start at 1001 for i = 1.
ReportInvoice listed(int i, double total)
{
    return {QStringLiteral("03-%1-2026").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
            QString::number(1000 + i),
            QStringLiteral("Ship %1").arg(i),
            QStringLiteral("%1 Ship Road").arg(i),
            QStringLiteral("Cust %1").arg(i),
            QStringLiteral("%1 Cust Street").arg(i),
            total};
}

// Numbers the invoices from 1, and 0 gives a report without any. The printing time is fixed, not
// taken from the clock, so the page header can be compared as text.
ReportData reportOf(int invoices, double total = 12.5)
{
    ReportData data{
        "03-01-2026", "04-01-2026", "Harbor Street Supply", QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)), {}};
    for (int i = 1; i <= invoices; ++i)
        data.invoices.append(listed(i, total));
    return data;
}

// The placed item with this text on the page; fails the test when there is none.
const PageItem *find(const Page &page, const QString &text)
{
    // The whole text has to match, so "Ship 1" does not find "Ship 10", and the first match in the
    // page's item order wins. The result is null when nothing matches, which the page break test
    // uses to prove that an invoice is not on a page.
    for (const PageItem &item : page.items)
        if (item.text == text)
            return &item;
    return nullptr;
}

// Picks out a column by its exact left edge, in item order. Plain text at the same position is
// left out. The pointers lead into the page's own list, so they hold only while that page is
// unchanged.
QList<const PageItem *> itemsAtX(const Page &page, int left)
{
    QList<const PageItem *> found;
    for (const PageItem &item : page.items)
        if (item.left == left && item.kind == Kind::TextInBox)
            found.append(&item);
    return found;
}

} // namespace

// Lays out date-range reports with subPrintReport and checks the placed items by text, position
// and style, in twips; nothing is drawn. Most reports come from reportOf(), which numbers its
// invoices so that find() can tell them apart, and the amounts are picked by their column with
// itemsAtX(). The expected positions share one grid: the first invoice stands at 1100 and each
// further one 500 lower. The CSV tests stand apart from the layout: they check single cells as
// text and then a file written to a temporary folder.
class ReportLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void pageHeaderCarriesPageDateCompanyAndRange();
    void eachInvoiceTakesFiveHundredTwips();
    void pageBreaksAfterASecondLineBelowTwelveThousand_data();
    void pageBreaksAfterASecondLineBelowTwelveThousand();
    void grandTotalIsTheSumOfThePrintedTotals_data();
    void grandTotalIsTheSumOfThePrintedTotals();
    void emptyReportStillPrintsTheRuleAndZero();
    void cellsTakeAlignmentSixWithoutAnInvoiceBefore();
    void csvCellsNeverRunAsFormulas_data();
    void csvCellsNeverRunAsFormulas();
    void csvListsEveryInvoiceWithItsTotal();
    void csvToAMissingFolderIsReported();
};

void ReportLayoutTest::pageHeaderCarriesPageDateCompanyAndRange()
{
    PrintDocument pp1;
    DocumentState state;
    subPrintReport(pp1, reportOf(1), state);
    const Page &page = pp1.page(0);
    struct At {
        QString text;
        int x, y;
        Kind kind;
    };
    const QList<At> expected{{"Page:  1", 400, 400, Kind::Text},
                             {"03-09-2026 - 14:05:07", 400, 650, Kind::Text},
                             {"Harbor Street Supply", 2000, 400, Kind::Text},
                             {"Invoices created between: 03-01-2026 - 04-01-2026", 6000, 400, Kind::Text},
                             {"SHIP TO INFORMATION", 400, 800, Kind::TextInBox},
                             {"CUSTOMER INFORMATION", 3400, 800, Kind::TextInBox},
                             {"TOTAL AMOUNT", 9000, 800, Kind::TextInBox}};
    for (const At &at : expected) {
        const PageItem *item = find(page, at.text);
        QVERIFY2(item, qPrintable(at.text));
        QCOMPARE(item->kind, at.kind);
        QCOMPARE(QPoint(item->left, item->top), QPoint(at.x, at.y));
        // The vertical position doubles as the flag for column headings: the items at 800 are bold
        // and underlined, and those above them are neither.
        const bool heading = at.y == 800;
        QCOMPARE(item->style.bold, heading);
        QCOMPARE(item->style.underline, heading);
        QCOMPARE(item->style.fontName, QString("Curr"));
        QCOMPARE(item->style.fontSize, 10.0);
    }
    QVERIFY(pp1.isFinished());
}

void ReportLayoutTest::eachInvoiceTakesFiveHundredTwips()
{
    PrintDocument pp1;
    DocumentState state;
    subPrintReport(pp1, reportOf(3), state);
    const Page &page = pp1.page(0);
    for (int i = 1; i <= 3; ++i) {
        // The three invoices stand at 1100, 1600 and 2100, each with its addresses 250 below the
        // names.
        const int top = 1100 + (i - 1) * 500;
        const PageItem *ship = find(page, QStringLiteral("Ship %1").arg(i));
        QVERIFY(ship);
        QCOMPARE(QRect(ship->left, ship->top, ship->width, ship->height), QRect(400, top, 3000, 300));
        const PageItem *cust = find(page, QStringLiteral("Cust %1").arg(i));
        QCOMPARE(QRect(cust->left, cust->top, cust->width, cust->height), QRect(3400, top, 3000, 300));
        const PageItem *address = find(page, QStringLiteral("%1 Ship Road").arg(i));
        QCOMPARE(QRect(address->left, address->top, address->width, address->height), QRect(400, top + 250, 3000, 300));
        const PageItem *custAddress = find(page, QStringLiteral("%1 Cust Street").arg(i));
        QCOMPARE(QRect(custAddress->left, custAddress->top, custAddress->width, custAddress->height),
                 QRect(3400, top + 250, 6000, 300));
    }
    // The amounts have the left edge 9700 to themselves. The heading TOTAL AMOUNT starts at 9000
    // and the rule at 9500, so neither is counted.
    const QList<const PageItem *> totals = itemsAtX(page, 9700);
    QCOMPARE(totals.size(), 4); // three invoices and the grand total
    QCOMPARE(totals[0]->top, 1100);
    QCOMPARE(totals[0]->text, QString("12.50"));
    QCOMPARE(QSize(totals[0]->width, totals[0]->height), QSize(1000, 300));
    // The foot: the rule 300 below the last second line's step, the total 300 below it.
    const PageItem *rule = find(page, "---------------");
    // For three invoices the rule stands at 1100 + 1500 + 300 = 2900 and the grand total at 3200.
    // The total is 3 * 12.50 = 37.50.
    QCOMPARE(QRect(rule->left, rule->top, rule->width, rule->height), QRect(9500, 1100 + 3 * 500 + 300, 1000, 300));
    QCOMPARE(totals[3]->top, rule->top + 300);
    QCOMPARE(totals[3]->text, QString("37.50"));
}

void ReportLayoutTest::pageBreaksAfterASecondLineBelowTwelveThousand_data()
{
    QTest::addColumn<int>("invoices");
    // How many invoices each page holds, in page order. A last page that carries only the foot is
    // not listed; the test adds it.
    QTest::addColumn<QList<int>>("perPage");
    // Invoice n's second line stands at 1350 + (n - 1) * 500: the 22nd's at
    // 11850 stays, the 23rd's at 12350 ends the page.
    QTest::newRow("22 fit on one page") << 22 << QList<int>{22};
    QTest::newRow("23rd ends the page") << 23 << QList<int>{23};
    QTest::newRow("24th starts page 2") << 24 << QList<int>{23, 1};
    QTest::newRow("three pages") << 50 << QList<int>{23, 23, 4};
}

void ReportLayoutTest::pageBreaksAfterASecondLineBelowTwelveThousand()
{
    QFETCH(int, invoices);
    QFETCH(QList<int>, perPage);
    PrintDocument pp1;
    DocumentState state;
    subPrintReport(pp1, reportOf(invoices), state);
    // A page broken after its last invoice still gets its header, so the foot may stand alone.
    const int pages = int(perPage.size()) + (invoices % 23 == 0 ? 1 : 0);
    QCOMPARE(pp1.pageCount(), pages);
    int first = 1;
    for (int p = 0; p < pages; ++p) {
        const Page &page = pp1.page(p);
        QVERIFY2(find(page, QStringLiteral("Page:  %1").arg(p + 1)), qPrintable(QString::number(p + 1)));
        QVERIFY(find(page, "SHIP TO INFORMATION"));
        const int count = p < perPage.size() ? perPage[p] : 0;
        if (count > 0) {
            const PageItem *top = find(page, QStringLiteral("Ship %1").arg(first));
            QVERIFY(top);
            QCOMPARE(top->top, 1100);
        }
        for (int i = first; i < first + count; ++i)
            QVERIFY(find(page, QStringLiteral("Ship %1").arg(i)));
        // The next invoice must be absent, so a page that runs on too long fails here. On the
        // first page of 24 invoices this looks for "Ship 24", which belongs to page 2.
        QVERIFY(!find(page, QStringLiteral("Ship %1").arg(first + count)));
        first += count;
    }
    QVERIFY(find(pp1.page(pages - 1), "---------------"));
}

void ReportLayoutTest::grandTotalIsTheSumOfThePrintedTotals_data()
{
    QTest::addColumn<QList<double>>("totals");
    QTest::newRow("cents that drift as doubles") << QList<double>{0.1, 0.2, 0.3, 0.7, 1.1, 2.2};
    // Rounded up one by one these print as .13, .13 and .01, which add up to .27. Adding first
    // gives 0.255, which no rounding to cents turns into .27, so this row tells the two ways
    // apart.
    QTest::newRow("half cents round up each") << QList<double>{0.125, 0.125, 0.005};
    // A thousand amounts of one cent run over many pages and must come to 10.00, so the sum has to
    // carry across page breaks.
    QTest::newRow("many small") << QList<double>(1000, 0.01);
    QTest::newRow("large and small") << QList<double>{123456.78, 0.05, 99999.99, 0.01};
}

void ReportLayoutTest::grandTotalIsTheSumOfThePrintedTotals()
{
    QFETCH(QList<double>, totals);
    ReportData data = reportOf(0);
    for (int i = 0; i < totals.size(); ++i)
        data.invoices.append(listed(i + 1, totals[i]));
    PrintDocument pp1;
    DocumentState state;
    subPrintReport(pp1, data, state);
    // Add up the printed texts in whole cents, as a reader with a calculator would.
    qint64 cents = 0;
    QString grand;
    for (const Page &page : pp1.pages()) {
        QList<const PageItem *> amounts = itemsAtX(page, 9700);
        for (const PageItem *item : amounts) {
            // After printing, PrintY still holds the line of the grand total, which shares its
            // column with the amounts. That item is set aside instead of being added to itself.
            // The page is checked too, since an invoice on an earlier page may stand at the same
            // height.
            if (item->top == state.PrintY && &page == &pp1.pages().last()) {
                grand = item->text;
                continue;
            }
            // Rounding brings each text back to whole cents, because a parsed amount times 100 may
            // miss the whole number by a tiny fraction. From here on the sum is exact.
            cents += qRound64(item->text.toDouble() * 100);
        }
    }
    QCOMPARE(grand, QString::fromStdString(records::formatWithPattern(double(cents) / 100, "#####.00")));
}

void ReportLayoutTest::emptyReportStillPrintsTheRuleAndZero()
{
    PrintDocument pp1;
    DocumentState state;
    subPrintReport(pp1, reportOf(0), state);
    QCOMPARE(pp1.pageCount(), 1);
    const PageItem *rule = find(pp1.page(0), "---------------");
    QVERIFY(rule);
    // With no invoice the foot starts from the first line: the rule at 1100 + 300 = 1400 and the
    // total 300 below it, at 1700. The zero prints without a digit before the point.
    QCOMPARE(rule->top, 1400);
    const PageItem *zero = find(pp1.page(0), ".00");
    QVERIFY(zero);
    QCOMPARE(QPoint(zero->left, zero->top), QPoint(9700, 1700));
}

void ReportLayoutTest::cellsTakeAlignmentSixWithoutAnInvoiceBefore()
{
    PrintDocument pp1;
    DocumentState state;
    subPrintReport(pp1, reportOf(2), state);
    for (const PageItem &item : pp1.page(0).items)
        if (item.kind == Kind::TextInBox)
            QCOMPARE(item.alignment, TextAlign::LeftMiddle);

    // And the same page after an invoice was laid out on the document.
    PrintDocument after;
    DocumentState afterState;
    // The document and its state are both reused, so the report has to replace the invoice's pages
    // and set its own alignment and style. Anything left over from the invoice would make the two
    // page lists differ.
    subGenerateInvoice(after, InvoiceData{}, afterState);
    subPrintReport(after, reportOf(2), afterState);
    QCOMPARE(after.pages(), pp1.pages());
}

void ReportLayoutTest::csvCellsNeverRunAsFormulas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    QTest::newRow("plain") << "Bayside Marina"
                           << "\"Bayside Marina\"";
    QTest::newRow("empty") << ""
                           << "\"\"";
    QTest::newRow("comma") << "Smith, Jones"
                           << "\"Smith, Jones\"";
    QTest::newRow("quote") << "The \"Dock\""
                           << "\"The \"\"Dock\"\"\"";
    // A line break stays in the cell as it is, since CSV allows one between quotes.
    QTest::newRow("line break") << "a\r\nb"
                                << "\"a\r\nb\"";
    // Spreadsheets may run a cell as a formula when it begins with certain characters. The
    // apostrophe goes inside the quotes, before the text, and quotes in the text are still
    // doubled. The first character alone decides: "+1 555" gets the apostrophe although it is no
    // formula, and "a=b" does not.
    QTest::newRow("equals") << "=HYPERLINK(\"x\")"
                            << "\"'=HYPERLINK(\"\"x\"\")\"";
    QTest::newRow("plus") << "+1 555"
                          << "\"'+1 555\"";
    QTest::newRow("minus") << "-2+3"
                           << "\"'-2+3\"";
    QTest::newRow("at") << "@SUM(A1)"
                        << "\"'@SUM(A1)\"";
    // A leading tab or carriage return counts as such a first character in its own right, even
    // though the equals sign comes second.
    QTest::newRow("tab") << "\t=1"
                         << "\"'\t=1\"";
    QTest::newRow("carriage return") << "\r=1"
                                     << "\"'\r=1\"";
    QTest::newRow("equals inside") << "a=b"
                                   << "\"a=b\"";
    QTest::newRow("accents") << "Café Müller"
                             << "\"Café Müller\"";
}

void ReportLayoutTest::csvCellsNeverRunAsFormulas()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    QCOMPARE(csvTextCell(text), cell);
}

void ReportLayoutTest::csvListsEveryInvoiceWithItsTotal()
{
    QList<ReportInvoice> invoices{listed(1, 172), listed(2, 0.5), listed(3, 0)};
    invoices[1].shipName = "Café, \"Nord\"";
    // A missing date must become an empty cell without quotes, not a made-up day. The dates that
    // are present turn from month-day-year into year-month-day.
    invoices[2].invoiceDate.clear();
    // Declared before the file, so the file is closed first and the folder can then be removed
    // when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    QString error;
    QVERIFY2(writeReportCsv(invoices, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Splitting at line ends is enough here because no cell in these invoices contains one. The
    // end of the last row would leave an empty part, which is skipped.
    const QStringList rows = QString::fromUtf8(bytes).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(
        rows,
        (QStringList{"\"Invoice Date\",\"Invoice Number\",\"Ship To Name\",\"Ship To Address 1\",\"Customer Name\","
                     "\"Customer Address 1\",\"Total\"",
                     "2026-03-02,\"1001\",\"Ship 1\",\"1 Ship Road\",\"Cust 1\",\"1 Cust Street\",172.00",
                     "2026-03-03,\"1002\",\"Café, \"\"Nord\"\"\",\"2 Ship Road\",\"Cust 2\",\"2 Cust Street\",0.50",
                     ",\"1003\",\"Ship 3\",\"3 Ship Road\",\"Cust 3\",\"3 Cust Street\",0.00"}));
}

void ReportLayoutTest::csvToAMissingFolderIsReported()
{
    QTemporaryDir dir;
    // None of the folders in between exist, and the writer must not create them: it returns false,
    // names the path in the error and leaves no file.
    const QString path = dir.filePath("no/such/folder/report.csv");
    QString error;
    QVERIFY(!writeReportCsv({listed(1, 1)}, path, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(ReportLayoutTest)
#include "test_report_layout.moc"
