// Step 3: the invoice laid out on the print document, saved as PDF, printed
// and mailed; the report frame over the preview.
#include "DocumentStep.h"

#include "AttachmentName.h"
#include "Dialogs.h"
#include "DocumentMail.h"
#include "DocumentOutput.h"
#include "EInvoiceFiles.h"
#include "EInvoiceGaps.h"
#include "InvoiceAmounts.h"
#include "InvoiceReport.h"
#include "PrintPreview.h"
#include "ReportFrame.h"
#include "workspace/platform/Twips.h"

#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>

#include <utility>

DocumentStep::DocumentStep(InvoiceOnScreen &invoice, CompanyOnScreen &company,
                           std::shared_ptr<RecordAccessObject> InvNum, Dialogs &dialogs, const QString &dataFolder,
                           QWidget *parent)
    : QObject(parent),
      m_invoice(invoice),
      m_company(company),
      m_dialogs(dialogs),
      m_InvNum(std::move(InvNum)),
      m_issued(*m_InvNum)
{
    pp1 = new documents::PrintPreview(&document, parent);

    // Left to right: Generate Invoice, Save to PDF, Email PDF, Reports, then Print.
    const QList<QPair<int, QString>> buttons{
        {2, "&Generate Invoice"}, {0, "&Save to PDF"}, {1, "&Email PDF"}, {3, "Re&ports"}};
    int left = 500;
    for (const auto &[index, caption] : buttons) {
        auto *button = new QPushButton(caption, parent);
        button->setGeometry(Twips::rect(left, 450, 1800, 375));
        m_cmdPP1[index] = button;
        left += 1900;
    }
    m_cmdPrint = new QPushButton("Pr&int...", parent);
    m_cmdPrint->setGeometry(Twips::rect(left, 450, 1800, 375));
    pp1->move(Twips::point(500, 450));

    m_report = new InvoiceReport(document, documentState, invoice, company, dialogs, parent);
    m_mail = new DocumentMail(dialogs, dataFolder, parent->window());
    connect(m_cmdPP1[2], &QPushButton::clicked, this, &DocumentStep::subGenerateInvoice);
    connect(m_cmdPP1[0], &QPushButton::clicked, this, &DocumentStep::subSavePDF);
    connect(m_cmdPP1[1], &QPushButton::clicked, this, &DocumentStep::subEmailPDF);
    connect(m_cmdPP1[3], &QPushButton::clicked, this, &DocumentStep::openReportFrame);
    // Closed, the frame hands the focus back to the button that opened it.
    connect(m_report->frame()->cmdCloseReport, &QPushButton::clicked, m_cmdPP1[3], qOverload<>(&QWidget::setFocus));
    connect(m_cmdPrint, &QPushButton::clicked, this, &DocumentStep::printDocument);
    connect(m_report, &InvoiceReport::reportMade, this, [this](bool holdsReport) {
        m_documentHolds = holdsReport ? DocumentHolds::Report : DocumentHolds::Nothing;
    });
    connect(m_mail, &DocumentMail::told, this, &DocumentStep::told);
    connect(m_mail, &DocumentMail::mailed, this, [this] {
        if (!m_mailedInvoice.isEmpty())
            recordIssue(m_mailedInvoice, books::IssuedAs::Mailed, QStringLiteral("The invoice was mailed"));
    });
    orderTheTabChain();
    // Every finished document but an invoice's (a report) has no invoice behind it.
    connect(&document, &documents::PrintDocument::finished, this, [this] { m_documentInvoice.reset(); });
}

