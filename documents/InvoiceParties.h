// The people an invoice names: the seller, the buyer and where the goods go,
// each with its contact and its address, as the user typed them. The window
// and the stored invoice fill these from their boxes and fields; everything
// else reads them by name, never by a box's place on a page.
#pragma once

#include <QString>

#include <array>

namespace documents {

// A postal address, each part as typed.
struct InvoiceAddress {
    QString line1, line2; // the Address 1 and Address 2 boxes
    // A header address keeps its city, state and zip in boxes of their own;
    // the company's are one line, Seller::cityStateZip, and these stay empty.
    QString city, state, zip;
    QString country; // the country's name as typed ("USA"), not its code

    bool operator==(const InvoiceAddress &) const = default;
};

// Whom to ask about the invoice at a party.
struct InvoiceContact {
    QString attention; // the person or department the invoice is for
    QString phone;

    bool operator==(const InvoiceContact &) const = default;
};

// The buyer, the ship-to, or the seller's own name and address.
struct InvoiceParty {
    QString name;
    InvoiceContact contact;
    InvoiceAddress address;

    bool operator==(const InvoiceParty &) const = default;
};

// The company the invoice is from, as its company page shows it.
struct Seller : InvoiceParty {
    QString companyNumber;
    QString cityStateZip;                // the "City,St,Zip" line as typed: "Springfield, IL 62704"
    std::array<QString, 3> closingLines; // the messages under the last line

    bool operator==(const Seller &) const = default;
};

} // namespace documents
