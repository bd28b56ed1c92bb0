// The date-range report's speed against the size of the header file: the time
// per listed invoice when 1,000 invoices are listed from a file of 1,000
// headers and from one of 100,000 (5 lines each), their ratio, and the whole
// report over 10,000 listed invoices. The report runs through the real main
// window (offscreen), from the button's action to the finished document.
#include "HeadlessBench.h"
#include "NoSyncVfs.h"

#include "Dialogs.h"
#include "DocumentStep.h"
#include "InvoiceReport.h"
#include "ReportFrame.h"
#include "frmInvoices.h"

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

struct Run {
    int headers;
    double perInvoice;  // seconds per listed invoice, 1,000 listed
    double tenThousand; // seconds for 10,000 listed; 0 when the file holds fewer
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
    if (totalDays >= 10000 / HeadersPerDay)
        run.tenThousand = reportSeconds(window, std::max(0, totalDays / 2 - 50), 10000 / HeadersPerDay, rounds);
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
    return 0;
}
