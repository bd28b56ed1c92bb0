// The invoice date-range report, laid out on the print document from one
// plain value: the page header's texts and the invoices the walk listed.
#pragma once

#include "InvoiceLayout.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace documents {

// One listed invoice: the header's texts and its total.
struct ReportInvoice {
    QString invoiceDate; // as stored, MM-DD-YYYY
    QString invoiceNumber;
    QString shipName;         // txtShip 0
    QString shipAddress1;     // txtShip 2
    QString customerName;     // TxtCust 0
    QString customerAddress1; // TxtCust 2
    // What it is listed with: the total due, with tax when the company charges
    // VAT; a credit note's three amounts are negative, as they count against the invoices.
    double total = 0;
    double net = 0; // the sum of its extensions, each rounded to cents
    double vat = 0; // its VAT, 0 when the company charges none

    bool operator==(const ReportInvoice &) const = default;
};

struct ReportData {
    QString startDate, stopDate;   // the two date boxes' texts, printed as typed
    QString companyName;           // txtComp 1
    QDateTime printedAt;           // the date and time in every page header
    QList<ReportInvoice> invoices; // in the order listed
    SellerTaxData sellerTax{};     // the company's scheme and default rate decide the listed totals
};

// The sum of the listed totals as printed, that is each rounded to cents:
// net of the credit notes, whose totals are negative.
double grandTotal(const QList<ReportInvoice> &invoices);

// Where the report's rows stand, in twips.
namespace ReportPlace {
constexpr int FirstInvoiceY = 1100;   // the first invoice of every page
constexpr int LineStep = 250;         // from an invoice's first line to its second, and on to the next
constexpr int PageBreakBelow = 12000; // a second line below this ends the page
} // namespace ReportPlace

// One page header at the top of the current page: page number, date and time,
// company and range, then the column headings. Raises ReportPage by one and
// leaves PrintY at 1100.
void subReportHeader(PrintDocument &pp1, const ReportData &data, qint16 &ReportPage, DocumentState &state);

// Lays out the report on a new document: the page header, two lines per
// listed invoice with page breaks, the hyphen rule and the grand total.
void subPrintReport(PrintDocument &pp1, const ReportData &data, DocumentState &state);

} // namespace documents
