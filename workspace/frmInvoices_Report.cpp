// The invoice date-range report: the selection frame, the walk over the
// headers in date order, and the headless report.
#include "frmInvoices.h"

#include "CompanyPage.h"
#include "Dialogs.h"
#include "DocumentOutput.h"
#include "HeaderPage.h"
#include "ReportCsv.h"
#include "ReportFrame.h"
#include "StatusText.h"
#include "Twips.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Makes the date-range invoice report, either from the frame's button or for exportReport, which
// returns problems as text. Both go through walkReport, which checks the dates, steps through the
// headers in date order and gathers one entry per invoice; the callers turn the result into a
// document, a PDF or a CSV file. The walk uses the header page's own record and the line grid, so
// it moves what the window shows, and cmdReport_Click must deal with unsaved edits before it and
// the grid after it.
constexpr int EndOfFile = 9;
const QString DateForm = QStringLiteral("MM-dd-yyyy");
const QString TypedDateForm = QStringLiteral("M-d-yyyy"); // also takes one-digit months and days

QString today() { return QDate::currentDate().toString(DateForm); }

} // namespace

void frmInvoices::buildReportFrame()
{
    fraReports = new ReportFrame(centralWidget());
    fraReports->hide();
    connect(fraReports->cmdReport, &QPushButton::clicked, this, &frmInvoices::cmdReport_Click);
    connect(fraReports->cmdCloseReport, &QPushButton::clicked, this, &frmInvoices::cmdCloseReport_Click);
}

void frmInvoices::cmdReports_Click()
{
    fraReports->show();
    fraReports->txtReportdate[0]->setText(today());
    fraReports->txtReportdate[1]->setText(today());
    fraReports->raise();
    fraReports->move(Twips::point(500, 500));
}

void frmInvoices::cmdCloseReport_Click() { fraReports->hide(); }

// isEnabledTo looks no further up than headerPage, so disabling the page itself or the window does
// not read as the end of an edit.
bool frmInvoices::headerInEditMode() const { return headerPage->txtInvoiceNumber->isEnabledTo(headerPage); }

std::optional<frmInvoices::ReportProblem> frmInvoices::walkReport(documents::ReportData &data)
{
    const char *boxNames[] = {"Start Invoice Date", "Stop Invoice Date"};
    QDate dates[2];
    for (int i = 0; i < 2; ++i) {
        const QString text = fraReports->txtReportdate[i]->text();
        // "3-7-2024" is accepted here and searched below as "03-07-2024".
        dates[i] = QDate::fromString(text.trimmed(), TypedDateForm);
        if (!dates[i].isValid())
            return ReportProblem{QStringLiteral("The %1 \"%2\" is not a date.  Type it as month-day-year "
                                                "(MM-DD-YYYY), for instance %3.")
                                     .arg(boxNames[i], text, today()),
                                 "Error"};
    }
    data.startDate = fraReports->txtReportdate[0]->text();
    data.stopDate = fraReports->txtReportdate[1]->text();
    data.companyName = companyPage->txtComp[1]->text();
    data.printedAt = QDateTime::currentDateTime();

    RecordAccessObject &header = *files.InvHdr;
    header.SetKeyNumber(4); // invoice date
    header.SetFieldValue("invdate", dates[0].toString(DateForm));
    // Finds the first invoice dated on or after the start; GetNext then goes on in date order.
    header.GetGreaterOrEqual();
    if (header.Status() == EndOfFile)
        return ReportProblem{"End of file", "End of file", true};
    std::optional<ReportProblem> problem;
    // The loop below is skipped on such an error, and reportFollows lets cmdReport_Click still
    // print a report, without invoices.
    if (header.Status() != 0)
        problem = ReportProblem{"Error " + statusText(header.Status()), "Error", false, true};

    const HeaderPage &h = *headerPage;
    // Dates compared as dates: listed while at least one day before the stop date.
    while (header.Status() == 0) {
        const QDate invoiceDate = QDate::fromString(header.FieldValue("invdate"), DateForm);
        // The stop date itself is excluded: with a stop of 03-31-2024, an invoice of 03-30 gives 1
        // and is listed, one of 03-31 gives 0 and ends the walk. A stored date that cannot be
        // parsed ends it too.
        if (!invoiceDate.isValid() || invoiceDate.daysTo(dates[1]) <= 0)
            break;
        // subReadLines adds to this total, so it starts at zero for each invoice: 3 at 2.50 and 1
        // at 4.00 make 11.50.
        dblInvoiceTotal = 0;
        subReadLines();
        data.invoices.append({h.txtInvDate->text(), h.txtInvoiceNumber->text(), h.txtShip[0]->text(),
                              h.txtShip[2]->text(), h.TxtCust[0]->text(), h.TxtCust[2]->text(), dblInvoiceTotal});
        header.GetNext();
    }
    return problem;
}

