// Step 3: the invoice laid out on the print document, saved as PDF, printed.
#include "frmInvoices.h"

#include "CompanyPage.h"
#include "Dialogs.h"
#include "DocumentOutput.h"
#include "HeaderPage.h"
#include "LineItemsPage.h"
#include "TitlesPage.h"

#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QStandardPaths>

// Lays out the current invoice on the shared print document and writes that to a PDF file or a
// printer. gatherInvoice copies what the pages and the line grid show, so header, lines, company
// and logo must be current before it runs. subGenerateInvoice sees to the lines and the logo,
// while exportInvoice first finds the header and company by number. Saving and printing refuse as
// long as m_documentHolds is Nothing. The export methods return the reason for a failure as text,
// and nullopt on success.
documents::InvoiceData frmInvoices::gatherInvoice() const
{
    documents::InvoiceData data;
    const HeaderPage &h = *headerPage;
    data.txtInvoiceNumber = h.txtInvoiceNumber->text();
    data.txtInvDate = h.txtInvDate->text();
    data.txtPO = h.txtPO->text();
    data.txtReqBy = h.txtReqBy->text();
    data.txtSalesPerson = h.txtSalesPerson->text();
    data.txtTerms = h.txtTerms->text();
    // One bound serves both address blocks, so TxtCust needs at least as many entries as txtShip.
    for (size_t i = 0; i < data.txtShip.size(); ++i) {
        data.txtShip[i] = h.txtShip[int(i)]->text();
        data.TxtCust[i] = h.TxtCust[int(i)]->text();
    }
    for (size_t i = 0; i < data.txtComp.size(); ++i)
        data.txtComp[i] = companyPage->txtComp[int(i)]->text();
    for (size_t i = 0; i < data.txtTitles.size(); ++i)
        data.txtTitles[i] = titlesPage->txtTitles[int(i)]->text();
    // Without a logo, p1 keeps its default value.
    if (!companyPage->p1->pixmap().isNull())
        data.p1 = companyPage->p1->pixmap().toImage();
    // Row 0 is the title row; a RowTotal of 4 gives three lines, from rows 1 to 3.
    for (int r = 1; r < grdLines->RowTotal(); ++r)
        data.grdLines.append({grdLines->CellValue(r, LineItemsPage::KeyColumn),
                              grdLines->CellValue(r, LineItemsPage::DescriptionColumn),
                              grdLines->CellValue(r, LineItemsPage::UnitColumn),
                              grdLines->CellValue(r, LineItemsPage::QtyColumn),
                              grdLines->CellValue(r, LineItemsPage::AmountColumn)});
    return data;
}

void frmInvoices::subGenerateInvoice()
{
    linesFollowTheHeader(); // never another invoice's lines under this header
    // A company made current just before, as in exportInvoice, may still have its logo waiting for
    // the timer. Loading it now keeps the previous company's picture off the invoice.
    logoFollowsTheCompany();
    documents::subGenerateInvoice(document, gatherInvoice(), documentState);
    m_documentHolds = DocumentHolds::Invoice;
    m_documentInvoiceNumber = headerPage->txtInvoiceNumber->text(); // the name its mailed PDF carries
}

bool frmInvoices::refuseBeforeAnInvoice()
{
    // The document is written whether it holds an invoice or a report.
    if (m_documentHolds != DocumentHolds::Nothing)
        return false;
    m_dialogs.message("You must first generate invoice", "Please generate invoice first");
    return true;
}

void frmInvoices::subSavePDF()
{
    if (refuseBeforeAnInvoice())
        return;
    // "c:\" where there is one; on this system the user's documents folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may name a documents folder that does not exist, hence the second test before falling
    // back to the home folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString path = m_dialogs.saveFile({"Save as PDF File", folder, QString(), "pdf"});
    if (path.isEmpty())
        return;
    QString error;
    if (!documents::ConvertToPdf(document, path, &error))
        m_dialogs.message(error, "Error");
}

void frmInvoices::printDocument()
{
    if (refuseBeforeAnInvoice())
        return;
    QPrinter printer;
    // Prepared before the dialog opens, so the user's choices there come last and are not
    // overwritten.
    documents::preparePrinter(document, printer);
    if (!m_dialogs.choosePrinter(printer))
        return;
    QString error;
    if (!documents::printDocument(document, printer, &error))
        m_dialogs.message(error, "Error");
}

std::optional<QString> frmInvoices::exportInvoice(const QString &invoiceNumber, const QString &companyNumber,
                                                  const QString &pdfPath)
{
    RecordAccessObject &header = *files.InvHdr;
    header.SetKeyNumber(2); // invoice number
    header.Clear();
    header.SetFieldValue("InvNumber", invoiceNumber);
    header.GetGreaterOrEqual();
    // The search stops at the first number equal or higher: asked for 1005 with only 1004 and 1007
    // stored, it succeeds on 1007. Only the comparison tells that the invoice is missing.
    if (header.Status() != 0 || header.FieldValue("InvNumber") != invoiceNumber.trimmed())
        return QStringLiteral("There is no invoice numbered \"%1\" in %2.").arg(invoiceNumber, header.shownPath());
    // The lines belong to the header just found, so they are loaded after it and before the
    // layout.
    subLoadInvoiceLineItems();
    if (const auto problem = makeCompanyCurrent(companyNumber))
        return problem;

    subGenerateInvoice();
    QString error;
    if (!documents::ConvertToPdf(document, pdfPath, &error))
        return error;
    return std::nullopt;
}

std::optional<QString> frmInvoices::makeCompanyCurrent(const QString &companyNumber)
{
    RecordAccessObject &company = *files.Company;
    company.SetKeyNumber(0);
    company.Clear();
    try {
        // Text that cannot be held as a company number throws here and is reported as such, not as
        // a missing company.
        company.SetFieldValue("CompanyNumber", companyNumber);
    } catch (const RecordAccessError &) {
        return QStringLiteral("\"%1\" is not a company number.").arg(companyNumber);
    }
    // Read back before the search replaces the buffer, so both sides of the comparison below have
    // the form the record gives them.
    const QString wanted = company.FieldValue("CompanyNumber");
    company.GetGreaterOrEqual();
    // As with invoices, a higher number can be found instead: asked for 5 with 4 and 8 stored, the
    // search stops at 8 and is refused.
    if (company.Status() != 0 || company.FieldValue("CompanyNumber") != wanted)
        return QStringLiteral("There is no company numbered %1 in %2.").arg(wanted, company.shownPath());
    return std::nullopt;
}
