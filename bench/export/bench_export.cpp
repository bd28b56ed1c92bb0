// Times `invoices --export-invoice` on a large data folder: the folder is made
// once (headers from HeaderMaker, a few invoices with lines, one company) and
// kept, so several program builds can be timed on the same books.
#include "HeaderMaker.h"

#include "FieldCodec.h"
#include "RecordLayout.h"
#include "RecordStore.h"
#include "Status.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Printed to stderr with exit code 2 for bad arguments, whereas fail() ends with 1 once work has
// begun.
constexpr const char *Usage =
    "usage: bench_export --data DIR [--headers N] [--runs N] [--invoice N] [--program PATH]...\n"
    "  --data DIR      the data folder; made when it holds no InvHdr.dat, else used as it is\n"
    "  --headers N     headers to make in a new folder (default 1000000)\n"
    "  --runs N        runs of each program; the median is printed (default 11)\n"
    "  --invoice N     the invoice exported (default the middle one)\n"
    "  --program PATH  an invoices program to time; may be given more than once\n";

// Every this many headers has three lines.
constexpr std::uint64_t LinesEvery = 1000;

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "bench_export: %s\n", message.c_str());
    std::exit(1);
}

// Returns the store with a batch already begun, so the caller's inserts belong to one batch until
// finish() commits it. The file name must be one that has a record layout, as the lookup is
// dereferenced unchecked.
std::unique_ptr<records::RecordStore> openNew(const QString &folder, const char *fileName)
{
    auto file = records::makeRecordStore(*records::layoutForFile(fileName),
                                         records::recordFileLocation(folder.toStdString(), fileName));
    if (file->open() != records::status::Success)
        fail(std::string("cannot open ") + fileName);
    if (file->beginBatch() != records::status::Success)
        fail(std::string("cannot start the load of ") + fileName);
    return file;
}

// Counterpart of openNew(): call it once after the last insert, while the store is still alive.
void finish(records::RecordStore &file, const char *fileName)
{
    if (file.commitBatch() != records::status::Success)
        fail(std::string("cannot store ") + fileName);
}

// Writes the company, then the invoice lines, then the headers. main looks for InvHdr.dat to
// decide whether to call this, so that file comes last.
void makeBooks(const QString &folder, std::uint64_t headers)
{
    QDir().mkpath(folder);
    std::printf("Making %llu headers in %s ...\n", static_cast<unsigned long long>(headers), qPrintable(folder));
    // The load can take long, and buffered output would otherwise hold the message back until
    // later.
    std::fflush(stdout);
    {
        // The block ends the store's life before the next file is opened.
        const records::RecordLayout &layout = *records::layoutForFile("Company.dat");
        auto file = openNew(folder, "Company.dat");
        bench::HeaderMaker fields(layout, 1);
        std::string company = fields.blank();
        fields.set(company, "CompanyNumber", "1");
        fields.set(company, "CompanyName", "Harbor Street Supply");
        fields.set(company, "CompanyAddr1", "120 Harbor Street");
        fields.set(company, "MsgLine1", "Thank you for your business.");
        if (file->insert(company) != records::status::Success)
            fail("cannot insert the company");
        finish(*file, "Company.dat");
    }
    {
        const records::RecordLayout &layout = *records::layoutForFile("InvLin.dat");
        auto file = openNew(folder, "InvLin.dat");
        bench::HeaderMaker fields(layout, 2);
        // Only invoices 1000, 2000 and so on get lines: a million headers make 1,000 such invoices
        // and 3,000 lines, while fewer than 1,000 headers make none.
        for (std::uint64_t invoice = LinesEvery; invoice <= headers; invoice += LinesEvery)
            for (int line = 1; line <= 3; ++line) {
                std::string record = fields.blank();
                // main builds its default invoice with the same invoiceNumber(), which is what
                // makes the exported number match these lines.
                fields.set(record, "InvNo", bench::HeaderMaker::invoiceNumber(invoice));
                fields.set(record, "ItemLineNum", std::to_string(line));
                fields.set(record, "ItemKey", "KEY-" + std::to_string(line));
                fields.set(record, "ItemDesc", "Line " + std::to_string(line) + " of the invoice");
                // Quantities 2, 4 and 6 at 12.5 come to 25, 50 and 75, or 150 for the invoice.
                fields.set(record, "ItemQty", std::to_string(line * 2));
                fields.set(record, "ItemPrice", "12.5");
                if (file->insert(record) != records::status::Success)
                    fail("cannot insert a line");
            }
        finish(*file, "InvLin.dat");
    }
    const records::RecordLayout &layout = *records::layoutForFile("InvHdr.dat");
    auto file = openNew(folder, "InvHdr.dat");
    bench::HeaderMaker maker(layout, 3);
    // Numbers run from 1 to `headers` without gaps, so every invoice given lines above also gets
    // its header.
    for (std::uint64_t invoice = 1; invoice <= headers; ++invoice)
        if (file->insert(maker.header(invoice)) != records::status::Success)
            fail("cannot insert header " + std::to_string(invoice));
    finish(*file, "InvHdr.dat");
}

