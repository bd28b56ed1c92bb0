// What the header's tax and payment boxes must hold before the header is
// stored: plain values in, the first problem out, no widget involved.
#pragma once

#include "InvoiceLayout.h"

#include <QString>

#include <functional>
#include <optional>

struct TaxFieldProblem {
    QString field;   // the header field at fault, as the record layout names it ("BuyerVatId")
    QString message; // a sentence naming the field as the page shows it
};

// The first value of `tax` (the boxes as shown) that cannot be stored:
// country codes, the buyer's VAT id and e-mail, a credit note that does
// not name the invoice it corrects, and a period end without its first day
// (the delivery date) or before it. `captionOf` gives a field's caption.
std::optional<TaxFieldProblem> invoiceTaxProblem(const documents::InvoiceTaxData &tax,
                                                 const std::function<QString(const QString &field)> &captionOf);
