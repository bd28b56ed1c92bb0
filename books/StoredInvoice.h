// One invoice read from the record files into the value the invoice layout
// draws: the header, its lines, the company with its further settings and its
// logo, each text as the main window's boxes and line grid show it.
#pragma once

#include "BookFiles.h"
#include "InvoiceLayout.h"

#include <optional>

namespace books {

// Positions `header` on the invoice numbered `invoiceNumber` (key 2); the
// reason when there is none.
std::optional<QString> findInvoice(RecordAccessObject &header, const QString &invoiceNumber);

// Positions `company` on the company numbered `companyNumber` (key 0); the
// reason when the text is no company number or there is no such company.
std::optional<QString> findCompany(RecordAccessObject &company, const QString &companyNumber);

// The company's and the header's tax and payment data as stored, each value
// that is not given (blank, or bytes that are not a valid value) as empty text.
documents::SellerTaxData storedSellerTax(const RecordAccessObject &company);
documents::InvoiceTaxData storedInvoiceTax(const RecordAccessObject &header);

// The settings `settings` (CompExt.dat) holds for the company numbered
// `companyNumber`, each as its text; all empty when it holds none. Moves
// `settings` to that company's record.
documents::SellerSettings storedSellerSettings(RecordAccessObject &settings, const QString &companyNumber);

// The date (MM-DD-YYYY) of the invoice numbered `invoiceNumber`, read through
// `headers` (an InvHdr.dat reader of its own, which it moves); empty when
// there is no such invoice or its date is not given.
QString storedInvoiceDate(RecordAccessObject &headers, const QString &invoiceNumber);

struct StoredInvoice {
    documents::InvoiceData data;
    // Why the company's logo could not be read, as the window says it; empty
    // when it was read or the company names none.
    QString logoProblem;
};

// The header, lines and company as the records `files` are positioned on hold
// them (after findInvoice and findCompany). Reads `files.InvLin`, the
// company's settings from `files.CompExt` and the corrected invoice's date
// through `files.OtherInvHdr`.
StoredInvoice gatherStoredInvoice(BookFiles &files);

// Finds and reads invoice `invoiceNumber` with company `companyNumber`; the
// reason when either is missing.
std::optional<QString> readStoredInvoice(BookFiles &files, const QString &invoiceNumber, const QString &companyNumber,
                                         StoredInvoice &invoice);

} // namespace books
