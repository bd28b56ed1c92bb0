#include "ReportCsv.h"

#include "NumberPattern.h"

#include <QDate>
#include <QSaveFile>
#include <QStringList>

namespace documents {

QString csvTextCell(const QString &text)
{
    QString cell = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!cell.isEmpty() && formulaStarts.contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QByteArray reportCsv(const QList<ReportInvoice> &invoices)
{
    QString out = QStringLiteral("\"Invoice Date\",\"Invoice Number\",\"Ship To Name\",\"Ship To Address 1\","
                                 "\"Customer Name\",\"Customer Address 1\",\"Total\"\r\n");
    for (const ReportInvoice &invoice : invoices) {
        const QDate date = QDate::fromString(invoice.invoiceDate, QStringLiteral("MM-dd-yyyy"));
        const QStringList cells{
            date.isValid() ? date.toString(Qt::ISODate) : QString(),
            csvTextCell(invoice.invoiceNumber),
            csvTextCell(invoice.shipName),
            csvTextCell(invoice.shipAddress1),
            csvTextCell(invoice.customerName),
            csvTextCell(invoice.customerAddress1),
            QString::fromStdString(records::formatWithPattern(records::roundToDecimals(invoice.total, 2), "0.00"))};
        out += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

bool writeReportCsv(const QList<ReportInvoice> &invoices, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(reportCsv(invoices)) >= 0 && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("The report could not be written to %1: %2.").arg(path, file.errorString());
    return false;
}

} // namespace documents
