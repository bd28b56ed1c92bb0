/*
 * Streams one invoice value as Cross Industry Invoice XML into a byte array. Each ciiXml call
 * makes its own Cii, whose write first stores the lines, the VAT totals and the currency in
 * members, then walks the document from its context down to the settlement. The element writers
 * read those members and send tags straight to the output, so the order of calls is the order of
 * elements in the XML and nothing can be moved afterwards. Optional values are left out when
 * blank, while required ones are written even when empty, which is why the caller must have
 * checked the invoice for gaps first.
 */
#include "CiiWriter.h"

#include "EInvoiceLines.h"
#include "InvoiceTaxes.h"
#include "PostalAddress.h"
#include "TaxCodes.h"
#include "VatBreakdown.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace einvoice {

namespace {

// Readers match namespace names character by character, so these strings must stay exactly as they
// are; the short prefixes are bound to them in Cii::write.
const QString Rsm = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString Ram = QStringLiteral(
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString Udt = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");
// Needed for one date, that of the preceding invoice in settlement; the other dates use Udt.
const QString Qdt = QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100");

const QString En16931Id = QStringLiteral("urn:cen.eu:en16931:2017");
// Extends the EN 16931 identifier with XRechnung's own part, so it declares both.
const QString XRechnungId = QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");

// The reason codes of the categories that need one, from the VATEX list.
QString exemptionCode(const QString &category)
{
    if (category == u"AE")
        return QStringLiteral("VATEX-EU-AE");
    if (category == u"K")
        return QStringLiteral("VATEX-EU-IC");
    if (category == u"G")
        return QStringLiteral("VATEX-EU-G");
    // Other categories give an empty string, which ramIf in settlement turns into no
    // ExemptionReasonCode element at all.
    return {};
}

// An amount already rounded to the cent, as "1234.50" or "-0.05".
QString amountText(double amount)
{
    // Rounds instead of truncating, because a product such as 0.29 * 100 can land just under 29 in
    // binary and would lose a cent.
    const qint64 cents = std::llround(amount * 100);
    // The sign is kept apart from the digits: for -0.05 the cents are -5, and -5 / 100 is 0, which
    // has no minus sign to print. With 5 as the absolute value the parts are "-", 0 and 5.
    const qint64 whole = std::llabs(cents);
    // The cents are padded to two digits with zeros, so 5 prints as "05" and the result is
    // "-0.05", not "-0.5".
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? "-" : "").arg(whole / 100).arg(whole % 100, 2, 10, QChar('0'));
}

// The text without the characters XML cannot carry (control characters an
// older program may have left in a field, unpaired surrogates): they print as
// nothing on the page, and the receiver's software would refuse the file.
QString xmlText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character beyond the 16-bit range is stored as two units, high then low. Both are
        // copied together and the index skips the second, so the pair is never split; a half
        // without its partner falls through to the next test and is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            clean += c;
            clean += text[++i];
        } else if (!c.isSurrogate() && (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
                   && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) {
            clean += c;
        }
    }
    return clean;
}

// A quantity or price as the decimal a person reads in its cell: up to six
// places, no trailing zeros, never an exponent.
QString decimalText(double value) { return tax::plainDecimal(value, 6); }

// When the supply was made: one day, or a period from `delivery` to
// `periodEnd` when both its days are given (the gaps refuse a period that
// ends before it starts, or has no start).
struct SupplyDates {
    // periodEnd is set only together with delivery, a rule supplyDates keeps and settlement relies
    // on when it dereferences both.
    std::optional<QDate> delivery, periodEnd;
};

SupplyDates supplyDates(const documents::InvoiceTaxData &invoice)
{
    // Blank or unreadable dates come back empty. A period end without a start is discarded here,
    // so the three possible results are no date, one day, or a full period.
    const std::optional<QDate> delivery = shownDate(invoice.deliveryDate);
    return {delivery, delivery ? shownDate(invoice.periodEnd) : std::nullopt};
}

