/*
 * Reads one stored invoice through a ReadingRun and writes it as XML or PDF. exportInvoice()
 * starts its own run and picks the form from the file name; writeInvoice() works on a run its
 * caller has started, which lets the mailing share it. Each step hands back a problem text, and
 * the first one ends the work.
 */
#include "InvoiceExport.h"

#include "EInvoiceFiles.h"
#include "EInvoiceGaps.h"
#include "StoredInvoice.h"

namespace commandline {

namespace {

// Fills `invoice` in place. A logo that cannot be used is only reported through the run; the
// invoice still goes out.
std::optional<QString> readInvoice(ReadingRun &run, const QString &invoiceNumber, const QString &companyNumber,
                                   books::StoredInvoice &invoice)
{
    if (const auto problem = books::readStoredInvoice(run.files, invoiceNumber, companyNumber, invoice))
        return problem;
    if (!invoice.logoProblem.isEmpty())
        run.sayLogoProblem(run.files.Company.FieldValue("ImageFile"), invoice.logoProblem);
    return std::nullopt;
}

} // namespace

bool namesXmlFile(const QString &outputPath)
{
    return outputPath.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
}

std::optional<QString> exportInvoice(const QString &dataFolder, const QString &invoiceNumber,
                                     const QString &companyNumber, const QString &outputPath, const Messages &messages,
                                     einvoice::Guideline guideline, einvoice::InvoicePdf pdf)
{
    ReadingRun run(dataFolder, messages);
    if (const auto problem = run.start())
        return problem;
    // The guideline is not passed on here: it shapes the XML file only.
    if (!namesXmlFile(outputPath))
        return writeInvoice(run, invoiceNumber, companyNumber, outputPath, pdf);
    books::StoredInvoice invoice;
    if (const auto problem = readInvoice(run, invoiceNumber, companyNumber, invoice))
        return problem;
    return einvoice::writeInvoiceXml(invoice.data, guideline, outputPath);
}

std::optional<QString> writeInvoice(ReadingRun &run, const QString &invoiceNumber, const QString &companyNumber,
                                    const QString &pdfPath, einvoice::InvoicePdf pdf)
{
    books::StoredInvoice invoice;
    if (const auto problem = readInvoice(run, invoiceNumber, companyNumber, invoice))
        return problem;
    if (pdf == einvoice::InvoicePdf::EInvoiceWhenTaxed) {
        // Checked before the layout and the writing, so a refused invoice leaves no file behind. A
        // plain PDF skips the check.
        const QStringList missing = einvoice::missingForInvoicePdf(invoice.data);
        if (!missing.isEmpty())
            return einvoice::missingFieldsMessage(invoice.data, missing)
                + QStringLiteral("  Give --plain to write the PDF without the e-invoice, which the buyer's "
                                 "software cannot read.");
    }
    documents::PrintDocument document;
    documents::DocumentState state;
    documents::subGenerateInvoice(document, invoice.data, state);
    return einvoice::writeInvoicePdf(document, invoice.data, pdfPath, pdf);
}

} // namespace commandline
