// The invoice page, laid out on the print document from the texts of the main
// window's boxes, line grid and logo, gathered into one plain value first.
#pragma once

#include "InvoiceParties.h"
#include "PrintDocument.h"

#include <QImage>
#include <QList>
#include <QString>

#include <array>

namespace documents {

// The invoice title boxes (txtTitles) by index.
enum InvoiceTitle {
    TitleInvNo,
    TitleDate,
    TitleCustNo,
    TitleInvoice,
    TitlePO,
    TitleReqBy,
    TitleSalesp,
    TitleTerms,
    TitleItemKey,
    TitleItemDesc,
    TitleItemQty,
    TitleItemUnit,
    TitleItemPrice,
    TitleItemExt,
    TitleTTLDue,
    InvoiceTitleCount
};

// The line cells of one grid row, as the cells' texts.
struct InvoiceLineRow {
    QString key;         // column 2, product key
    QString description; // column 3
    QString unit;        // column 4, unit measure
    QString quantity;    // column 5
    QString price;       // column 6, unit price
    // The line's tax cells where the grid shows them (empty otherwise): the
    // VAT cell as typed ("19", "0 Z", "AE") and the unit code ("C62").
    QString vat{};
    QString unitCode{};

    bool operator==(const InvoiceLineRow &) const = default;
};

// The seller's tax and payment data, from the company's "Tax and Payment"
// page: each box as its current text, a value not given (blank or not valid)
// as empty text.
struct SellerTaxData {
    QString vatScheme;      // "", "S" or "E"
    QString countryCode;    // "DE"
    QString currencyCode;   // "EUR"
    QString defaultVatRate; // "19"
    QString vatId, taxNumber, iban, bic, sellerEmail, exemptionReason;

    bool operator==(const SellerTaxData &) const = default;
};

// The invoice's own tax and payment data, from the header's tax page.
struct InvoiceTaxData {
    QString dueDate;      // MM-DD-YYYY as shown
    QString documentType; // "" or "380" invoice, "381" credit note
    QString buyerReference, buyerVatId, buyerEmail, buyerCountryCode, shipCountryCode;
    QString precedingInvoice; // a credit note's corrected invoice number
    // The date of supply (or the first day of the service period) and the
    // period's last day, MM-DD-YYYY as shown; empty when not given.
    QString deliveryDate{}, periodEnd{};
    QString precedingInvoiceDate{}; // the corrected invoice's date, MM-DD-YYYY, when it could be read

    bool operator==(const InvoiceTaxData &) const = default;
};

// The company's further settings (CompExt.dat), each as its text; all empty
// when the company has none, and then the invoice prints as it always has.
struct SellerSettings {
    QString legalName;       // the full name; empty: the company name
    QString invoiceLanguage; // "", "en", "de", "fr" or "nl"; empty is English
    QString paperSize;       // "", "A4" or "Letter"; empty is Letter
    QString exemptionText;   // in place of sellerTax.exemptionReason when given

    bool operator==(const SellerSettings &) const = default;
};

// Everything the invoice reads from the main window, each box as its current text.
struct InvoiceData {
    // Invoice header page.
    QString txtInvoiceNumber, txtInvDate, txtPO, txtReqBy, txtSalesPerson, txtTerms;
    QString txtCustNumber; // the customer's number, printed under the "Cust No" title
    InvoiceParty shipTo;   // the Ship To boxes
    InvoiceParty buyer;    // the Customer - Mail Address boxes

    // Company page.
    Seller seller;
    std::array<QString, InvoiceTitleCount> txtTitles;
    QImage p1; // the logo picture; empty when none is loaded
    SellerTaxData sellerTax;
    SellerSettings sellerSettings;
    InvoiceTaxData invoiceTax;

    // Line grid rows 1 .. RowTotal - 1, in order (grdLines[0] is grid row 1);
    // the title row is not included.
    QList<InvoiceLineRow> grdLines;
};

// Window state the layouts share; the main window owns one for the whole run.
struct DocumentState {
    bool InvoiceGenerated = false; // set by every invoice layout, never cleared
    qint16 PrintY = 0;             // the running vertical position, twips
};

// The last grid row (1-based) whose product key or description is not empty;
// 0 when there is none. Rows below it are not part of the invoice.
int lastLineRow(const QList<InvoiceLineRow> &rows);

// The lines one invoice page holds when no description wraps; further lines
// continue on the next page.
constexpr int LinesPerPage = 26;

// Starts a new document: portrait on the paper (US Letter unless told), "Curr"
// 10 points, margins 50 left, 50 top and 500 bottom. On another paper (A4) the
// layout, drawn for Letter, is moved sideways so that the boxes stand equally
// far from both edges.
void subOpenPP1(PrintDocument &pp1, QPageSize::PageSizeId paper = QPageSize::Letter);
// Completes the document; the preview shows it.
void subEndDoc(PrintDocument &pp1);

// Lays out the invoice on a new document and sets InvoiceGenerated. A
// description too wide for its cell is shrunk down to 8 points and then
// wrapped, the row growing by its further lines. Lines that do not end inside
// the line box (beyond the 26th when none wraps) continue on further pages, each a copy of the form with the
// heading band; the closing messages and the total box follow the last line,
// and every page of a longer invoice carries "Page n of m". The page is A4 when
// the seller's settings say so, else Letter; the addresses print whole, in
// their countries' forms (AddressLines); a legal name given stands in the
// letterhead in place of the company name.
void subGenerateInvoice(PrintDocument &pp1, const InvoiceData &data, DocumentState &state);

} // namespace documents
