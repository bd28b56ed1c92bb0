/*
 * Carries one invoice from the record files to a PDF: read, lay out, convert, stopping at the
 * first step that gives a reason. exportInvoice starts its own run and hands it to writeInvoice,
 * which expects a run that has already started and can therefore serve other commands too.
 */
#include "InvoiceExport.h"

#include "DocumentOutput.h"
#include "StoredInvoice.h"

namespace commandline {

std::optional<QString> exportInvoice(const QString &dataFolder, const QString &invoiceNumber,
                                     const QString &companyNumber, const QString &pdfPath, const Messages &messages)
{
    ReadingRun run(dataFolder, messages);
    if (const auto problem = run.start())
        return problem;
    return writeInvoice(run, invoiceNumber, companyNumber, pdfPath);
}

std::optional<QString> writeInvoice(ReadingRun &run, const QString &invoiceNumber, const QString &companyNumber,
                                    const QString &pdfPath)
{
    books::StoredInvoice invoice;
    if (const auto problem = books::readStoredInvoice(run.files, invoiceNumber, companyNumber, invoice))
        return problem;
    // A logo problem is reported but does not stop the export. Company is still positioned on the
    // company just read, so ImageFile is the path that failed.
    if (!invoice.logoProblem.isEmpty())
        run.sayLogoProblem(run.files.Company.FieldValue("ImageFile"), invoice.logoProblem);

    documents::PrintDocument document;
    documents::DocumentState state;
    documents::subGenerateInvoice(document, invoice.data, state);
    QString error;
    if (!documents::ConvertToPdf(document, pdfPath, &error))
        return error;
    return std::nullopt;
}

} // namespace commandline
