/*
 * Writes one invoice to disk, either as a PDF or as bare XML. Both writers return nothing on
 * success and a message for the user on failure. Where an e-invoice is made, the required fields
 * are checked before any output is produced, so an incomplete invoice leaves an existing file at
 * the path untouched.
 */
#include "EInvoiceFiles.h"

#include "DocumentOutput.h"
#include "EInvoiceGaps.h"
#include "FacturXPdf.h"

#include <QDir>
#include <QSaveFile>

namespace einvoice {

namespace {

// Empty means the invoice has all the guideline asks for; otherwise the text tells the user what
// is lacking.
std::optional<QString> missingFrom(const documents::InvoiceData &data, Guideline guideline)
{
    const QStringList missing = missingForEInvoice(data, guideline);
    if (missing.isEmpty())
        return std::nullopt;
    return missingFieldsMessage(data, missing);
}

} // namespace

std::optional<QString> writeInvoicePdf(const documents::PrintDocument &page, const documents::InvoiceData &data,
                                       const QString &path)
{
    QString error;
    // An invoice that does not qualify is written as an ordinary PDF, without the field check and
    // without embedded XML.
    if (!makesEInvoice(data)) {
        if (!documents::ConvertToPdf(page, path, &error))
            return error;
        return std::nullopt;
    }
    if (const auto missing = missingFrom(data, Guideline::En16931))
        return missing;
    const auto cannotWrite = [&path](const QString &reason) {
        return QStringLiteral("Could not write the PDF file \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
    };
    // The archival form is needed because facturXPdf refuses a PDF without an output intent.
    const QByteArray archival = documents::documentPdf(page, documents::PdfForm::Archival);
    if (archival.isEmpty())
        return cannotWrite(QStringLiteral("the PDF writer could not start"));
    const auto pdf = facturXPdf(archival, ciiXml(data), &error);
    if (!pdf)
        return cannotWrite(error);
    if (!documents::writePdfFile(*pdf, path, &error))
        return error;
    return std::nullopt;
}

std::optional<QString> writeInvoiceXml(const documents::InvoiceData &data, Guideline guideline, const QString &path)
{
    if (const auto missing = missingFrom(data, guideline))
        return missing;
    const auto cannotWrite = [&path](const QString &reason) {
        return QStringLiteral("Could not write the XML file \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
    };
    // Tested apart from the other failures, whose message would quote an empty file name.
    if (path.isEmpty())
        return QStringLiteral("Could not write the XML file: no file name was given");
    // Under a temporary name, then renamed: a failed write leaves no half file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(file.errorString());
    const QByteArray xml = ciiXml(data, guideline);
    // A short write counts as a failure too. Leaving without a successful commit makes QSaveFile
    // discard its temporary file.
    if (file.write(xml) != xml.size() || !file.commit())
        return cannotWrite(file.errorString());
    return std::nullopt;
}

} // namespace einvoice
