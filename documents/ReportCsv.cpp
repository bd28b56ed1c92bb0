/*
 * Turns a report's invoices into CSV bytes and saves them. reportCsv builds the header and rows in
 * memory, and writeReportCsv passes the result to a file. One CsvTaxColumns value decides the
 * extra cells of header and rows alike, so their column counts match.
 */
#include "ReportCsv.h"

#include "InvoiceTaxes.h"
#include "NumberPattern.h"

#include <QDate>
#include <QSaveFile>
#include <QStringList>

namespace documents {

QString csvTextCell(const QString &text)
{
    QString cell = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // The first character is tested before the outer quotes go on, since afterwards it would
    // always be a quote. The text -5 becomes '-5 within its quotes.
    if (!cell.isEmpty() && formulaStarts.contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

namespace {

QString amountCell(double value)
{
    // Amounts bypass csvTextCell, which would put an apostrophe before a credit note's minus sign
    // and turn the number into text.
    return QString::fromStdString(records::formatWithPattern(records::roundToDecimals(value, 2), "0.00"));
}

} // namespace

CsvTaxColumns csvTaxColumns(const ReportData &data)
{
    return vatScheme(data.sellerTax) == tax::VatScheme::Charges ? CsvTaxColumns::NetAndVat : CsvTaxColumns::Without;
}

QByteArray reportCsv(const QList<ReportInvoice> &invoices, CsvTaxColumns taxColumns)
{
    const bool withTax = taxColumns == CsvTaxColumns::NetAndVat;
    QString out = QStringLiteral("\"Invoice Date\",\"Invoice Number\",\"Ship To Name\",\"Ship To Address 1\","
                                 "\"Customer Name\",\"Customer Address 1\",\"Total\"");
    out += withTax ? QStringLiteral(",\"Net\",\"VAT\"\r\n") : QStringLiteral("\r\n");
    for (const ReportInvoice &invoice : invoices) {
        // Stored dates are read month first; one that does not parse leaves its cell empty and the
        // row keeps its columns.
        const QDate date = QDate::fromString(invoice.invoiceDate, QStringLiteral("MM-dd-yyyy"));
        QStringList cells{date.isValid() ? date.toString(Qt::ISODate) : QString(),
                          csvTextCell(invoice.invoiceNumber),
                          csvTextCell(invoice.shipName),
                          csvTextCell(invoice.shipAddress1),
                          csvTextCell(invoice.customerName),
                          csvTextCell(invoice.customerAddress1),
                          amountCell(invoice.total)};
        if (withTax)
            cells << amountCell(invoice.net) << amountCell(invoice.vat);
        out += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

bool writeReportCsv(const QList<ReportInvoice> &invoices, const QString &path, QString *error, CsvTaxColumns taxColumns)
{
    QSaveFile file(path);
    // Only commit() replaces the file at the path, so a failed open or write leaves an existing
    // file there untouched.
    if (file.open(QIODevice::WriteOnly) && file.write(reportCsv(invoices, taxColumns)) >= 0 && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("The report could not be written to %1: %2.").arg(path, file.errorString());
    return false;
}

} // namespace documents
