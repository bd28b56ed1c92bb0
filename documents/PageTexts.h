// The texts the program itself prints on the invoice page, one table per
// language; the titles of the company page (txtTitles) stay the user's. A
// text with %1, %2 takes its values in that order, already in the page's form.
#pragma once

#include <QString>

namespace documents {

// The language of the invoice page: the company's invoice language ("de",
// "fr", "nl"), English for blank, "en" and any other code.
enum class PageLanguage { English, German, French, Dutch };
PageLanguage pageLanguage(const QString &code);

enum class PageText {
    NetTotal,          // "Net total:"
    VatLine,           // %1 rate, %2 net: "VAT 19 % of 60.64:"
    VatLineOfCategory, // %1 rate, %2 category, %3 net
    CategoryZeroRated, // the categories' names where the VAT line names one
    CategoryExempt,
    CategoryReverseCharge,
    CategoryIntraCommunity,
    CategoryExport,
    CategoryNotSubject,
    ExemptionNote, // %1 the seller's reason
    ReverseChargeNote,
    IntraCommunityNote,
    ExportNote,
    DueDate,       // %1 date
    DeliveryDate,  // %1 date
    ServicePeriod, // %1 first, %2 last day
    CreditNoteTitle,
    CorrectsInvoice,       // %1 number
    CorrectsInvoiceOfDate, // %1 number, %2 date
    AmountCredited,        // the total box's heading on a credit note
    ScanToPay,
    PageOfPages,      // %1 page, %2 pages
    SellerVatId,      // %1 id
    SellerTaxNumber,  // %1 number
    BuyerVatId,       // %1 id
    AmountInCurrency, // %1 the ISO code, %2 the amount
    Count,            // not a text: how many there are
};

QString pageText(PageText key, PageLanguage language);

} // namespace documents
