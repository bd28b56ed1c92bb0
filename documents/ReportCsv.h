// The listed invoices of a report as a CSV file for a spreadsheet.
#pragma once

#include "ReportLayout.h"

#include <QByteArray>
#include <QString>

namespace documents {

// RFC 4180 in UTF-8 without a byte-order mark, CR LF after every row, a header
// row first. Text cells are always quoted (quotes doubled); one that begins
// with =, +, -, @, a tab or a CR gets an apostrophe in front, inside the quotes,
// so a spreadsheet shows it as text and never runs it as a formula. Dates are
// ISO 8601 (YYYY-MM-DD, empty when the stored date is empty); totals are plain
// numbers with two decimals and a point, a credit note's with a minus sign. With the tax columns (for a company
// that charges VAT) every row ends with the invoice's net and VAT after them.
enum class CsvTaxColumns { Without, NetAndVat };
QByteArray reportCsv(const QList<ReportInvoice> &invoices, CsvTaxColumns taxColumns = CsvTaxColumns::Without);

// The tax columns a report of `data` carries.
CsvTaxColumns csvTaxColumns(const ReportData &data);

// One text cell as reportCsv writes it.
QString csvTextCell(const QString &text);

// Writes reportCsv to path under a temporary name and renames it into place.
// On failure returns false and, when error is given, a message naming the file.
bool writeReportCsv(const QList<ReportInvoice> &invoices, const QString &path, QString *error = nullptr,
                    CsvTaxColumns taxColumns = CsvTaxColumns::Without);

} // namespace documents