// Writer for a single document. write must run first, since delivery and settlement read the
// members it fills; the other methods each write one complete element group and leave the nesting
// depth as they found it.
class Cii {
public:
    // The stream writer keeps the pointer and appends to the array as it goes, so `out` must
    // outlive this object.
    explicit Cii(QByteArray &out) : w(&out) {}

    void write(const documents::InvoiceData &data, Guideline guideline);

private:
    // Each open needs its own close. The writer closes whichever element is innermost, so a
    // forgotten close does not fail at once but puts the following elements inside the wrong
    // parent.
    void open(const QString &ns, const QString &name) { w.writeStartElement(ns, name); }
    void close() { w.writeEndElement(); }
    // For required elements: an empty text still produces the element.
    void ram(const QString &name, const QString &text) { w.writeTextElement(Ram, name, xmlText(text)); }
    // For optional elements: a text of spaces counts as blank and leaves no empty tag behind.
    void ramIf(const QString &name, const QString &text)
    {
        if (!text.trimmed().isEmpty())
            ram(name, text.trimmed());
    }
    void withAttribute(const QString &name, const QString &attribute, const QString &value, const QString &text)
    {
        open(Ram, name);
        // Attributes have to follow the start tag directly; once characters are written the tag is
        // closed and takes no more.
        w.writeAttribute(attribute, xmlText(value));
        w.writeCharacters(xmlText(text));
        close();
    }
    // A day as CII writes it: `name` holding a DateTimeString of the format
    // 102 (yyyyMMdd), of the unqualified type unless `ns` says otherwise.
    void date(const QString &name, const QDate &date, const QString &ns = Udt)
    {
        // The outer element stays in the ram namespace; `ns` changes just the inner one. March 5,
        // 2024 is written as 20240305.
        open(Ram, name);
        open(ns, QStringLiteral("DateTimeString"));
        w.writeAttribute(QStringLiteral("format"), QStringLiteral("102"));
        // A null date turns into an empty string here, leaving a DateTimeString without content.
        w.writeCharacters(date.toString(QStringLiteral("yyyyMMdd")));
        close();
        close();
    }

    void document(const documents::InvoiceData &data, Guideline guideline);
    void line(const EInvoiceLine &line);
    void agreement(const documents::InvoiceData &data);
    void seller(const documents::InvoiceData &data);
    void buyer(const documents::InvoiceData &data);
    void delivery(const documents::InvoiceData &data, Guideline guideline);
    void settlement(const documents::InvoiceData &data);
    void address(const PostalAddress &address);
    void contact(const QString &person, const QString &phone, const QString &email);
    void electronicAddress(const QString &email);
    void taxRegistration(const QString &scheme, const QString &id);

    QXmlStreamWriter w;
    // The three values below are worked out once in write, so that all parts of the document are
    // drawn from the same figures.
    QList<EInvoiceLine> m_lines;
    tax::VatTotals m_totals;
    QString m_currency;
};

void Cii::write(const documents::InvoiceData &data, Guideline guideline)
{
    // Computed before any tag is written, because delivery searches the VAT groups well before
    // settlement prints them.
    m_lines = eInvoiceLines(data);
    m_totals = documents::invoiceTaxes(data);
    m_currency = data.sellerTax.currencyCode.trimmed();

    // Indentation is put between elements; an element that holds text stays on one line, so no
    // value gains spaces.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    // Declared before the root element is started, so that all four land on the root. Otherwise
    // the writer would make up prefixes of its own where a namespace first appears.
    w.writeNamespace(Rsm, QStringLiteral("rsm"));
    w.writeNamespace(Ram, QStringLiteral("ram"));
    w.writeNamespace(Udt, QStringLiteral("udt"));
    w.writeNamespace(Qdt, QStringLiteral("qdt"));
    open(Rsm, QStringLiteral("CrossIndustryInvoice"));
    document(data, guideline);
    open(Rsm, QStringLiteral("SupplyChainTradeTransaction"));
    // The schema fixes this sequence: all lines, then agreement, delivery and settlement.
    // Reordering the calls makes the file invalid even though each part is correct.
    for (const EInvoiceLine &l : std::as_const(m_lines))
        line(l);
    agreement(data);
    delivery(data, guideline);
    settlement(data);
    close();
    close();
    w.writeEndDocument();
}

