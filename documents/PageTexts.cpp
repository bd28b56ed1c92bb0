/*
 * Turns a language code into a page language, and a text key with a language into the wording
 * printed on the invoice page. Each language has one constant table of keys and UTF-16 literals;
 * pageText picks the table and lookUp scans it for the key. What comes back is still a pattern
 * where the wording takes values: the caller fills %1, %2 and %3. The tables are the only data and
 * do not change, so the calls need no order and the same arguments give the same text.
 */
#include "PageTexts.h"

namespace documents {

namespace {

// One row of a language table. It carries its own key instead of relying on its position, so the
// rows may stand in another order than the enum.
struct Entry {
    // One row per key and table: lookUp stops at the first match, so a second row with the same
    // key would not be read.
    PageText key;
    // Points to a literal that lives as long as the program, so nobody frees it. The terminating
    // zero matters, since fromUtf16 is given no length. The placeholders may stand in any order:
    // with EUR as %1 and 12.50 as %2, the English AmountInCurrency reads "EUR 12.50", while the
    // German pattern puts the amount first.
    const char16_t *text;
};

// Today's texts, which every page printed before the invoice language existed
// shows: they stay exactly as they are. The categories' names are those of
// tax::vatCategoryName.
const Entry English[] = {
    {PageText::NetTotal, u"Net total:"},
    {PageText::VatLine, u"VAT %1 % of %2:"},
    {PageText::VatLineOfCategory, u"VAT %1 % (%2) of %3:"},
    {PageText::CategoryZeroRated, u"Zero rated"},
    {PageText::CategoryExempt, u"Exempt from VAT"},
    {PageText::CategoryReverseCharge, u"Reverse charge"},
    {PageText::CategoryIntraCommunity, u"Intra-community supply"},
    {PageText::CategoryExport, u"Export outside the EU"},
    {PageText::CategoryNotSubject, u"Not subject to VAT"},
    {PageText::ExemptionNote, u"%1"},
    {PageText::ReverseChargeNote, u"Reverse charge: VAT to be accounted for by the recipient."},
    {PageText::IntraCommunityNote, u"Intra-community supply: exempt from VAT."},
    {PageText::ExportNote, u"Export outside the EU: exempt from VAT."},
    {PageText::DueDate, u"Due date: %1"},
    {PageText::DeliveryDate, u"Delivery date: %1"},
    {PageText::ServicePeriod, u"Service period: %1 - %2"},
    {PageText::CreditNoteTitle, u"CREDIT NOTE"},
    {PageText::CorrectsInvoice, u"Corrects invoice %1"},
    {PageText::CorrectsInvoiceOfDate, u"Corrects invoice %1 of %2"},
    {PageText::AmountCredited, u"Amount credited"},
    {PageText::ScanToPay, u"Scan to pay"},
    {PageText::PageOfPages, u"Page %1 of %2"},
    {PageText::SellerVatId, u"VAT ID: %1"},
    {PageText::SellerTaxNumber, u"Tax number: %1"},
    {PageText::BuyerVatId, u"VAT ID: %1"},
    {PageText::AmountInCurrency, u"%1 %2"},
};

// The notes in the words the UStG asks for (reverse charge, tax-free
// intra-community and export supplies); a corrective invoice is a
// "Rechnungskorrektur": a "Gutschrift" is a bill the buyer issues.
const Entry German[] = {
    {PageText::NetTotal, u"Nettobetrag:"},
    {PageText::VatLine, u"USt. %1 % auf %2:"},
    {PageText::VatLineOfCategory, u"USt. %1 % (%2) auf %3:"},
    {PageText::CategoryZeroRated, u"Nullsatz"},
    {PageText::CategoryExempt, u"steuerfrei"},
    {PageText::CategoryReverseCharge, u"Reverse-Charge"},
    {PageText::CategoryIntraCommunity, u"innergem. Lieferung"},
    {PageText::CategoryExport, u"Ausfuhr"},
    {PageText::CategoryNotSubject, u"nicht steuerbar"},
    {PageText::ExemptionNote, u"Steuerbefreiung: %1"},
    {PageText::ReverseChargeNote, u"Steuerschuldnerschaft des Leistungsempfängers"},
    {PageText::IntraCommunityNote, u"Steuerfreie innergemeinschaftliche Lieferung"},
    {PageText::ExportNote, u"Steuerfreie Ausfuhrlieferung"},
    {PageText::DueDate, u"Fällig am: %1"},
    {PageText::DeliveryDate, u"Liefer-/Leistungsdatum: %1"},
    {PageText::ServicePeriod, u"Leistungszeitraum: %1 – %2"},
    {PageText::CreditNoteTitle, u"RECHNUNGSKORREKTUR"},
    {PageText::CorrectsInvoice, u"Korrektur der Rechnung %1"},
    {PageText::CorrectsInvoiceOfDate, u"Korrektur der Rechnung %1 vom %2"},
    {PageText::AmountCredited, u"Erstattungsbetrag"},
    {PageText::ScanToPay, u"Scannen und bezahlen"},
    {PageText::PageOfPages, u"Seite %1 von %2"},
    {PageText::SellerVatId, u"USt-IdNr.: %1"},
    {PageText::SellerTaxNumber, u"Steuernummer: %1"},
    {PageText::BuyerVatId, u"USt-IdNr.: %1"},
    {PageText::AmountInCurrency, u"%2 %1"},
};

// The mentions the CGI asks for ("Autoliquidation", the articles exempting
// intra-community supplies and exports); a no-break space before the colon,
// as French sets it; a corrective invoice is an "avoir".
const Entry French[] = {
    {PageText::NetTotal, u"Total HT\u00a0:"},
    {PageText::VatLine, u"TVA %1 % sur %2\u00a0:"},
    {PageText::VatLineOfCategory, u"TVA %1 % (%2) sur %3\u00a0:"},
    {PageText::CategoryZeroRated, u"taux zéro"},
    {PageText::CategoryExempt, u"exonérée"},
    {PageText::CategoryReverseCharge, u"autoliquidation"},
    {PageText::CategoryIntraCommunity, u"livraison intracommunautaire"},
    {PageText::CategoryExport, u"exportation"},
    {PageText::CategoryNotSubject, u"hors champ"},
    {PageText::ExemptionNote, u"Exonération de TVA\u00a0: %1"},
    {PageText::ReverseChargeNote, u"Autoliquidation"},
    {PageText::IntraCommunityNote, u"Exonération de TVA, article 262 ter I du CGI"},
    {PageText::ExportNote, u"Exonération de TVA, article 262 I du CGI"},
    {PageText::DueDate, u"Échéance\u00a0: %1"},
    {PageText::DeliveryDate, u"Date de livraison\u00a0: %1"},
    {PageText::ServicePeriod, u"Période de prestation\u00a0: du %1 au %2"},
    {PageText::CreditNoteTitle, u"AVOIR"},
    {PageText::CorrectsInvoice, u"Avoir sur la facture %1"},
    {PageText::CorrectsInvoiceOfDate, u"Avoir sur la facture %1 du %2"},
    {PageText::AmountCredited, u"Montant crédité"},
    {PageText::ScanToPay, u"Scanner pour payer"},
    {PageText::PageOfPages, u"Page %1 sur %2"},
    {PageText::SellerVatId, u"N° TVA\u00a0: %1"},
    {PageText::SellerTaxNumber, u"N° fiscal\u00a0: %1"},
    {PageText::BuyerVatId, u"N° TVA\u00a0: %1"},
    {PageText::AmountInCurrency, u"%2\u00a0%1"},
};

// "Btw verlegd" and "Intracommunautaire levering", as the Wet OB asks them
// on the invoice; a corrective invoice is a "creditnota".
const Entry Dutch[] = {
    {PageText::NetTotal, u"Totaal excl. btw:"},
    {PageText::VatLine, u"Btw %1 % over %2:"},
    {PageText::VatLineOfCategory, u"Btw %1 % (%2) over %3:"},
    {PageText::CategoryZeroRated, u"nultarief"},
    {PageText::CategoryExempt, u"vrijgesteld"},
    {PageText::CategoryReverseCharge, u"verlegd"},
    {PageText::CategoryIntraCommunity, u"intracommunautair"},
    {PageText::CategoryExport, u"uitvoer"},
    {PageText::CategoryNotSubject, u"niet belast"},
    {PageText::ExemptionNote, u"Vrijgesteld van btw: %1"},
    {PageText::ReverseChargeNote, u"Btw verlegd"},
    {PageText::IntraCommunityNote, u"Intracommunautaire levering"},
    {PageText::ExportNote, u"Uitvoer buiten de EU, btw 0 %"},
    {PageText::DueDate, u"Vervaldatum: %1"},
    {PageText::DeliveryDate, u"Leveringsdatum: %1"},
    {PageText::ServicePeriod, u"Prestatieperiode: %1 t/m %2"},
    {PageText::CreditNoteTitle, u"CREDITNOTA"},
    {PageText::CorrectsInvoice, u"Creditnota voor factuur %1"},
    {PageText::CorrectsInvoiceOfDate, u"Creditnota voor factuur %1 van %2"},
    {PageText::AmountCredited, u"Gecrediteerd bedrag"},
    {PageText::ScanToPay, u"Scan om te betalen"},
    {PageText::PageOfPages, u"Pagina %1 van %2"},
    {PageText::SellerVatId, u"Btw-nr.: %1"},
    {PageText::SellerTaxNumber, u"Fiscaal nummer: %1"},
    {PageText::BuyerVatId, u"Btw-nr.: %1"},
    {PageText::AmountInCurrency, u"%2 %1"},
};

// Takes the table as a reference to an array, so that N is deduced from the initializer and the
// loop knows where the table ends; a plain pointer would lose the length. A row added to a table
// needs no count kept in step.
template <size_t N>
QString lookUp(const Entry (&table)[N], PageText key)
{
    // A linear scan is enough for 26 rows, and it asks for no sorting. The text is copied into a
    // QString only for the row that matches.
    for (const Entry &entry : table)
        if (entry.key == key)
            return QString::fromUtf16(entry.text);
    // A key without a row, such as PageText::Count, gives a null string. There is no second look
    // in the English table, so a new key needs a row in each of the four tables, or its text is
    // blank in the language left out.
    return {};
}

} // namespace

// Maps the company's setting to a language and accepts whatever was typed: no code is an error, it
// only falls back to English.
PageLanguage pageLanguage(const QString &code)
{
    // Blanks and letter case go first, so the comparisons below need one spelling each: " DE "
    // becomes "de" and gives German. Only the whole code counts; "de-AT" matches nothing and gives
    // English.
    const QString given = code.trimmed().toLower();
    if (given == u"de")
        return PageLanguage::German;
    if (given == u"fr")
        return PageLanguage::French;
    if (given == u"nl")
        return PageLanguage::Dutch;
    // Blank, "en" and unknown codes end here together. A new language needs a comparison above, an
    // enumerator, a table and a case in pageText.
    return PageLanguage::English;
}

// Chooses the table for the language and hands back the pattern as it stands, with its
// placeholders unfilled. PageWording::text calls this with the language of the company.
QString pageText(PageText key, PageLanguage language)
{
    // Without a default label, a compiler that checks switches over enums can point out a language
    // added to PageLanguage but not handled here.
    switch (language) {
    case PageLanguage::German:
        return lookUp(German, key);
    case PageLanguage::French:
        return lookUp(French, key);
    case PageLanguage::Dutch:
        return lookUp(Dutch, key);
    // English leaves the switch instead of returning, so that the function has one last return for
    // each path that is not German, French or Dutch.
    case PageLanguage::English:
        break;
    }
    // Also reached by a value outside the enumerators, which therefore prints in English.
    return lookUp(English, key);
}

} // namespace documents
