#pragma once

#include "CiiWriter.h"
#include "EInvoiceFiles.h"
#include "InvoiceLayout.h"
#include "IssuedInvoices.h"
#include "PageCommands.h"
#include "PrintDocument.h"
#include "StepLinks.h"

#include <QMap>
#include <QObject>

#include <optional>

class Dialogs;
class DocumentMail;
class InvoiceReport;
class QPushButton;
class QWidget;
namespace documents {
class PrintPreview;
}

// Step 3, create invoice: the preview of the document, Generate Invoice,
// Save to PDF, Print, the report and mailing the document.
class DocumentStep : public QObject {
    Q_OBJECT
public:
    // Saving, mailing or writing the e-invoice of an invoice enters its first
    // issue in the register of issued invoices `InvNum`.
    DocumentStep(InvoiceOnScreen &invoice, CompanyOnScreen &company, std::shared_ptr<RecordAccessObject> InvNum,
                 Dialogs &dialogs, const QString &dataFolder, QWidget *parent);

    // Shows or hides the step's controls; shown, they stand over the others.
    void setShown(bool shown);
    // Lays the preview out over the room the window gives it, in twips.
    void resizePreview(int widthTwips, int heightTwips);
    documents::PrintPreview *preview() const { return pp1; }

    void subGenerateInvoice();
    void subSavePDF();
    // File, Save E-Invoice XML: the invoice on show as its e-invoice XML alone,
    // in the EN 16931 or the XRechnung form as the user chooses.
    void saveEInvoiceXml();
    void printDocument();
    void subEmailPDF();
    // The report frame comes up with the focus in its first date box.
    void openReportFrame();
    // The buttons of the step, for the Record menu and its keys.
    PageButtons buttonsOnShow() const;
    DocumentMail &mail() const { return *m_mail; }
    InvoiceReport &report() const { return *m_report; }

    // For tests: the step's buttons (0 Save to PDF, 1 Email PDF, 2 Generate Invoice, 3 Reports).
    const QMap<int, QPushButton *> &cmdPP1() const { return m_cmdPP1; }
    QPushButton *cmdPrint() const { return m_cmdPrint; }

    documents::PrintDocument document;      // what the preview shows and saving writes
    documents::DocumentState documentState; // InvoiceGenerated, PrintY

signals:
    // A short word of what was done ("Invoice generated."), for the status line.
    void told(const QString &message);

private:
    void orderTheTabChain();
    // True (after telling the user) when the document holds neither an invoice nor a report.
    bool refuseBeforeAnInvoice();
    void tellToGenerateFirst();
    // True (after telling the user every missing field) when the invoice on
    // show cannot make a valid e-invoice of `guideline`.
    bool refuseAnIncompleteEInvoice(einvoice::Guideline guideline);
    // The PDF to write of the document on show: an invoice's with its
    // e-invoice when the company has tax data; when the invoice lacks an
    // e-invoice field, after telling every one, the plain PDF if the user
    // answers Yes to the question that starts with `plainInstead` ("Save a
    // plain PDF"); else nothing.
    std::optional<einvoice::InvoicePdf> pdfToWrite(const QString &plainInstead);
    // Writes the document on show as PDF: an invoice's through its e-invoice
    // unless `kind` is Plain.
    std::optional<QString> writeDocumentPdf(const QString &path, einvoice::InvoicePdf kind) const;
    static QString documentsFolder();
    // Enters invoice `number` in the register as issued `how`; a register that
    // cannot be written is said after `done` ("The PDF was saved"), which stays done.
    void recordIssue(const QString &number, books::IssuedAs how, const QString &done);

    InvoiceOnScreen &m_invoice;
    CompanyOnScreen &m_company;
    Dialogs &m_dialogs;
    documents::PrintPreview *pp1;
    QMap<int, QPushButton *> m_cmdPP1;
    QPushButton *m_cmdPrint;
    InvoiceReport *m_report;
    DocumentMail *m_mail;
    // What the document holds: saving and printing refuse only when it holds neither.
    enum class DocumentHolds { Nothing, Invoice, Report };
    DocumentHolds m_documentHolds = DocumentHolds::Nothing;
    // The invoice the document on show was laid out from (its number names the
    // mailed PDF); nothing for another document.
    std::optional<documents::InvoiceData> m_documentInvoice;
    std::shared_ptr<RecordAccessObject> m_InvNum;
    books::IssuedInvoices m_issued;
    QString m_mailedInvoice;            // the number of the invoice being mailed; empty for a report
    bool m_reportFrameLeftOpen = false; // the selection frame was open when the step was left
};
