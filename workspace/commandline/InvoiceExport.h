// --export-invoice: one invoice laid out from the record files and written as
// PDF (a Factur-X PDF when the company has tax data), or as its e-invoice XML
// alone.
#pragma once

#include "CiiWriter.h"
#include "ReadingRun.h"

namespace commandline {

// Lays out invoice `invoiceNumber` of the data folder with company
// `companyNumber` and writes it to `outputPath`: a name ending in ".xml" gets
// the e-invoice XML in the form `guideline` names, any other the PDF. The
// reason when it cannot (nothing is written then).
std::optional<QString> exportInvoice(const QString &dataFolder, const QString &invoiceNumber,
                                     const QString &companyNumber, const QString &outputPath,
                                     const Messages &messages = toStandardError,
                                     einvoice::Guideline guideline = einvoice::Guideline::En16931);

// Writes the invoice's PDF on a run already started.
std::optional<QString> writeInvoice(ReadingRun &run, const QString &invoiceNumber, const QString &companyNumber,
                                    const QString &pdfPath);

// True when `outputPath` names an XML file.
bool namesXmlFile(const QString &outputPath);

} // namespace commandline
