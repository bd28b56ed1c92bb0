// The tax figures of an invoice as its page prints them: each printed line's
// net (its extension) settled to a VAT category and rate under the seller's
// scheme, then grouped per category and rate. The report totals stored
// invoices through the same functions, so page and report cannot disagree.
#pragma once

#include "InvoiceLayout.h"
#include "VatBreakdown.h"

#include <optional>

namespace documents {

tax::VatScheme vatScheme(const SellerTaxData &seller);

// The tax of a line whose VAT cell reads `vatCell` as typed ("19", "0 Z",
// "AE", or blank): the cell's own category and rate where it names them,
// else the seller's scheme at its default rate. A cell that reads as neither
// a rate nor a category counts as blank.
tax::LineTax lineTax(const QString &vatCell, const SellerTaxData &seller);

// The VAT breakdown of lines given as their printed net and VAT cell.
struct NetAndVatCell {
    double net = 0;
    QString vatCell;
};
tax::VatTotals vatTotals(const QList<NetAndVatCell> &lines, const SellerTaxData &seller);

// The breakdown of the invoice's lines up to the last line row.
tax::VatTotals invoiceTaxes(const InvoiceData &data);

// The note an invoice carries for lines of a category that needs one, in the
// invoice's language: the seller's exemption reason (the company's exemption
// text where it has one) for exempt lines, the wording the law asks for
// reverse charge, intra-community supply and export; empty for the others.
// The page prints it and the e-invoice gives it as the reason.
QString vatCategoryNote(const QString &category, const SellerTaxData &seller, const SellerSettings &settings);

// Why the seller charges no VAT: the company's exemption text where it has
// one, else the exemption reason of its tax page; empty when neither is given.
QString exemptionReason(const SellerTaxData &seller, const SellerSettings &settings);

// What the total box prints: the total with tax when the seller charges VAT,
// else the sum of the printed extensions, as it always was.
double amountDue(const InvoiceData &data);

} // namespace documents
