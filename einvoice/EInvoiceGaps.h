// What an invoice lacks to make a valid e-invoice, said before anything is
// written: each missing field by the name the user sees on screen, with the
// page that holds it.
#pragma once

#include "CiiWriter.h"

#include <QStringList>

namespace einvoice {

// True when the company has tax data (a VAT scheme): its invoices are then
// also e-invoices. Without one they print as they always have.
bool makesEInvoice(const documents::InvoiceData &data);

// One entry per missing field or contradiction, such as
// "Currency code (Your Company Settings, Tax and Payment)"; empty when the
// invoice makes a valid e-invoice for `guideline`. An invoice of a company
// without tax data lacks its "VAT scheme".
QStringList missingForEInvoice(const documents::InvoiceData &data, Guideline guideline = Guideline::En16931);

// What the invoice's PDF lacks to carry its e-invoice: nothing when the
// company has no tax data (its PDF is plain), else as missingForEInvoice.
QStringList missingForInvoicePdf(const documents::InvoiceData &data);

// The one message that tells them all, ending in "Nothing was written."
QString missingFieldsMessage(const documents::InvoiceData &data, const QStringList &missing);

} // namespace einvoice
