// The command line's mailing: an invoice exported and mailed without a window
// (--export-invoice N --company N --mail-to ADDRESS).
#pragma once

#include "CommandLine.h"

// Exports invoice `invoiceNumber` with company `companyNumber` from the data
// folder into its mail folder (its plain PDF when `pdf` says so) and mails it
// as the request says, then enters its first issue in the register of issued
// invoices (InvNum.dat). The exit
// status: 0 when the server took it; otherwise 1 (2 for a wrong command line)
// with the reason on standard error.
int mailExportedInvoice(const commandline::MailRequest &request, const QString &dataFolder,
                        const QString &invoiceNumber, const QString &companyNumber,
                        einvoice::InvoicePdf pdf = einvoice::InvoicePdf::EInvoiceWhenTaxed);
