// The invoices the tests and the benchmarks lay out and write, built in one
// place: a US company's invoice with every box filled, the same with the
// seller's tax data, and a German company's invoice to a German business.
#pragma once

#include "InvoiceLayout.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace support {

using documents::InvoiceData;
using documents::InvoiceLineRow;

inline const std::array<QString, documents::InvoiceTitleCount> DefaultTitles = {
    "Invoice No", "Date",        "Cust No",  "INVOICE", "PO Number",  "Request By", "Sales Person", "Payment Terms",
    "Item Key",   "Description", "Quantity", "Unit",    "Unit Price", "Extension",  "Total Due"};

inline QImage sampleLogo(int width = 120, int height = 80)
{
    QImage logo(width, height, QImage::Format_RGB32);
    logo.fill(QColor(20, 70, 140));
    QPainter painter(&logo);
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, Qt::white);
    return logo;
}

// An address group of the header: name, attention, address 1 and 2, city,
// with the state, zip, phone and country boxes empty.
inline documents::InvoiceParty party(const QString &name, const QString &attention, const QString &line1,
                                     const QString &line2, const QString &city)
{
    return {name, {attention, {}}, {line1, line2, city, {}, {}, {}}};
}

// A box typed to its full width: `word` repeated, a blank between, cut at `width` characters.
inline QString filledBox(const QString &word, int width)
{
    QString text;
    while (text.size() < width)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    return text.left(width);
}

// An address group of the header with every box typed to its full width in
// InvHdr.dat: name, attention and the two address lines 40, city 30, state
// and zip 15, phone 15, country 30.
inline documents::InvoiceParty fullWidthParty()
{
    return {filledBox("Name", 40),
            {filledBox("Attention", 40), filledBox("555", 15)},
            {filledBox("Street", 40), filledBox("Suite", 40), filledBox("City", 30), filledBox("State", 15),
             filledBox("Zip", 15), filledBox("Country", 30)}};
}

// An invoice with every box filled and the given lines, followed by the
// grid's empty entry row.
inline InvoiceData sampleInvoice(const QList<InvoiceLineRow> &lines = {})
{
    InvoiceData d;
    d.txtInvoiceNumber = "10452";
    d.txtInvDate = "03-14-2024";
    d.txtPO = "PO-88213";
    d.txtReqBy = "Maria Lopez";
    d.txtSalesPerson = "Tom Becker";
    d.txtTerms = "Net 30";
    d.shipTo = party("Harbor Supply Co.", "Receiving Dock", "1200 Wharf Road", "Building 4", "Portland, OR 97209");
    d.buyer = party("Harbor Supply Co.", "Accounts Payable", "PO Box 4410", "Suite 200", "Portland, OR 97208");
    documents::Seller &seller = d.seller;
    seller.companyNumber = "7";
    seller.name = "Varnello Tools Ltd.";
    seller.contact = {"Sales Department", "555-0100"};
    seller.address = {"45 Industrial Way", "Unit 7", {}, {}, {}, "USA"};
    seller.cityStateZip = "Springfield, IL 62704";
    seller.closingLines = {"Thank you for your business!", "Payment due within 30 days.", "Questions? Call 555-0100."};
    d.txtTitles = DefaultTitles;
    d.grdLines = lines;
    d.grdLines.append(InvoiceLineRow{});
    return d;
}

// n distinct lines: key "K<i>", description "Item <i>", quantity i, price 1.25.
inline QList<InvoiceLineRow> numberedLines(int n)
{
    QList<InvoiceLineRow> lines;
    for (int i = 1; i <= n; ++i)
        lines.append(
            {QStringLiteral("K%1").arg(i), QStringLiteral("Item %1").arg(i), "ea", QString::number(i), "1.25"});
    return lines;
}

// A line of a taxed invoice: its VAT cell as typed in the grid, "ea" of unit code C62 unless told.
inline InvoiceLineRow line(const QString &key, const QString &description, const QString &quantity,
                           const QString &price, const QString &vat = {}, const QString &unitCode = "C62")
{
    return InvoiceLineRow{key, description, "ea", quantity, price, vat, unitCode};
}

// Lines whose prices need their four places: 1234.5 kWh at 0.3249 (401.09)
// and 2000 washers at 0.0125 (25.00), 426.09 net and 507.05 with 19 % VAT.
// Prices cut to cents would make them 415.04 and 493.90.
inline QList<InvoiceLineRow> fourPlaceLines()
{
    return {{"KWH", "Electricity", "kWh", "1234.5", "0.3249", {}, "KWH"},
            {"WASHER", "Washer M8", "pcs", "2000", "0.0125", {}, "C62"}};
}

// A German seller's tax and payment data: VAT at 19 % by default, paid in
// euros to one account.
inline documents::SellerTaxData germanSellerTax(const QString &scheme, const QString &invoiceEmail,
                                                const QString &exemptionReason)
{
    return {scheme,        "DE",         "EUR",          "19", "DE123456789", "12/345/67890", "DE89370400440532013000",
            "COBADEFFXXX", invoiceEmail, exemptionReason};
}

// The sample invoice of a seller charging VAT at 19 % by default (scheme
// "S", or "E" exempt), paid in euros.
inline InvoiceData taxedInvoice(const QList<InvoiceLineRow> &lines, const QString &scheme = "S")
{
    InvoiceData data = sampleInvoice(lines);
    data.p1 = sampleLogo();
    data.sellerTax = germanSellerTax(scheme, "billing@varnello.example", "Exempt as a small business (section 19)");
    data.invoiceTax.dueDate = "04-13-2024";
    data.invoiceTax.buyerVatId = "ATU12345678";
    return data;
}

// The taxed sample invoice of a company whose further settings name the
// invoice language ("de", "fr", "nl", "en").
inline InvoiceData invoiceInLanguage(const QString &language, const QList<InvoiceLineRow> &lines,
                                     const QString &scheme = "S")
{
    InvoiceData data = taxedInvoice(lines, scheme);
    data.sellerSettings.invoiceLanguage = language;
    return data;
}

// A German company charging VAT, selling to a German business, each box
// filled that an e-invoice reads.
inline InvoiceData germanInvoice(const QList<InvoiceLineRow> &lines)
{
    InvoiceData d = sampleInvoice(lines);
    d.p1 = sampleLogo();
    documents::Seller &seller = d.seller;
    seller.companyNumber = "7";
    seller.name = "Varnello Werkzeuge GmbH";
    seller.contact = {"Anna Schmidt", "+49 40 123456"};
    seller.address = {"Hafenstraße 12", "", {}, {}, {}, "Deutschland"};
    seller.cityStateZip = "20457 Hamburg";
    seller.closingLines = {"Vielen Dank für Ihren Auftrag.", "", ""};
    d.shipTo = {"Baumarkt Süd KG", {"Wareneingang", ""}, {"Lagerweg 3", "", "München", "", "80331", "Deutschland"}};
    d.buyer = {
        "Baumarkt Süd KG", {"Buchhaltung", "+49 89 555"}, {"Postfach 1234", "", "München", "", "80333", "Deutschland"}};
    d.txtTerms = "30 Tage netto";
    d.sellerTax = germanSellerTax("S", "rechnung@varnello.example", "");
    d.invoiceTax.dueDate = "04-13-2024";
    d.invoiceTax.buyerReference = "04011000-12345-34";
    d.invoiceTax.buyerVatId = "DE987654321";
    d.invoiceTax.buyerEmail = "einkauf@baumarkt-sued.example";
    d.invoiceTax.buyerCountryCode = "DE";
    d.invoiceTax.shipCountryCode = "DE";
    return d;
}

} // namespace support
