// What the e-invoice adds to saving an invoice as PDF: the plain PDF against
// the Factur-X PDF (the archival page, its XML, the finishing into PDF/A-3 and
// the write), and the XML alone, on a taxed invoice of 30 lines laid out once.
#include "HeadlessBench.h"

#include "CiiWriter.h"
#include "DocumentOutput.h"
#include "EInvoiceGaps.h"
#include "FacturXPdf.h"
#include "InvoiceLayout.h"
#include "SampleInvoices.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using documents::InvoiceData;

// Being noreturn, it lets callers go on after a failed check without a branch of their own, as
// facturX does when it dereferences its optional result.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "bench_einvoice: %s\n", qPrintable(message));
    std::exit(1);
}

// The tests' German invoice with VAT at 19 and 7 %, paid by transfer, of the
// given number of lines.
InvoiceData taxedInvoice(int lineCount)
{
    QList<documents::InvoiceLineRow> lines;
    for (int i = 1; i <= lineCount; ++i)
        lines.append(support::line(QStringLiteral("K%1").arg(i), QStringLiteral("Werkstück %1").arg(i),
                                   QString::number(i % 7 + 1), QStringLiteral("%1.25").arg(i * 3), i % 3 ? "19" : "7"));
    return support::germanInvoice(lines);
}

// Read in nanoseconds because whole milliseconds would be too coarse for the XML, whose goal is
// only 5 ms.
double msSince(const QElapsedTimer &clock) { return double(clock.nsecsElapsed()) / 1e6; }

// Takes a copy, so sorting leaves the caller's samples in run order. An even count gives the upper
// of the two middle values: index 15 of 30. The list must not be empty.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    bench::runHeadless();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("The Factur-X PDF's time against the plain PDF's, and the XML's alone.");
    parser.addHelpOption();
    parser.addOption({"runs", "Runs of each; the median counts (30).", "N"});
    parser.addOption({"lines", "Lines of the invoice (30).", "N"});
    parser.addOption({"keep", "Leave the last PDFs written in this folder.", "DIR"});
    parser.process(app);
    // Text that is no number converts to 0 and is raised to 1, so each median has at least one
    // sample.
    const int runs = std::max(1, parser.isSet("runs") ? parser.value("runs").toInt() : 30);
    const int lineCount = std::max(1, parser.isSet("lines") ? parser.value("lines").toInt() : 30);

    const InvoiceData data = taxedInvoice(lineCount);
    if (const QStringList missing = einvoice::missingForEInvoice(data); !missing.isEmpty())
        fail("the sample invoice lacks: " + missing.join("; "));
    documents::PrintDocument document;
    documents::DocumentState state;
    // Both kinds of PDF are rendered from this one layout, which stays outside every clock.
    documents::subGenerateInvoice(document, data, state);

    QTemporaryDir temporary;
    const QString folder = parser.isSet("keep") ? parser.value("keep") : temporary.path();
    if (!QDir().mkpath(folder))
        fail("cannot make " + folder);
    const QString plainPath = QDir(folder).filePath("plain.pdf");
    const QString facturXPath = QDir(folder).filePath("factur-x.pdf");

    // Timed from rendering to the written file. Each run writes to the same path, so the last file
    // remains for the size printed at the end.
    auto plain = [&] {
        QElapsedTimer clock;
        clock.start();
        QString error;
        if (!documents::writePdfFile(documents::documentPdf(document), plainPath, &error))
            fail(error);
        return msSince(clock);
    };
    std::vector<double> plainTimes, facturXTimes, pageTimes, xmlTimes, finishTimes, writeTimes;
    // One clock runs through all four stages, and each stage is the reading minus the stages
    // before it: readings of 10, 12, 15 and 16 ms give 10, 2, 3 and 1.
    auto facturX = [&] {
        QElapsedTimer clock;
        clock.start();
        const QByteArray page = documents::documentPdf(document, documents::PdfForm::Archival);
        pageTimes.push_back(msSince(clock));
        const QByteArray xml = einvoice::ciiXml(data);
        xmlTimes.push_back(msSince(clock) - pageTimes.back());
        QString error;
        const std::optional<QByteArray> finished = einvoice::facturXPdf(page, xml, &error);
        if (!finished)
            fail(error);
        // The back() values belong to this run only because each stage is pushed before the next
        // is computed; keep that order.
        finishTimes.push_back(msSince(clock) - pageTimes.back() - xmlTimes.back());
        if (!documents::writePdfFile(*finished, facturXPath, &error))
            fail(error);
        const double total = msSince(clock);
        writeTimes.push_back(total - pageTimes.back() - xmlTimes.back() - finishTimes.back());
        return total;
    };

    plain(); // the first runs load fonts and warm the caches
    facturX();
    // Drops the stage times the warm-up pushed; its totals were never stored. Every list then ends
    // with exactly `runs` samples.
    pageTimes.clear(), xmlTimes.clear(), finishTimes.clear(), writeTimes.clear();
    // Taking turns, and which goes first alternating, so that neither side
    // gets the quieter moments of the machine.
    for (int r = 0; r < runs; ++r) {
        if (r % 2 == 0) {
            plainTimes.push_back(plain());
            facturXTimes.push_back(facturX());
        } else {
            facturXTimes.push_back(facturX());
            plainTimes.push_back(plain());
        }
    }
    // Repeats the XML with no PDF work between the calls; the goal for the XML is judged on these
    // times, not on the stage times above.
    std::vector<double> xmlAlone;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        const QByteArray xml = einvoice::ciiXml(data);
        xmlAlone.push_back(msSince(clock));
        // Checked after the clock is read, so the test adds nothing to the sample.
        if (xml.isEmpty())
            fail("the XML is empty");
    }

    const double plainMs = median(plainTimes);
    const double facturXMs = median(facturXTimes);
    const double xmlMs = median(xmlAlone);
    std::printf("A taxed invoice of %d lines on %d page(s), laid out once (layout not timed); median of %d runs.\n",
                lineCount, document.pageCount(), runs);
    std::printf("%-48s %9.2f ms  %7lld bytes\n", "plain PDF (documentPdf + write)", plainMs,
                static_cast<long long>(QFileInfo(plainPath).size()));
    std::printf("%-48s %9.2f ms  %7lld bytes\n", "Factur-X PDF (archival + XML + finish + write)", facturXMs,
                static_cast<long long>(QFileInfo(facturXPath).size()));
    // Each stage has its own median, possibly from different runs, so the four need not add up to
    // the Factur-X time above.
    std::printf("  %-46s %9.2f ms\n", "archival page (documentPdf Archival)", median(pageTimes));
    std::printf("  %-46s %9.2f ms\n", "XML (ciiXml)", median(xmlTimes));
    std::printf("  %-46s %9.2f ms\n", "finishing (facturXPdf)", median(finishTimes));
    std::printf("  %-46s %9.2f ms\n", "write (writePdfFile)", median(writeTimes));
    // Medians of 20 ms plain and 28 ms Factur-X give 1.40, which meets the goal. A missed goal is
    // only printed; the exit code stays 0.
    const double ratio = facturXMs / plainMs;
    std::printf("%-48s %9.2f     (goal at most 1.5: %s)\n", "ratio Factur-X / plain", ratio,
                ratio <= 1.5 ? "meets" : "MISSES");
    std::printf("%-48s %9.3f ms  (goal under 5 ms: %s)\n", "XML alone (ciiXml)", xmlMs, xmlMs < 5 ? "meets" : "MISSES");
    return 0;
}
