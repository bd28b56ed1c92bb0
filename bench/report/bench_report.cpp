// The date-range report's speed against the size of the header file: the time
// per listed invoice when 1,000 invoices are listed from a file of 1,000
// headers and from one of 100,000 (5 lines each), their ratio, and the whole
// report over 10,000 listed invoices. The report runs through the real main
// window (offscreen), from the button's action to the finished document. A
// year's report (36,500 invoices) is also written as CSV and as PDF the way
// the command line's --report writes it, when the file holds a year.
#include "HeadlessBench.h"
#include "NoSyncVfs.h"

#include "Dialogs.h"
#include "DocumentStep.h"
#include "FieldCodec.h"
#include "InvoiceReport.h"
#include "KeyCodec.h"
#include "ReportExport.h"
#include "ReportFrame.h"
#include "ReportWalk.h"
#include "frmInvoices.h"

#include <sqlite3.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int HeadersPerDay = 100;
constexpr int LinesPerInvoice = 5;
const QDate FirstDay(2020, 1, 1);

QString day(int index) { return FirstDay.addDays(index).toString("MM-dd-yyyy"); }

void expectSuccess(const RecordAccessObject &object, const char *what)
{
    if (object.Status() != 0) {
        std::fprintf(stderr, "%s failed with status %d\n", what, object.Status());
        std::exit(1);
    }
}

// A data folder of `headers` invoices, HeadersPerDay a day from FirstDay, each
// with LinesPerInvoice lines, written through the record store on a VFS that
// does not sync (the files are the same; only their durability is skipped).
void buildFolder(const QString &folder, int headers)
{
    QDir().mkpath(folder);
    auto object = [&](const char *file) {
        return std::make_unique<RecordAccessObject>(*records::layoutForFile(file), QDir(folder).filePath(file), nullptr,
                                                    bench::noSyncVfs());
    };
    auto company = object("Company.dat");
    company->SetFieldValue("CompanyNumber", "1");
    company->SetFieldValue("CompanyName", "Harbor Street Supply");
    company->Insert();
    expectSuccess(*company, "company insert");
    auto header = object("InvHdr.dat");
    auto lines = object("InvLin.dat");
    for (int i = 0; i < headers; ++i) {
        const QString number = QString::number(100000 + i);
        header->Clear();
        header->SetFieldValue("InvNumber", number);
        header->SetFieldValue("InvDate", day(i / HeadersPerDay));
        header->SetFieldValue("ShipName", "Ship-to " + number);
        header->SetFieldValue("ShipAddr1", number + " Pier Road");
        header->SetFieldValue("CustName", "Customer " + number);
        header->SetFieldValue("CustAddr1", number + " Main Street");
        header->Insert();
        expectSuccess(*header, "header insert");
        for (int l = 1; l <= LinesPerInvoice; ++l) {
            lines->Clear();
            lines->SetFieldValue("InvNo", number);
            lines->SetFieldValue("ItemLineNum", QString::number(l));
            lines->SetFieldValue("ItemKey", QStringLiteral("K%1").arg(l));
            lines->SetFieldValue("ItemDesc", "Item");
            lines->SetFieldValue("ItemQty", QString::number(l));
            lines->SetFieldValue("ItemPrice", "1.25");
            lines->Insert();
            expectSuccess(*lines, "line insert");
        }
    }
}