void DocumentStep::orderTheTabChain()
{
    // Tab reads as the eye does: the buttons along the preview's upper edge
    // left to right (the report frame, when open, after Reports), then the
    // preview's own controls.
    const ReportFrame &frame = *m_report->frame();
    QList<QWidget *> chain{
        m_cmdPP1[2],     m_cmdPP1[0],          m_cmdPP1[1], m_cmdPP1[3], frame.txtReportdate[0], frame.txtReportdate[1],
        frame.cmdReport, frame.cmdCloseReport, m_cmdPrint};
    for (QWidget *w = pp1->nextInFocusChain(); w != pp1 && pp1->isAncestorOf(w); w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) // Qt orders only widgets Tab can reach
            chain.append(w);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void DocumentStep::openReportFrame()
{
    m_report->cmdReports_Click();
    m_report->frame()->txtReportdate[0]->setFocus(Qt::OtherFocusReason);
}

PageButtons DocumentStep::buttonsOnShow() const
{
    return PageButtons{{{PageCommand::Generate, m_cmdPP1[2]}, {PageCommand::Print, m_cmdPrint}}};
}

void DocumentStep::setShown(bool shown)
{
    pp1->setVisible(shown);
    for (QPushButton *button : std::as_const(m_cmdPP1))
        button->setVisible(shown);
    m_cmdPrint->setVisible(shown);
    // A selection frame left open goes with its step and comes back with it:
    // behind another step's pages it would still take Tab and Alt letters.
    ReportFrame *frame = m_report->frame();
    if (!shown) {
        m_reportFrameLeftOpen = m_reportFrameLeftOpen || !frame->isHidden();
        frame->hide();
        return;
    }
    if (std::exchange(m_reportFrameLeftOpen, false))
        frame->show();
    pp1->move(Twips::toPixels(50), pp1->y());
    pp1->raise();
    for (QPushButton *button : std::as_const(m_cmdPP1)) {
        button->move(button->x(), pp1->y());
        button->raise();
    }
    m_cmdPrint->move(m_cmdPrint->x(), pp1->y());
    m_cmdPrint->raise();
    frame->raise(); // an open selection frame stands over the preview
}

void DocumentStep::resizePreview(int widthTwips, int heightTwips) { pp1->resize(Twips::size(widthTwips, heightTwips)); }

void DocumentStep::subGenerateInvoice()
{
    if (!m_invoice.finishEditing())
        return; // the grid's row was refused and told why: nothing is laid out
    documents::InvoiceData data;
    m_invoice.putInvoiceOnScreen(data);
    m_company.putCompanyOnScreen(data);
    if (const auto refused = documents::refusedCreditNote(data)) {
        // Nothing is laid out, so no preview, print, PDF or mail carries the negative lines.
        m_dialogs.message(*refused, "Credit Note", Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    documents::subGenerateInvoice(document, data, documentState);
    m_documentHolds = DocumentHolds::Invoice;
    m_documentInvoice = data; // what its e-invoice says and its mailed PDF's name: the page, not the boxes later
    emit told(QStringLiteral("Invoice generated."));
}

bool DocumentStep::refuseBeforeAnInvoice()
{
    // The document is written whether it holds an invoice or a report.
    if (m_documentHolds != DocumentHolds::Nothing)
        return false;
    tellToGenerateFirst();
    return true;
}

void DocumentStep::tellToGenerateFirst()
{
    m_dialogs.message("You must first generate invoice", "Please generate invoice first");
}

QString DocumentStep::documentsFolder()
{
    // "c:\" where there is one; on this system the user's documents folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return folder;
}

void DocumentStep::recordIssue(const QString &number, books::IssuedAs how, const QString &done)
{
    if (const auto problem = m_issued.recordIssue(number, how))
        m_dialogs.message(done + QStringLiteral(", but ") + *problem, "Error");
}

std::optional<QString> DocumentStep::writeDocumentPdf(const QString &path, einvoice::InvoicePdf kind) const
{
    // An invoice's PDF carries its e-invoice when the company has tax data; a report is a plain PDF.
    if (m_documentInvoice)
        return einvoice::writeInvoicePdf(document, *m_documentInvoice, path, kind);
    QString error;
    if (!documents::ConvertToPdf(document, path, &error))
        return error;
    return std::nullopt;
}

bool DocumentStep::refuseAnIncompleteEInvoice(einvoice::Guideline guideline)
{
    if (!m_documentInvoice)
        return false;
    const QStringList missing = einvoice::missingForEInvoice(*m_documentInvoice, guideline);
    if (missing.isEmpty())
        return false;
    m_dialogs.message(einvoice::missingFieldsMessage(*m_documentInvoice, missing), "E-Invoice", Dialogs::Buttons::Ok,
                      Dialogs::Icon::Warning);
    return true;
}

std::optional<einvoice::InvoicePdf> DocumentStep::pdfToWrite(const QString &plainInstead)
{
    if (!m_documentInvoice)
        return einvoice::InvoicePdf::EInvoiceWhenTaxed;
    const QStringList missing = einvoice::missingForInvoicePdf(*m_documentInvoice);
    if (missing.isEmpty())
        return einvoice::InvoicePdf::EInvoiceWhenTaxed;
    m_dialogs.message(einvoice::missingFieldsMessage(*m_documentInvoice, missing), "E-Invoice", Dialogs::Buttons::Ok,
                      Dialogs::Icon::Warning);
    // The buyer's software finds nothing to read in a plain PDF: the user
    // chooses it knowingly, and a key pressed by habit keeps nothing.
    const QString question = plainInstead
        + QStringLiteral(" without the e-invoice instead?  It is not an e-invoice and cannot be read by the "
                         "buyer's software.");
    if (m_dialogs.message(question, "E-Invoice", Dialogs::Buttons::YesNo, Dialogs::Icon::Question, Dialogs::Answer::No,
                          Dialogs::Answer::No)
        != Dialogs::Answer::Yes)
        return std::nullopt;
    return einvoice::InvoicePdf::Plain;
}

void DocumentStep::subSavePDF()
{
    // What an e-invoice lacks is said before the user chooses a file.
    if (refuseBeforeAnInvoice())
        return;
    const auto kind = pdfToWrite(QStringLiteral("Save a plain PDF"));
    if (!kind)
        return;
    const QString path = m_dialogs.saveFile({"Save as PDF File", documentsFolder(), QString(), "pdf"});
    if (path.isEmpty())
        return;
    if (const auto problem = writeDocumentPdf(path, *kind)) {
        m_dialogs.message(*problem, "Error");
        return;
    }
    emit told(QStringLiteral("PDF saved as %1.").arg(QDir::toNativeSeparators(path)));
    if (m_documentInvoice) {
        // A PDF with the invoice's XML inside is an e-invoice.
        const bool eInvoice = *kind != einvoice::InvoicePdf::Plain && einvoice::makesEInvoice(*m_documentInvoice);
        recordIssue(m_documentInvoice->txtInvoiceNumber, eInvoice ? books::IssuedAs::EInvoice : books::IssuedAs::Pdf,
                    QStringLiteral("The PDF was saved"));
    }
}

void DocumentStep::saveEInvoiceXml()
{
    if (!m_documentInvoice) {
        tellToGenerateFirst();
        return;
    }
    const QString form = QStringLiteral(
        "Write the e-invoice in its German XRechnung 3.0 form?\n\n"
        "Yes: XRechnung, which German public authorities ask for (it needs a Buyer Reference, the seller's contact "
        "and e-mail and the IBAN).\nNo: the EN 16931 form that every receiver of e-invoices reads.");
    const einvoice::Guideline guideline = m_dialogs.message(form, "Save E-Invoice XML", Dialogs::Buttons::YesNo,
                                                            Dialogs::Icon::Question, Dialogs::Answer::No,
                                                            Dialogs::Answer::No)
            == Dialogs::Answer::Yes
        ? einvoice::Guideline::XRechnung
        : einvoice::Guideline::En16931;
    if (refuseAnIncompleteEInvoice(guideline))
        return;
    const QString path = m_dialogs.saveFile({"Save E-Invoice XML", documentsFolder(), "E-invoice XML (*.xml)", "xml"});
    if (path.isEmpty())
        return;
    if (const auto problem = einvoice::writeInvoiceXml(*m_documentInvoice, guideline, path)) {
        m_dialogs.message(*problem, "Error");
        return;
    }
    emit told(QStringLiteral("E-invoice saved as %1.").arg(QDir::toNativeSeparators(path)));
    recordIssue(m_documentInvoice->txtInvoiceNumber, books::IssuedAs::EInvoice,
                QStringLiteral("The e-invoice was saved"));
}

void DocumentStep::printDocument()
{
    if (refuseBeforeAnInvoice())
        return;
    QPrinter printer;
    documents::preparePrinter(document, printer);
    if (!m_dialogs.choosePrinter(printer))
        return;
    QString error;
    if (!documents::printDocument(document, printer, &error))
        m_dialogs.message(error, "Error");
}

void DocumentStep::subEmailPDF()
{
    if (m_mail->refuseSecondMailing() || refuseBeforeAnInvoice())
        return;
    const auto kind = pdfToWrite(QStringLiteral("Mail a plain PDF"));
    if (!kind)
        return;
    m_mailedInvoice = m_documentInvoice ? m_documentInvoice->txtInvoiceNumber : QString();
    // The PDF of the document on show, named after the invoice it was laid out for.
    m_mail->subSendEmail(m_documentInvoice ? mail::attachmentFileName(m_documentInvoice->txtInvoiceNumber)
                                           : QStringLiteral("report.pdf"),
                         [this, kind](const QString &path) { return writeDocumentPdf(path, *kind); });
}
