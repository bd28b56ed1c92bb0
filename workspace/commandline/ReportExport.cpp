/*
 * Carries one report from the record files to a finished file and hands back a reason in words
 * when that fails; an empty result means the file was written. The run is started before a record
 * is read, the company is found before its fields are taken, and the walk fills the data that both
 * the CSV and the PDF branch use.
 */
#include "ReportExport.h"

#include "DocumentOutput.h"
#include "ReportCsv.h"
#include "ReportWalk.h"
#include "StoredInvoice.h"

namespace commandline {

std::optional<QString> exportReport(const QString &dataFolder, const QString &start, const QString &stop,
                                    const QString &companyNumber, const QString &path, const Messages &messages)
{
    ReadingRun run(dataFolder, messages);
    if (const auto problem = run.start())
        return problem;
    if (const auto problem = books::findCompany(run.files.Company, companyNumber))
        return problem;
    documents::ReportData data;
    data.companyName = run.files.Company.FieldValue("CompanyName");
    data.sellerTax = books::storedSellerTax(run.files.Company);
    data.printedAt = QDateTime::currentDateTime();
    if (const auto problem = books::walkReport(run.files.InvHdr, run.files.InvLin, start, stop, data)) {
        if (problem->endOfFile)
            return QStringLiteral("End of file: no invoice in %1 is dated on or after %2.")
                .arg(run.files.InvHdr.shownPath(), start);
        // Only a problem titled "Error" with reportFollows set gets the header file's path added:
        // "X" becomes "X reading <path>.".
        return problem->title == "Error" && problem->reportFollows
            ? QStringLiteral("%1 reading %2.").arg(problem->text, run.files.InvHdr.shownPath())
            : problem->text;
    }
    QString error;
    // Case is ignored, so "june.CSV" gives CSV; a name without an ending gives a PDF.
    if (path.endsWith(".csv", Qt::CaseInsensitive)) {
        if (!documents::writeReportCsv(data.invoices, path, &error, documents::csvTaxColumns(data)))
            return error;
        return std::nullopt;
    }
    documents::PrintDocument document;
    documents::DocumentState state;
    documents::subPrintReport(document, data, state);
    if (!documents::ConvertToPdf(document, path, &error))
        return error;
    return std::nullopt;
}

} // namespace commandline
