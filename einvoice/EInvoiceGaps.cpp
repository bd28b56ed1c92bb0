/*
 * Decides whether an invoice can become an e-invoice and lists what stands in the way.
 * missingForEInvoice passes each rule to a Gaps collector instead of stopping at the first
 * failure, so the user sees the whole list at once, and missingFieldsMessage turns that list into
 * one text. The checks go through the same address, date and line functions as the XML writer, so
 * they judge the values that would be written.
 */
#include "EInvoiceGaps.h"

#include "EInvoiceLines.h"
#include "InvoiceTaxes.h"
#include "PostalAddress.h"

namespace einvoice {

namespace {

// Where the user finds each field.
const QString CompanyDetails = QStringLiteral("Your Company Settings, Your Company Details");
const QString CompanyTax = QStringLiteral("Your Company Settings, Tax and Payment");
const QString Header = QStringLiteral("Client Information, Invoice Header");
const QString HeaderTax = QStringLiteral("Client Information, Tax and Payment");
const QString Lines = QStringLiteral("Client Information, Invoice Line Items");

// Collects entries in the order the checks run, which is the order the user reads them in.
class Gaps {
public:
    // Records the field when `given` is false. The same field and page are listed once, however
    // many checks fail on them.
    void need(bool given, const QString &field, const QString &page)
    {
        const QString entry = QStringLiteral("%1 (%2)").arg(field, page);
        if (!given && !m_entries.contains(entry))
            m_entries.append(entry);
    }
    // For contradictions that are not a missing field; adds the text as it is, without looking for
    // duplicates.
    void say(const QString &entry) { m_entries.append(entry); }
    QStringList entries() const { return m_entries; }

private:
    QStringList m_entries;
};

// Spaces alone count as missing, as they do for ramIf in the XML writer.
bool has(const QString &text) { return !text.trimmed().isEmpty(); }

// The date of supply and the period's end, each optional, but a period has a
// start and ends on or after it: the record files may hold what no window checked.
void supplyDateGaps(const documents::InvoiceTaxData &invoice, Gaps &gaps)
{
    const std::optional<QDate> start = shownDate(invoice.deliveryDate);
    const std::optional<QDate> end = shownDate(invoice.periodEnd);
    // An empty date passes because it is optional; a text that is no readable date is reported,
    // since the XML would silently leave it out.
    gaps.need(!has(invoice.deliveryDate) || start, QStringLiteral("Delivery Date (a date as MM-DD-YYYY)"), HeaderTax);
    gaps.need(!has(invoice.periodEnd) || end, QStringLiteral("Period End (a date as MM-DD-YYYY)"), HeaderTax);
    if (!end)
        return;
    gaps.need(has(invoice.deliveryDate), QStringLiteral("Delivery Date (the first day of the period)"), HeaderTax);
    // An unreadable start was reported above, so it is not blamed on the end as well. A period of
    // one day passes; 03-10-2024 to 03-01-2024 does not.
    gaps.need(!start || *start <= *end, QStringLiteral("Period End (on or after the Delivery Date)"), HeaderTax);
}

} // namespace

bool makesEInvoice(const documents::InvoiceData &data)
{
    return documents::vatScheme(data.sellerTax) != tax::VatScheme::None;
}

QStringList missingForEInvoice(const documents::InvoiceData &data, Guideline guideline)
{
    Gaps gaps;
    const bool xrechnung = guideline == Guideline::XRechnung;
    const documents::SellerTaxData &seller = data.sellerTax;
    const documents::InvoiceTaxData &invoice = data.invoiceTax;
    // A company without a VAT scheme gets this entry first, and the remaining checks still run.
    gaps.need(makesEInvoice(data), QStringLiteral("VAT scheme"), CompanyTax);

    // The seller.
    const PostalAddress sellerPlace = sellerAddress(data);
    // Either name will do, as the XML writer takes the legal name and falls back on the other.
    gaps.need(has(data.seller.name) || has(data.sellerSettings.legalName), QStringLiteral("Name"), CompanyDetails);
    // XRechnung asks for more than EN 16931: a contact person, a phone, and a city with its post
    // code. The same split returns for the payment details and for the buyer.
    if (xrechnung) {
        gaps.need(has(data.seller.contact.attention), QStringLiteral("Attention (the contact person)"), CompanyDetails);
        gaps.need(has(sellerPlace.city) && has(sellerPlace.postCode),
                  QStringLiteral("City,St,Zip (a city and a post code)"), CompanyDetails);
        gaps.need(has(data.seller.contact.phone), QStringLiteral("Phone"), CompanyDetails);
    }
    gaps.need(has(seller.countryCode), QStringLiteral("Country code"), CompanyTax);
    gaps.need(has(seller.currencyCode), QStringLiteral("Currency code"), CompanyTax);
    // The buyer's books find the seller by the VAT ID: the company keeps no other identifier.
    gaps.need(has(seller.vatId), QStringLiteral("VAT ID"), CompanyTax);
    if (xrechnung) {
        gaps.need(has(seller.iban), QStringLiteral("IBAN"), CompanyTax);
        gaps.need(has(seller.sellerEmail), QStringLiteral("E-mail for invoices"), CompanyTax);
    }

    // The invoice.
    gaps.need(has(data.txtInvoiceNumber), QStringLiteral("Invoice Number"), Header);
    gaps.need(shownDate(data.txtInvDate).has_value(), QStringLiteral("Invoice Date (a date as MM-DD-YYYY)"), Header);
    // Terms matter only when money is owed; a credit note or an invoice over nothing passes
    // without them.
    if (documents::amountDue(data) > 0)
        gaps.need(has(data.txtTerms) || has(invoice.dueDate), QStringLiteral("Terms or Due Date"), Header);
    supplyDateGaps(invoice, gaps);

    // The buyer.
    const PostalAddress buyerPlace = buyerAddress(data);
    gaps.need(has(data.buyer.name), QStringLiteral("Cust Name"), Header);
    if (xrechnung)
        gaps.need(has(buyerPlace.city) && has(buyerPlace.postCode),
                  QStringLiteral("Customer City,St,Zip (a city and a zip)"), Header);
    gaps.need(has(invoice.buyerCountryCode), QStringLiteral("Buyer Country Code"), HeaderTax);
    if (xrechnung) {
        gaps.need(has(invoice.buyerReference), QStringLiteral("Buyer Reference"), HeaderTax);
        gaps.need(has(invoice.buyerEmail), QStringLiteral("Buyer E-mail"), HeaderTax);
    }

    // The lines and their VAT.
    const QList<EInvoiceLine> lines = eInvoiceLines(data);
    gaps.need(!lines.isEmpty(), QStringLiteral("at least one line"), Lines);
    // Each category in use, once, so that the checks after the loop run once per category and not
    // once per line.
    QStringList categories;
    for (const EInvoiceLine &line : lines) {
        gaps.need(has(line.name), QStringLiteral("Description of line %1").arg(line.row), Lines);
        // Standard rate at 0 % contradicts itself. The entry names the row, so two such lines give
        // two entries.
        if (line.tax.category == u"S" && line.tax.rate <= 0)
            gaps.need(false, QStringLiteral("Default VAT rate % (line %1 is standard rated at 0 %)").arg(line.row),
                      CompanyTax);
        if (!categories.contains(line.tax.category))
            categories.append(line.tax.category);
    }
    // The remaining needs depend on the categories found: E needs its reason in words, AE and K
    // the buyer's VAT ID, and K also the country the goods go to. An invoice with S lines alone
    // needs none of these.
    if (categories.contains(QStringLiteral("E")))
        gaps.need(has(seller.exemptionReason), QStringLiteral("Exemption reason"), CompanyTax);
    if (categories.contains(QStringLiteral("AE")) || categories.contains(QStringLiteral("K")))
        gaps.need(has(invoice.buyerVatId), QStringLiteral("Buyer VAT ID"), HeaderTax);
    if (categories.contains(QStringLiteral("K")))
        gaps.need(has(invoice.shipCountryCode), QStringLiteral("Ship To Country Code"), HeaderTax);
    // An e-invoice names the seller by its VAT ID, which one not subject to VAT must not carry.
    if (categories.contains(QStringLiteral("O")) && makesEInvoice(data))
        gaps.say(QStringLiteral("a VAT category other than O (not subject to VAT) for every line (%1)").arg(Lines));
    return gaps.entries();
}

QStringList missingForInvoicePdf(const documents::InvoiceData &data)
{
    // Checks against the default guideline, EN 16931, which is also the one writeInvoicePdf
    // embeds.
    return makesEInvoice(data) ? missingForEInvoice(data) : QStringList();
}

QString missingFieldsMessage(const documents::InvoiceData &data, const QStringList &missing)
{
    QString text = QStringLiteral("Invoice %1 cannot be written as an e-invoice.  It needs:\n")
                       .arg(data.txtInvoiceNumber.trimmed());
    // The heading ends with one line break and each entry begins with another, so a blank line
    // follows the heading but none separates the entries.
    for (const QString &entry : missing)
        text += QStringLiteral("\n- ") + entry;
    return text + QStringLiteral("\n\nNothing was written.");
}

} // namespace einvoice