// Seconds for one report listing the invoices of `days` days from `fromDay`,
// the median of `rounds` runs.
double reportSeconds(frmInvoices &window, int fromDay, int days, int rounds)
{
    InvoiceReport &report = window.document().report();
    report.frame()->txtReportdate[0]->setText(day(fromDay));
    report.frame()->txtReportdate[1]->setText(day(fromDay + days));
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        report.cmdReport_Click();
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Dialogs that fail the run on any message: a report here never has one to show.
class SilentDialogs : public ConsoleDialogs {
protected:
    Answer showMessage(const QString &text, const QString &title, Buttons, Icon, Answer, Answer) override
    {
        std::fprintf(stderr, "unexpected message: %s: %s\n", qPrintable(title), qPrintable(text));
        std::exit(1);
    }
};

// Seconds for the report's walk alone (walkReport, no window, no document)
// over the invoices of `days` days from `fromDay`: the median of `rounds`.
double walkSeconds(const QString &folder, int fromDay, int days, int rounds)
{
    RecordAccessObject header(*records::layoutForFile("InvHdr.dat"), QDir(folder).filePath("InvHdr.dat"));
    RecordAccessObject lines(*records::layoutForFile("InvLin.dat"), QDir(folder).filePath("InvLin.dat"));
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        documents::ReportData data;
        QElapsedTimer timer;
        timer.start();
        books::walkReport(header, lines, day(fromDay), day(fromDay + days), data);
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (data.invoices.size() != days * HeadersPerDay)
            std::exit((std::fprintf(stderr, "the walk listed %d invoices\n", int(data.invoices.size())), 1));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The floor of that walk: the same rows read by sqlite3 in one read
// transaction of each file, one statement stepping along the headers' date
// key and one along the lines' key from each invoice, only the bytes copied.
class FloorWalk {
public:
    explicit FloorWalk(const QString &folder)
        : m_header(open(folder, "InvHdr.dat")),
          m_lines(open(folder, "InvLin.dat")),
          m_headerLayout(*records::layoutForFile("InvHdr.dat")),
          m_lineLayout(*records::layoutForFile("InvLin.dat"))
    {
        prepare(m_header, "SELECT data FROM records WHERE k4 >= ?1 ORDER BY k4", &m_headers);
        prepare(m_lines, "SELECT data FROM records WHERE k0 >= ?1 ORDER BY k0", &m_lineRows);
    }
    ~FloorWalk()
    {
        sqlite3_finalize(m_headers);
        sqlite3_finalize(m_lineRows);
        sqlite3_close_v2(m_header);
        sqlite3_close_v2(m_lines);
    }
    // Seconds to read `count` headers from the day `fromDay` and every line of each.
    double walk(int fromDay, int count)
    {
        std::string from(size_t(m_headerLayout.recordLength), ' ');
        records::writeField(m_headerLayout.fields[size_t(m_headerLayout.fieldIndex("InvDate"))], from.data(),
                            day(fromDay).toStdString());
        const std::string dateKey = records::withSequence(records::orderedKeyValue(m_headerLayout.keys[4], from.data()),
                                                          0);
        const records::FieldDef &number = m_headerLayout.fields[size_t(m_headerLayout.fieldIndex("InvNumber"))];
        const records::FieldDef &invNo = m_lineLayout.fields[size_t(m_lineLayout.fieldIndex("InvNo"))];
        std::string line(size_t(m_lineLayout.recordLength), ' '), record, lineKey;
        QElapsedTimer timer;
        timer.start();
        sqlite3_exec(m_header, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(m_lines, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_blob(m_headers, 1, dateKey.data(), int(dateKey.size()), SQLITE_STATIC);
        for (int i = 0; i < count && sqlite3_step(m_headers) == SQLITE_ROW; ++i) {
            record.assign(static_cast<const char *>(sqlite3_column_blob(m_headers, 0)),
                          size_t(sqlite3_column_bytes(m_headers, 0)));
            line.replace(size_t(invNo.offset), size_t(invNo.width), record, size_t(number.offset),
                         size_t(std::min(number.width, invNo.width)));
            lineKey = records::withSequence(records::orderedKeyValue(m_lineLayout.keys[0], line.data()), 0);
            sqlite3_bind_blob(m_lineRows, 1, lineKey.data(), int(lineKey.size()), SQLITE_STATIC);
            while (sqlite3_step(m_lineRows) == SQLITE_ROW) {
                const char *bytes = static_cast<const char *>(sqlite3_column_blob(m_lineRows, 0));
                if (std::string_view(bytes + invNo.offset, size_t(invNo.width))
                    != std::string_view(line.data() + invNo.offset, size_t(invNo.width)))
                    break;
                m_line.assign(bytes, size_t(sqlite3_column_bytes(m_lineRows, 0)));
            }
            sqlite3_reset(m_lineRows);
        }
        sqlite3_reset(m_headers);
        sqlite3_exec(m_header, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(m_lines, "COMMIT", nullptr, nullptr, nullptr);
        return double(timer.nsecsElapsed()) / 1e9;
    }

private:
    static sqlite3 *open(const QString &folder, const char *file)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QDir(folder).filePath(file).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK)
            std::exit((std::fprintf(stderr, "floor: cannot open %s\n", file), 1));
        return db;
    }
    static void prepare(sqlite3 *db, const char *sql, sqlite3_stmt **statement)
    {
        if (sqlite3_prepare_v2(db, sql, -1, statement, nullptr) != SQLITE_OK)
            std::exit((std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db)), 1));
    }

    sqlite3 *m_header, *m_lines;
    const records::RecordLayout &m_headerLayout, &m_lineLayout;
    sqlite3_stmt *m_headers = nullptr, *m_lineRows = nullptr;
    std::string m_line;
};

double floorSeconds(const QString &folder, int fromDay, int days, int rounds)
{
    FloorWalk floor(folder);
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r)
        times.push_back(floor.walk(fromDay, days * HeadersPerDay));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Seconds to write the report of the year from `fromDay` to `path` as the
// command line does (CSV or PDF by its name), start to finished file: the median of `rounds`.
double yearSeconds(const QString &folder, int fromDay, const QString &path, int rounds)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        if (const auto problem = commandline::exportReport(folder, day(fromDay), day(fromDay + 365), "1", path))
            std::exit((std::fprintf(stderr, "the year's report: %s\n", qPrintable(*problem)), 1));
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Run {
    int headers;
    double perInvoice;                              // seconds per listed invoice, 1,000 listed
    double tenThousand;                             // seconds for 10,000 listed; 0 when the file holds fewer
    double walkPerInvoice = 0, floorPerInvoice = 0; // the walk alone and its floor, 1,000 listed
    double yearCsv = 0, yearPdf = 0;                // a year's report written; 0 when the file holds less
};

Run measure(const QString &folder, int headers, int rounds)
{
    QElapsedTimer build;
    build.start();
    buildFolder(folder, headers);
    std::printf("  %d headers, %d lines written in %.1f s\n", headers, headers * LinesPerInvoice,
                double(build.elapsed()) / 1000);
    SilentDialogs dialogs;
    const WorkspaceSettings settings{folder, QDir(folder).filePath("none.reg"), QDir(folder).filePath("none.html")};
    frmInvoices window(settings, dialogs);
    const int totalDays = headers / HeadersPerDay;
    const int thousand = 1000 / HeadersPerDay;
    // From the middle of the file, so the walk starts far from either end.
    const int middle = std::max(0, totalDays / 2 - thousand / 2);
    Run run{headers, reportSeconds(window, middle, thousand, rounds) / 1000, 0};
    run.walkPerInvoice = walkSeconds(folder, middle, thousand, rounds) / 1000;
    run.floorPerInvoice = floorSeconds(folder, middle, thousand, rounds) / 1000;
    if (totalDays >= 10000 / HeadersPerDay)
        run.tenThousand = reportSeconds(window, std::max(0, totalDays / 2 - 50), 10000 / HeadersPerDay, rounds);
    if (totalDays >= 365) {
        const int yearStart = totalDays / 2 - 365 / 2;
        run.yearCsv = yearSeconds(folder, yearStart, QDir(folder).filePath("year.csv"), rounds);
        run.yearPdf = yearSeconds(folder, yearStart, QDir(folder).filePath("year.pdf"), rounds);
    }
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::runHeadless();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Speed of the date-range report against the size of the header file.");
    parser.addHelpOption();
    parser.addOption({"small", "Headers of the small file (1,000).", "N"});
    parser.addOption({"large", "Headers of the large file (100,000).", "N"});
    parser.addOption({"rounds", "Runs of each report; the median counts (3).", "N"});
    parser.addOption({"dir", "Where the temporary folder goes.", "PATH"});
    parser.process(app);
    const int small = parser.isSet("small") ? parser.value("small").toInt() : 1000;
    const int large = parser.isSet("large") ? parser.value("large").toInt() : 100000;
    const int rounds = std::max(1, parser.isSet("rounds") ? parser.value("rounds").toInt() : 3);
    if (small < 1000 || large < small) {
        std::fprintf(stderr, "--small must be at least 1,000 and --large at least --small\n");
        return 2;
    }
    QTemporaryDir dir(parser.isSet("dir") ? parser.value("dir") + "/bench_report-XXXXXX" : QString());
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }

    std::printf("Report over %d lines per invoice, %d invoices a day; 1,000 invoices listed.\n", LinesPerInvoice,
                HeadersPerDay);
    const Run baseline = measure(dir.filePath("small"), small, rounds);
    const Run big = measure(dir.filePath("large"), large, rounds);
    std::printf("\n%-28s %14s\n", "", "per invoice");
    std::printf("%-28s %11.1f us\n", qPrintable(QString("%1 headers").arg(baseline.headers)),
                baseline.perInvoice * 1e6);
    std::printf("%-28s %11.1f us\n", qPrintable(QString("%1 headers").arg(big.headers)), big.perInvoice * 1e6);
    std::printf("%-28s %14.2f   (goal <= 1.2)\n", "ratio", big.perInvoice / baseline.perInvoice);
    if (big.tenThousand > 0)
        std::printf("%-28s %12.2f s   (goal < 2 s)\n", "10,000 invoices listed", big.tenThousand);
    if (big.yearCsv > 0) {
        std::printf("%-28s %12.2f s   (goal < 1 s)\n", "a year (36,500) as CSV", big.yearCsv);
        std::printf("%-28s %12.2f s   (goal < 2.5 s)\n", "a year (36,500) as PDF", big.yearPdf);
    }
    std::printf("\n%-28s %14s %14s %8s\n", "the walk alone", "walkReport", "floor", "ratio");
    for (const Run &run : {baseline, big})
        std::printf("%-28s %11.1f us %11.1f us %8.2f   (goal <= 2)\n",
                    qPrintable(QString("%1 headers").arg(run.headers)), run.walkPerInvoice * 1e6,
                    run.floorPerInvoice * 1e6, run.walkPerInvoice / run.floorPerInvoice);
    return 0;
}
