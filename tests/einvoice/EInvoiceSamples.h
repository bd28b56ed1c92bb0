// Invoices of a seller with tax data, for the e-invoice tests: a German
// company charging VAT, selling to a German business, each box filled.
#pragma once

#include "DocumentTestSupport.h"
#include "Validator.h"

namespace samples {

using documents::InvoiceData;
using documents::InvoiceLineRow;

// An empty `vat` leaves the row to the seller's default rate, 19 in germanInvoice. A value such as
// "7", "AE" or "0 K" sets the rate or tax category for that row alone.
inline InvoiceLineRow line(const QString &key, const QString &description, const QString &quantity,
                           const QString &price, const QString &vat = {}, const QString &unitCode = "C62")
{
    return InvoiceLineRow{key, description, "ea", quantity, price, vat, unitCode};
}

inline InvoiceData germanInvoice(const QList<InvoiceLineRow> &lines)
{
    // The shared sample supplies what isn't set below, such as the invoice number and date. The
    // blocks after it are filled by position, so a member added or moved in one of those structs
    // shifts the values behind it.
    InvoiceData d = support::sampleInvoice(lines);
    d.p1 = support::sampleLogo();
    d.txtComp = {"7", "Varnello Werkzeuge GmbH", "Anna Schmidt", "Hafenstraße 12", "",
                 "20457 Hamburg", "+49 40 123456", "Deutschland", "Vielen Dank für Ihren Auftrag.", "", ""};
    d.txtShip = {"Baumarkt Süd KG", "Wareneingang", "Lagerweg 3", "", "München"};
    d.shipDetails = {"", "80331", "", "Deutschland"};
    d.TxtCust = {"Baumarkt Süd KG", "Buchhaltung", "Postfach 1234", "", "München"};
    d.custDetails = {"", "80333", "+49 89 555", "Deutschland"};
    d.txtTerms = "30 Tage netto";
    d.sellerTax = {"S", "DE", "EUR", "19", "DE123456789", "12/345/67890", "DE89370400440532013000",
                   "COBADEFFXXX", "rechnung@varnello.example", ""};
    // Dates are typed as MM-DD-YYYY, so this is 13 April. The buyer reference and e-mail below are
    // there for XRechnung, which reports them when they are empty.
    d.invoiceTax.dueDate = "04-13-2024";
    d.invoiceTax.buyerReference = "04011000-12345-34";
    d.invoiceTax.buyerVatId = "DE987654321";
    d.invoiceTax.buyerEmail = "einkauf@baumarkt-sued.example";
    d.invoiceTax.buyerCountryCode = "DE";
    d.invoiceTax.shipCountryCode = "DE";
    return d;
}

} // namespace samples
