// The invoice date-range report: the selection frame and the report of the
// headers dated in its range.
#include "InvoiceReport.h"

#include "Dialogs.h"
#include "DocumentOutput.h"
#include "ReportFrame.h"
#include "workspace/platform/Twips.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString today() { return QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")); }

} // namespace

InvoiceReport::InvoiceReport(documents::PrintDocument &document, documents::DocumentState &state,
                             InvoiceOnScreen &invoice, CompanyOnScreen &company, Dialogs &dialogs, QWidget *parent)
    : QObject(parent), m_document(document), m_state(state), m_invoice(invoice), m_company(company), m_dialogs(dialogs)
{
    fraReports = new ReportFrame(parent);
    fraReports->hide();
    connect(fraReports->cmdReport, &QPushButton::clicked, this, &InvoiceReport::cmdReport_Click);
    connect(fraReports->cmdCloseReport, &QPushButton::clicked, this, &InvoiceReport::cmdCloseReport_Click);
}

void InvoiceReport::cmdReports_Click()
{
    fraReports->show();
    fraReports->txtReportdate[0]->setText(today());
    fraReports->txtReportdate[1]->setText(today());
    fraReports->raise();
    fraReports->move(Twips::point(500, 500));
}

void InvoiceReport::cmdCloseReport_Click() { fraReports->hide(); }

void InvoiceReport::cmdReport_Click()
{
    // The walk reads the line grid again: a row being edited is stored first.
    if (!m_invoice.finishEditing())
        return;
    if (m_invoice.headerBeingEdited()) {
        // The walk moves the header page's record: an edit not yet saved would be lost.
        if (m_dialogs.message("The invoice header is being edited.  Save it now and make the report?  "
                              "No leaves the edit as it is and makes no report.",
                              "Report", Dialogs::Buttons::YesNo, Dialogs::Icon::Question)
            != Dialogs::Answer::Yes)
            return;
        if (!m_invoice.saveHeaderBeingEdited())
            return; // the save was refused and told why; the edit stays
    }
    documents::ReportData data;
    data.companyName = m_company.companyNameOnScreen();
    data.sellerTax = m_company.sellerTaxOnScreen();
    data.printedAt = QDateTime::currentDateTime();
    const std::optional<books::ReportProblem> problem = m_invoice.listInvoicesDated(
        fraReports->txtReportdate[0]->text(), fraReports->txtReportdate[1]->text(), data);
    if (problem)
        m_dialogs.message(problem->text, problem->title);
    if (problem && problem->endOfFile) {
        // The document begun is finished empty: a blank page, not the previous document.
        documents::subOpenPP1(m_document);
        documents::subEndDoc(m_document);
        emit reportMade(false);
    } else if (!problem || problem->reportFollows) {
        documents::subPrintReport(m_document, data, m_state);
        emit reportMade(true);
    }
}
