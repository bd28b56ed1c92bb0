/*
 * Writes an invoice to disk as a PDF or as XML alone, returning nothing on success and otherwise
 * the reason to show the user. Refusals come first, a credit note's before the missing fields, so
 * a refused invoice never reaches the code that writes the file.
 */
#include "EInvoiceFiles.h"

#include "DocumentOutput.h"
#include "EInvoiceGaps.h"
#include "FacturXPdf.h"
#include "InvoiceAmounts.h"

namespace einvoice {

namespace {

std::optional<QString> missingFrom(const documents::InvoiceData &data, Guideline guideline)
{
    const QStringList missing = missingForEInvoice(data, guideline);
    if (missing.isEmpty())
        return std::nullopt;
    return missingFieldsMessage(data, missing);
}

} // namespace

std::optional<QString> writeInvoicePdf(const documents::PrintDocument &page, const documents::InvoiceData &data,
                                       const QString &path, InvoicePdf kind)
{
    if (const auto refused = documents::refusedCreditNote(data))
        return refused;
    QString error;
    // The plain page embeds no XML, so its missing e-invoice fields are not checked.
    if (kind == InvoicePdf::Plain || !makesEInvoice(data)) {
        if (!documents::ConvertToPdf(page, path, &error))
            return error;
        return std::nullopt;
    }
    if (const auto missing = missingFrom(data, Guideline::En16931))
        return missing;
    const QString pdfKind = QStringLiteral("PDF");
    // The XML is embedded in the archival form of the page, not the plain one; an empty result
    // means no PDF was made.
    const QByteArray archival = documents::documentPdf(page, documents::PdfForm::Archival);
    if (archival.isEmpty())
        return documents::cannotWriteFile(pdfKind, path, QStringLiteral("the PDF writer could not start"));
    // ciiXml's default guideline is En16931, the one checked above; change both together.
    const auto pdf = facturXPdf(archival, ciiXml(data), &error);
    if (!pdf)
        return documents::cannotWriteFile(pdfKind, path, error);
    if (!documents::writePdfFile(*pdf, path, &error))
        return error;
    return std::nullopt;
}

std::optional<QString> writeInvoiceXml(const documents::InvoiceData &data, Guideline guideline, const QString &path)
{
    if (const auto refused = documents::refusedCreditNote(data))
        return refused;
    if (const auto missing = missingFrom(data, guideline))
        return missing;
    QString error;
    if (!documents::writeWholeFile(ciiXml(data, guideline), path, QStringLiteral("XML"), &error))
        return error;
    return std::nullopt;
}

} // namespace einvoice
