// What the company's tax and payment boxes must hold before the company is
// stored, and the codes the company's country proposes for empty boxes.
// Plain values: the company step shows the messages and moves the focus.
#pragma once

#include "InvoiceLayout.h"

#include <QHash>
#include <QString>

#include <optional>

// A message about one box, by the record field it is bound to ("Iban").
struct TaxBoxNote {
    QString field;
    QString text;
};

// The caption the user sees for each field's box ("Iban" -> "IBAN").
using TaxCaptions = QHash<QString, QString>;

// What the box of `field` shows of the stored text: nothing for a value not
// given (blank or not valid). A rate of zero bytes is what every company
// stored before it had tax data, so it shows as a rate only when
// `storedScheme` says the company charges VAT (a 0 % the user confirmed).
QString shownTaxText(const QString &field, const QString &stored, const QString &storedScheme);

// The text as it is checked and stored: codes and identifiers in capitals
// and without blanks around, the IBAN without blanks, the rest trimmed.
QString tidiedTaxText(const QString &field, const QString &text);

// The first box, in the page's order, whose text the company cannot be
// stored with (a text not given is never refused); none when every box can be.
std::optional<TaxBoxNote> sellerTaxRefusal(const documents::SellerTaxData &shown, const TaxCaptions &captions);

// What is worth a question before storing: VAT charged at a default rate of
// 0 %, or an exemption without a reason printed for it. The question asks
// whether to save all the same.
std::optional<TaxBoxNote> sellerTaxDoubt(const documents::SellerTaxData &shown, const TaxCaptions &captions);

// The codes empty boxes propose: the country that `countryText` (the
// company's Country box) names, and the currency of `countryCode` when it is
// a known code, else of that country. Empty where nothing is known.
struct ProposedCodes {
    QString countryCode;
    QString currencyCode;
};
ProposedCodes proposedCodes(const QString &countryText, const QString &countryCode);
