// --export-invoice: one invoice laid out from the record files and written as PDF.
#pragma once

#include "ReadingRun.h"

namespace commandline {

// Lays out invoice `invoiceNumber` of the data folder with company
// `companyNumber` and writes it to `pdfPath`; the reason when it cannot.
std::optional<QString> exportInvoice(const QString &dataFolder, const QString &invoiceNumber,
                                     const QString &companyNumber, const QString &pdfPath,
                                     const Messages &messages = toStandardError);

// The same on a run already started.
std::optional<QString> writeInvoice(ReadingRun &run, const QString &invoiceNumber, const QString &companyNumber,
                                    const QString &pdfPath);

} // namespace commandline