// Milliseconds of one run; exits when the program fails.
double timeRun(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // The program's error messages go straight to this console, while its standard output stays in
    // the QProcess and is not shown.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    // Started before the process, so launching and ending the program count as part of the time.
    clock.start();
    process.start(program, arguments);
    // The -1 lifts the default limit of 30 seconds. A program that cannot start, crashes or
    // returns a nonzero code ends the whole benchmark, so no failed run enters the median.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(program.toStdString() + " failed: " + process.errorString().toStdString());
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString folder;
    std::uint64_t headers = 1'000'000;
    int runs = 11;
    QString invoice;
    QStringList programs;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value matches no branch below and ends in the usage
        // text; each match consumes the value with ++i.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--data") == 0 && hasValue)
            folder = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--headers") == 0 && hasValue)
            headers = std::stoull(argv[++i]);
        else if (std::strcmp(argv[i], "--runs") == 0 && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--invoice") == 0 && hasValue)
            invoice = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--program") == 0 && hasValue)
            programs << QString::fromLocal8Bit(argv[++i]);
        else {
            std::fputs(Usage, stderr);
            return 2;
        }
    }
    if (folder.isEmpty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // An existing header file is kept whatever --headers says. The count still picks the default
    // invoice below, so give the same count again for a kept folder, or name an invoice.
    if (!QFileInfo::exists(QDir(folder).filePath("InvHdr.dat")))
        makeBooks(folder, headers);
    // The integer division rounds down to an invoice with lines: 1,000,000 headers give 500,000,
    // and 5,500 give 2,750 and then 2,000.
    if (invoice.isEmpty()) // the middle invoice, one that has lines
        invoice = QString::fromStdString(bench::HeaderMaker::invoiceNumber(headers / 2 / LinesEvery * LinesEvery));

    // Must outlive all the runs, as each one writes its PDF here; the folder is removed when main
    // returns.
    QTemporaryDir out;
    const QStringList arguments{"--data-dir", folder, "--export-invoice", invoice,
                                "--company",  "1",    "--output",         out.filePath("invoice.pdf")};
    // With no --program the loop is skipped, and the call serves just to make the data folder.
    for (const QString &program : programs) {
        timeRun(program, arguments); // the first run reads the files into the page cache
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
            times.push_back(timeRun(program, arguments));
        // Sorting serves all three figures: the ends are the fastest and slowest run, and index 5
        // of 11 is the median.
        std::sort(times.begin(), times.end());
        std::printf("%s: median %.0f ms of %d runs (fastest %.0f, slowest %.0f)\n", qPrintable(program),
                    times[times.size() / 2], runs, times.front(), times.back());
        std::fflush(stdout);
    }
    return 0;
}
