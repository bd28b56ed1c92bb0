// A header address as the invoice page prints it: the post code, state and
// city on the lines and in the order the party's country writes them, and the
// country's name where the letter crosses a border.
#pragma once

#include "InvoiceParties.h"

#include <QStringList>

namespace documents {

// How a country writes the city line of an address.
enum class CityLineForm {
    PostCodeFirst, // "20457 Hamburg", "1012 AB Amsterdam", "00144 Roma RM"
    UnitedStates,  // "Portland, ME 04101" (the United States and Canada)
    UnitedKingdom, // the post town, the county and the post code each on a line of its own
};

// The form of a two-letter country code, in either case; an empty code is the
// United States form, which the page printed before it knew countries.
CityLineForm cityLineForm(const QString &countryCode);

// The countries an address is printed for: the party's own code (the
// invoice's buyer or ship-to country code) and the seller's. Either may be empty.
struct AddressCountries {
    QString party;
    QString seller;
};

// The printed lines, from the top: always the name, the attention, address 1
// and address 2 (each as typed, empty when not given), then the city line or
// lines, then the country's name when the party's code is given and is not
// the seller's. The city line follows the party's country, else the seller's,
// else the United States form. A city box typed as the whole line, with the
// state and zip boxes empty, is printed as typed.
QStringList addressLines(const InvoiceParty &party, const AddressCountries &countries);

} // namespace documents
