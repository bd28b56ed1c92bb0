/*
 * Lays out the invoice report: a header on each page, two lines per invoice, then the grand total.
 * state.PrintY carries the vertical position in twips between the functions; subReportHeader sets
 * it afresh and subPrintReport moves it down.
 */
#include "ReportLayout.h"

#include "NumberPattern.h"

namespace documents {

namespace {

QString format(double value) { return QString::fromStdString(records::formatWithPattern(value, "#####.00")); }

void printAt(PrintDocument &pp1, int x, int y, const QString &text)
{
    pp1.CursorX(x);
    pp1.CursorY(y);
    pp1.PrintAtCursor(text);
}

} // namespace

// Each total is rounded before it is added: two totals of 0.004 give 0.00, where rounding only the
// sum would give 0.01. An empty list gives 0.
double grandTotal(const QList<ReportInvoice> &invoices)
{
    double sum = 0;
    for (const ReportInvoice &invoice : invoices)
        sum += records::roundToDecimals(invoice.total, 2);
    // Cents added as doubles drift in the last bits; the sum is whole cents.
    return records::roundToDecimals(sum, 2);
}

void subReportHeader(PrintDocument &pp1, const ReportData &data, qint16 &ReportPage, DocumentState &state)
{
    state.PrintY = 400;
    printAt(pp1, 400, state.PrintY, "Page: " + QStringLiteral(" %1").arg(ReportPage));
    printAt(pp1, 400, 650,
            data.printedAt.date().toString("MM-dd-yyyy") + " - " + data.printedAt.time().toString("HH:mm:ss"));
    printAt(pp1, 2000, state.PrintY, data.companyName);
    printAt(pp1, 6000, state.PrintY, "Invoices created between: " + data.startDate + " - " + data.stopDate);
    // The counter belongs to the caller, so the next header prints the following number.
    ++ReportPage;
    state.PrintY += 400;
    pp1.FontBold(true);
    pp1.FontUnderline(true);
    pp1.PrintInBox("SHIP TO INFORMATION", 400, state.PrintY, 3000, 300);
    pp1.PrintInBox("CUSTOMER INFORMATION", 3400, state.PrintY, 3000, 300);
    pp1.PrintInBox("TOTAL AMOUNT", 9000, state.PrintY, 1700, 300);
    pp1.FontBold(false);
    pp1.FontUnderline(false);
    // The first invoice line now stands at 1100: 400, plus 400 to the headings, plus 300 past
    // them.
    state.PrintY += 300;
}

void subPrintReport(PrintDocument &pp1, const ReportData &data, DocumentState &state)
{
    subOpenPP1(pp1);
    qint16 ReportPage = 1;
    subReportHeader(pp1, data, ReportPage, state);
    for (const ReportInvoice &invoice : data.invoices) {
        pp1.PrintInBox(invoice.shipName, 400, state.PrintY, 3000, 300);
        pp1.PrintInBox(invoice.customerName, 3400, state.PrintY, 3000, 300);
        // This box ends at 10700, as does the TOTAL AMOUNT heading's.
        pp1.PrintInBox(format(invoice.total), 9700, state.PrintY, 1000, 300);
        state.PrintY += ReportPlace::LineStep;
        pp1.PrintInBox(invoice.shipAddress1, 400, state.PrintY, 3000, 300);
        pp1.PrintInBox(invoice.customerAddress1, 3400, state.PrintY, 6000, 300);
        // Tested after both lines of an invoice, so one is never split between pages. The new
        // header sets PrintY itself, hence no line step in that branch. If the last invoice causes
        // the break, the total stands alone under a fresh header.
        if (state.PrintY > ReportPlace::PageBreakBelow) {
            pp1.NewPage();
            subReportHeader(pp1, data, ReportPage, state);
        } else {
            state.PrintY += ReportPlace::LineStep;
        }
    }
    state.PrintY += 300;
    pp1.PrintInBox("---------------", 9500, state.PrintY, 1000, 300);
    state.PrintY += 300;
    pp1.PrintInBox(format(grandTotal(data.invoices)), 9700, state.PrintY, 1000, 300);
    subEndDoc(pp1);
}

} // namespace documents
