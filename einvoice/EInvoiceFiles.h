// The files an invoice is written to: its PDF (a Factur-X PDF when the
// company has tax data, the plain page otherwise or when the user asks for
// it) and its XML alone. Both say what is missing before anything is written,
// and both refuse a credit note with negative lines (documents::refusedCreditNote).
#pragma once

#include "CiiWriter.h"
#include "PrintDocument.h"

#include <optional>

namespace einvoice {

// Whether an invoice's PDF carries its e-invoice: where the company has tax
// data, or never (the page alone, which the buyer's software cannot read, for
// an invoice that lacks an e-invoice field when the user asks for it).
enum class InvoicePdf { EInvoiceWhenTaxed, Plain };

// Writes `page`, the invoice `data` laid out, as a PDF at `path`: with tax
// data the Factur-X PDF with the invoice's XML inside, else (or when `kind`
// is Plain) the plain PDF as it always was. The reason when nothing was
// written: the credit note's refusal, the message naming the missing fields,
// or why the file could not be written.
std::optional<QString> writeInvoicePdf(const documents::PrintDocument &page, const documents::InvoiceData &data,
                                       const QString &path, InvoicePdf kind = InvoicePdf::EInvoiceWhenTaxed);

// Writes the invoice's XML alone at `path`, in the form `guideline` names.
std::optional<QString> writeInvoiceXml(const documents::InvoiceData &data, Guideline guideline, const QString &path);

} // namespace einvoice
