// --export-invoice: one invoice laid out from the record files and written as
// PDF (a Factur-X PDF when the company has tax data), or as its e-invoice XML
// alone.
#pragma once

#include "CiiWriter.h"
#include "EInvoiceFiles.h"
#include "ReadingRun.h"

namespace commandline {

// Lays out invoice `invoiceNumber` of the data folder with company
// `companyNumber` and writes it to `outputPath`: a name ending in ".xml" gets
// the e-invoice XML in the form `guideline` names, any other the PDF (plain
// when `pdf` says so). The reason when it cannot (nothing is written then).
std::optional<QString> exportInvoice(const QString &dataFolder, const QString &invoiceNumber,
                                     const QString &companyNumber, const QString &outputPath,
                                     const Messages &messages = toStandardError,
                                     einvoice::Guideline guideline = einvoice::Guideline::En16931,
                                     einvoice::InvoicePdf pdf = einvoice::InvoicePdf::EInvoiceWhenTaxed);

// Writes the invoice's PDF on a run already started: with its e-invoice when
// the company has tax data, unless `pdf` asks for the plain one. An invoice
// that lacks an e-invoice field is refused, the refusal saying --plain.
std::optional<QString> writeInvoice(ReadingRun &run, const QString &invoiceNumber, const QString &companyNumber,
                                    const QString &pdfPath,
                                    einvoice::InvoicePdf pdf = einvoice::InvoicePdf::EInvoiceWhenTaxed);

// True when `outputPath` names an XML file.
bool namesXmlFile(const QString &outputPath);

} // namespace commandline
