// The postal addresses of an invoice split into the parts an e-invoice names:
// street lines, post code, city, state and country code, as far as the texts
// the user typed allow.
#pragma once

#include "InvoiceLayout.h"

#include <QString>

namespace einvoice {

struct PostalAddress {
    QString line1, line2; // street, and the line under it
    QString postCode, city, subdivision;
    QString countryCode; // ISO 3166 alpha-2, or empty when not given
};

// A "City,St,Zip" text split into its parts: "Springfield, IL 62704",
// "10115 Berlin", "1012 AB Amsterdam", "London SW1A 1AA", "75008 Paris".
// What matches no known form is the city alone.
struct CityLine {
    QString postCode, city, subdivision;
};
CityLine splitCityLine(const QString &text);

// The seller's address: the company's Address1, Address2, City,St,Zip and the
// country code of its tax page.
PostalAddress sellerAddress(const documents::InvoiceData &data);
// The customer's (buyer's) and the ship-to address of the header: the city
// box, with the state and zip boxes where filled (else what the city box
// holds of them), and the country codes of the header's tax page.
PostalAddress buyerAddress(const documents::InvoiceData &data);
PostalAddress shipToAddress(const documents::InvoiceData &data);

} // namespace einvoice
