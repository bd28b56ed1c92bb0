#pragma once

#include "StepLinks.h"

#include <QObject>

class Dialogs;
class ReportFrame;
class QWidget;
namespace documents {
class PrintDocument;
struct DocumentState;
} // namespace documents

// The invoice date-range report: the selection frame over the preview, and
// the report of the invoices the invoice step lists.
class InvoiceReport : public QObject {
    Q_OBJECT
public:
    InvoiceReport(documents::PrintDocument &document, documents::DocumentState &state, InvoiceOnScreen &invoice,
                  CompanyOnScreen &company, Dialogs &dialogs, QWidget *parent);

    ReportFrame *frame() const { return fraReports; }
    void cmdReports_Click();     // the "Reports" button: shows the selection frame
    void cmdReport_Click();      // makes the report
    void cmdCloseReport_Click(); // hides the selection frame

signals:
    // The document now holds a report (true) or, finished empty, nothing (false).
    void reportMade(bool holdsReport);

private:
    documents::PrintDocument &m_document;
    documents::DocumentState &m_state;
    InvoiceOnScreen &m_invoice;
    CompanyOnScreen &m_company;
    Dialogs &m_dialogs;
    ReportFrame *fraReports;
};