void frmInvoices::cmdReport_Click()
{
    if (headerInEditMode()) {
        // The walk moves the header page's record: an edit not yet saved would be lost.
        if (m_dialogs.message("The invoice header is being edited.  Save it now and make the report?  "
                              "No leaves the edit as it is and makes no report.",
                              "Report", Dialogs::Buttons::YesNo, Dialogs::Icon::Question)
            != Dialogs::Answer::Yes)
            return;
        cmdBtr_Click(3);
        if (headerInEditMode())
            return; // the save was refused and told why; the edit stays
    }
    documents::ReportData data;
    const std::optional<ReportProblem> problem = walkReport(data);
    if (problem)
        m_dialogs.message(problem->text, problem->title);
    // A mistyped date takes neither branch: after its message, the previous document stays as it
    // was.
    if (problem && problem->endOfFile) {
        // The document begun is finished empty: a blank page, not the previous document.
        documents::subOpenPP1(document);
        documents::subEndDoc(document);
        m_documentHolds = DocumentHolds::Nothing;
    } else if (!problem || problem->reportFollows) {
        documents::subPrintReport(document, data, documentState);
        m_documentHolds = DocumentHolds::Report;
    }
    // subReadLines marks the grid as loaded for position -1, which matches no stored header, so
    // this reloads it after any invoice was listed.
    linesFollowTheHeader(); // the grid holds the last listed invoice's lines
}

// Returns nothing on success and otherwise the text of the problem. Unlike the button, it makes no
// file after a problem in the walk, even one marked reportFollows.
std::optional<QString> frmInvoices::exportReport(const QString &start, const QString &stop,
                                                 const QString &companyNumber, const QString &path)
{
    if (const auto problem = makeCompanyCurrent(companyNumber))
        return problem;
    // walkReport takes its dates from these boxes, so the frame must have been built, though it
    // need not be visible.
    fraReports->txtReportdate[0]->setText(start);
    fraReports->txtReportdate[1]->setText(stop);
    documents::ReportData data;
    if (const auto problem = walkReport(data)) {
        if (problem->endOfFile)
            return QStringLiteral("End of file: no invoice in %1 is dated on or after %2.")
                .arg(files.InvHdr->shownPath(), start);
        // A mistyped date is titled "Error" as well; reportFollows tells a read error apart, and
        // that one gets the file's path added.
        return problem->title == "Error" && problem->reportFollows
            ? QStringLiteral("%1 reading %2.").arg(problem->text, files.InvHdr->shownPath())
            : problem->text;
    }
    QString error;
    if (path.endsWith(".csv", Qt::CaseInsensitive)) {
        if (!documents::writeReportCsv(data.invoices, path, &error))
            return error;
        return std::nullopt;
    }
    documents::subPrintReport(document, data, documentState);
    // Set before the conversion, because the document holds the report even if writing the PDF
    // fails.
    m_documentHolds = DocumentHolds::Report;
    if (!documents::ConvertToPdf(document, path, &error))
        return error;
    return std::nullopt;
}