void Cii::document(const documents::InvoiceData &data, Guideline guideline)
{
    open(Rsm, QStringLiteral("ExchangedDocumentContext"));
    open(Ram, QStringLiteral("GuidelineSpecifiedDocumentContextParameter"));
    // This identifier tells the receiver which rule set to check the file against, so it must
    // match the guideline the gaps were checked with.
    ram(QStringLiteral("ID"), guideline == Guideline::XRechnung ? XRechnungId : En16931Id);
    close();
    close();

    open(Rsm, QStringLiteral("ExchangedDocument"));
    ram(QStringLiteral("ID"), data.txtInvoiceNumber.trimmed());
    // Exactly "381" makes a credit note; any other text, an empty one included, is written as 380,
    // an invoice.
    const bool credit = data.invoiceTax.documentType == u"381";
    ram(QStringLiteral("TypeCode"), credit ? QStringLiteral("381") : QStringLiteral("380"));
    // An unreadable invoice date would leave the element empty; missingForEInvoice reports such a
    // date beforehand.
    date(QStringLiteral("IssueDateTime"), shownDate(data.txtInvDate).value_or(QDate()));
    // The closing message lines the page prints under the lines.
    for (const QString &message : data.seller.closingLines) {
        // Blank closing lines are skipped, and each remaining one gets a note of its own, in the
        // order of the list.
        if (message.trimmed().isEmpty())
            continue;
        open(Ram, QStringLiteral("IncludedNote"));
        ram(QStringLiteral("Content"), message.trimmed());
        close();
    }
    close();
}

