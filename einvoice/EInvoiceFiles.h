// The files an invoice is written to: its PDF (a Factur-X PDF when the
// company has tax data, the plain page otherwise) and its XML alone. Both say
// what is missing before anything is written, and both refuse a credit note
// with negative lines (documents::refusedCreditNote).
#pragma once

#include "CiiWriter.h"
#include "PrintDocument.h"

#include <optional>

namespace einvoice {

// Writes `page`, the invoice `data` laid out, as a PDF at `path`: with tax
// data the Factur-X PDF with the invoice's XML inside, else the plain PDF as
// it always was. The reason when nothing was written: the credit note's
// refusal, the message naming the missing fields, or why the file could not
// be written.
std::optional<QString> writeInvoicePdf(const documents::PrintDocument &page, const documents::InvoiceData &data,
                                       const QString &path);

// Writes the invoice's XML alone at `path`, in the form `guideline` names.
std::optional<QString> writeInvoiceXml(const documents::InvoiceData &data, Guideline guideline, const QString &path);

} // namespace einvoice