void Cii::line(const EInvoiceLine &l)
{
    // A price is never negative in an e-invoice: a line that takes money off
    // is a negative quantity at a positive price, with the same amount.
    const bool negativePrice = l.price < 0;
    const double price = negativePrice ? -l.price : l.price;
    // Both signs flip together, so the product stays the same: 2 at -5.00 becomes -2 at 5.00, and
    // both make -10.00. The line's amount is therefore written unchanged further down.
    const double quantity = negativePrice ? -l.quantity : l.quantity;

    open(Ram, QStringLiteral("IncludedSupplyChainTradeLineItem"));
    open(Ram, QStringLiteral("AssociatedDocumentLineDocument"));
    // The same row number that missingForEInvoice puts in its messages about a line.
    ram(QStringLiteral("LineID"), QString::number(l.row));
    close();
    open(Ram, QStringLiteral("SpecifiedTradeProduct"));
    ramIf(QStringLiteral("SellerAssignedID"), l.key);
    ram(QStringLiteral("Name"), l.name);
    close();
    open(Ram, QStringLiteral("SpecifiedLineTradeAgreement"));
    open(Ram, QStringLiteral("NetPriceProductTradePrice"));
    // Prices keep up to six places, so 0.125 stays 0.125; amountText would cut it to cents and the
    // price times the quantity would no longer give the line's amount.
    ram(QStringLiteral("ChargeAmount"), decimalText(price));
    close();
    close();
    open(Ram, QStringLiteral("SpecifiedLineTradeDelivery"));
    withAttribute(QStringLiteral("BilledQuantity"), QStringLiteral("unitCode"), l.unitCode, decimalText(quantity));
    close();
    open(Ram, QStringLiteral("SpecifiedLineTradeSettlement"));
    open(Ram, QStringLiteral("ApplicableTradeTax"));
    ram(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
    ram(QStringLiteral("CategoryCode"), l.tax.category);
    ram(QStringLiteral("RateApplicablePercent"), tax::rateText(l.tax.rate));
    close();
    open(Ram, QStringLiteral("SpecifiedTradeSettlementLineMonetarySummation"));
    // Taken as eInvoiceLines delivered it, not recomputed from the price and quantity texts above,
    // so the lines keep the rounding they already have.
    ram(QStringLiteral("LineTotalAmount"), amountText(l.net));
    close();
    close();
    close();
}

// The schema's order holds here too: buyer reference, seller, buyer, then the purchase order.
void Cii::agreement(const documents::InvoiceData &data)
{
    open(Ram, QStringLiteral("ApplicableHeaderTradeAgreement"));
    ramIf(QStringLiteral("BuyerReference"), data.invoiceTax.buyerReference);
    seller(data);
    buyer(data);
    if (!data.txtPO.trimmed().isEmpty()) {
        open(Ram, QStringLiteral("BuyerOrderReferencedDocument"));
        ram(QStringLiteral("IssuerAssignedID"), data.txtPO.trimmed());
        close();
    }
    close();
}

void Cii::seller(const documents::InvoiceData &data)
{
    const documents::SellerTaxData &tax = data.sellerTax;
    open(Ram, QStringLiteral("SellerTradeParty"));
    // The full legal name, where the company keeps one, names the seller.
    const QString legalName = data.sellerSettings.legalName.trimmed();
    // Falls back on the trading name when no legal name is kept. missingForEInvoice accepts either
    // one, so the element has a text for a checked invoice.
    ram(QStringLiteral("Name"), legalName.isEmpty() ? data.seller.name.trimmed() : legalName);
    // Used twice: as the contact's e-mail and as the electronic address that invoicing software
    // replies to. When blank, both places leave it out.
    const QString email = tax.sellerEmail.trimmed();
    contact(data.seller.contact.attention.trimmed(), data.seller.contact.phone.trimmed(), email);
    address(sellerAddress(data));
    electronicAddress(email);
    // The two registrations are independent, and a blank one is skipped: VA carries the VAT ID, FC
    // the tax number.
    taxRegistration(QStringLiteral("VA"), tax.vatId);
    taxRegistration(QStringLiteral("FC"), tax.taxNumber);
    close();
}

void Cii::buyer(const documents::InvoiceData &data)
{
    open(Ram, QStringLiteral("BuyerTradeParty"));
    ram(QStringLiteral("Name"), data.buyer.name.trimmed());
    // No e-mail is passed for the contact; the buyer's e-mail goes into the electronic address
    // alone.
    contact(data.buyer.contact.attention.trimmed(), data.buyer.contact.phone.trimmed(), QString());
    address(buyerAddress(data));
    electronicAddress(data.invoiceTax.buyerEmail.trimmed());
    taxRegistration(QStringLiteral("VA"), data.invoiceTax.buyerVatId);
    close();
}

void Cii::delivery(const documents::InvoiceData &data, Guideline guideline)
{
    // Required by the schema, so it is written even when there is neither a ship-to party nor a
    // date to put in it.
    open(Ram, QStringLiteral("ApplicableHeaderTradeDelivery"));
    const QString name = data.shipTo.name.trimmed();
    const PostalAddress place = shipToAddress(data);
    // The ship-to address goes with its country code, which every delivery
    // address needs; XRechnung also wants its city and post code.
    const bool fullAddress = !place.countryCode.isEmpty()
        && (guideline != Guideline::XRechnung || (!place.city.isEmpty() && !place.postCode.isEmpty()));
    // A name without a complete address goes out alone, and a complete address without a name
    // borrows the buyer's name. With neither, the whole party is left out.
    if (!name.isEmpty() || fullAddress) {
        open(Ram, QStringLiteral("ShipToTradeParty"));
        ramIf(QStringLiteral("Name"), name.isEmpty() ? data.buyer.name : name);
        if (fullAddress)
            address(place);
        close();
    }
    // The date of supply when one day is given; a period goes with the
    // settlement instead. An intra-community supply must state when it was
    // made: without a date of its own that is the invoice's date.
    const SupplyDates supply = supplyDates(data.invoiceTax);
    // Cleared when a period exists, so the supply is not stated both as a day here and as a period
    // in settlement.
    std::optional<QDate> occurred = supply.periodEnd ? std::nullopt : supply.delivery;
    // One group of category K is enough, even when other lines carry another category.
    const bool intraCommunity = std::any_of(m_totals.groups.cbegin(), m_totals.groups.cend(),
                                            [](const tax::VatGroup &g) { return g.category == u"K"; });
    // With a K group, no supply dates and an invoice date of 03-05-2024, the event is dated
    // 20240305. Without a K group no date is written, since it is optional there.
    if (!occurred && !supply.periodEnd && intraCommunity)
        occurred = shownDate(data.txtInvDate).value_or(QDate());
    if (occurred) {
        open(Ram, QStringLiteral("ActualDeliverySupplyChainEvent"));
        date(QStringLiteral("OccurrenceDateTime"), *occurred);
        close();
    }
    close();
}

// The elements follow the schema's sequence: reference, currency, payment means, VAT groups,
// period, terms, totals, preceding invoice. A new element has to be put at its place in that
// sequence.
void Cii::settlement(const documents::InvoiceData &data)
{
    const documents::SellerTaxData &seller = data.sellerTax;
    open(Ram, QStringLiteral("ApplicableHeaderTradeSettlement"));
    // The buyer's payment names the invoice.
    ramIf(QStringLiteral("PaymentReference"), data.txtInvoiceNumber);
    ram(QStringLiteral("InvoiceCurrencyCode"), m_currency);
    const QString iban = tax::compactIban(seller.iban);
    // Without an IBAN there are no payment means at all, so a BIC on its own is not written.
    if (!iban.isEmpty()) {
        open(Ram, QStringLiteral("SpecifiedTradeSettlementPaymentMeans"));
        ram(QStringLiteral("TypeCode"), QStringLiteral("58")); // SEPA credit transfer
        open(Ram, QStringLiteral("PayeePartyCreditorFinancialAccount"));
        ram(QStringLiteral("IBANID"), iban);
        close();
        if (!seller.bic.trimmed().isEmpty()) {
            open(Ram, QStringLiteral("PayeeSpecifiedCreditorFinancialInstitution"));
            ram(QStringLiteral("BICID"), seller.bic.trimmed());
            close();
        }
        close();
    }
    // One block per VAT group, in the order invoiceTaxes lists them. Within a block the reason's
    // text stands before the basis amount and its code after the category, again as the schema
    // demands.
    for (const tax::VatGroup &group : std::as_const(m_totals.groups)) {
        open(Ram, QStringLiteral("ApplicableTradeTax"));
        ram(QStringLiteral("CalculatedAmount"), amountText(group.vat));
        ram(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
        ramIf(QStringLiteral("ExemptionReason"),
              documents::vatCategoryNote(group.category, seller, data.sellerSettings));
        ram(QStringLiteral("BasisAmount"), amountText(group.net));
        ram(QStringLiteral("CategoryCode"), group.category);
        ramIf(QStringLiteral("ExemptionReasonCode"), exemptionCode(group.category));
        ram(QStringLiteral("RateApplicablePercent"), tax::rateText(group.rate));
        close();
    }
    // A service period: its first and last day, after the VAT as the schema orders it.
    if (const SupplyDates supply = supplyDates(data.invoiceTax); supply.periodEnd) {
        // supplyDates never gives a period end without a start, so both dates can be dereferenced
        // here.
        open(Ram, QStringLiteral("BillingSpecifiedPeriod"));
        date(QStringLiteral("StartDateTime"), *supply.delivery);
        date(QStringLiteral("EndDateTime"), *supply.periodEnd);
        close();
    }
    const QString terms = data.txtTerms.trimmed();
    const std::optional<QDate> due = shownDate(data.invoiceTax.dueDate);
    // Either a text or a readable due date is enough to open the block, and each is written just
    // when present, so the block is never empty.
    if (!terms.isEmpty() || due) {
        open(Ram, QStringLiteral("SpecifiedTradePaymentTerms"));
        ramIf(QStringLiteral("Description"), terms);
        if (due)
            date(QStringLiteral("DueDateDateTime"), *due);
        close();
    }
    open(Ram, QStringLiteral("SpecifiedTradeSettlementHeaderMonetarySummation"));
    // The document carries no allowances or charges at header level, so the sum of the lines and
    // the taxable basis are the same figure.
    ram(QStringLiteral("LineTotalAmount"), amountText(m_totals.net));
    ram(QStringLiteral("TaxBasisTotalAmount"), amountText(m_totals.net));
    // The currency attribute must agree with InvoiceCurrencyCode above; both come from m_currency.
    withAttribute(QStringLiteral("TaxTotalAmount"), QStringLiteral("currencyID"), m_currency, amountText(m_totals.vat));
    ram(QStringLiteral("GrandTotalAmount"), amountText(m_totals.due));
    // No prepaid amount is written, so what is payable equals the grand total.
    ram(QStringLiteral("DuePayableAmount"), amountText(m_totals.due));
    close();
    const QString preceding = data.invoiceTax.precedingInvoice.trimmed();
    if (!preceding.isEmpty()) {
        open(Ram, QStringLiteral("InvoiceReferencedDocument"));
        ram(QStringLiteral("IssuerAssignedID"), preceding);
        // The date depends on the number: without a preceding invoice number it is not written,
        // and an unreadable date leaves the number standing alone. This element's type calls for
        // the Qdt namespace.
        if (const auto issued = shownDate(data.invoiceTax.precedingInvoiceDate))
            date(QStringLiteral("FormattedIssueDateTime"), *issued, Qdt);
        close();
    }
    close();
}

// Post code before street lines and city is the schema's order, not the order on the page. The
// country is written unconditionally: delivery calls this only with a country code, and for the
// seller and the buyer the gap check asks for it.
void Cii::address(const PostalAddress &a)
{
    open(Ram, QStringLiteral("PostalTradeAddress"));
    ramIf(QStringLiteral("PostcodeCode"), a.postCode);
    ramIf(QStringLiteral("LineOne"), a.line1);
    ramIf(QStringLiteral("LineTwo"), a.line2);
    ramIf(QStringLiteral("CityName"), a.city);
    ram(QStringLiteral("CountryID"), a.countryCode);
    ramIf(QStringLiteral("CountrySubDivisionName"), a.subdivision);
    close();
}

void Cii::contact(const QString &person, const QString &phone, const QString &email)
{
    // Tests for empty texts, not blank ones, so callers pass trimmed values; a phone of spaces
    // would open an element with nothing useful in it.
    if (person.isEmpty() && phone.isEmpty() && email.isEmpty())
        return;
    open(Ram, QStringLiteral("DefinedTradeContact"));
    ramIf(QStringLiteral("PersonName"), person);
    if (!phone.isEmpty()) {
        open(Ram, QStringLiteral("TelephoneUniversalCommunication"));
        ram(QStringLiteral("CompleteNumber"), phone);
        close();
    }
    if (!email.isEmpty()) {
        open(Ram, QStringLiteral("EmailURIUniversalCommunication"));
        ram(QStringLiteral("URIID"), email);
        close();
    }
    close();
}

void Cii::electronicAddress(const QString &email)
{
    if (email.isEmpty())
        return;
    open(Ram, QStringLiteral("URIUniversalCommunication"));
    // The scheme EM marks the identifier as an e-mail address.
    withAttribute(QStringLiteral("URIID"), QStringLiteral("schemeID"), QStringLiteral("EM"), email);
    close();
}

// `scheme` says what kind of number `id` is, since both kinds share the same element name.
void Cii::taxRegistration(const QString &scheme, const QString &id)
{
    if (id.trimmed().isEmpty())
        return;
    open(Ram, QStringLiteral("SpecifiedTaxRegistration"));
    withAttribute(QStringLiteral("ID"), QStringLiteral("schemeID"), scheme, id.trimmed());
    close();
}

} // namespace

QByteArray ciiXml(const documents::InvoiceData &data, Guideline guideline)
{
    QByteArray out;
    // The temporary writer is gone at the end of this statement, before the finished bytes are
    // returned.
    Cii(out).write(data, guideline);
    return out;
}

} // namespace einvoice
