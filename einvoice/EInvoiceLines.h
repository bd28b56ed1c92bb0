// The invoice's lines and dates as an e-invoice states them, read from the
// same cells and boxes the page prints, so both give the same amounts.
#pragma once

#include "InvoiceLayout.h"
#include "VatCategory.h"

#include <QDate>
#include <QList>

#include <optional>

namespace einvoice {

struct EInvoiceLine {
    int row = 0;         // the grid row, 1-based, as the user counts lines
    QString key;         // the product key
    QString name;        // the description, else the key
    double quantity = 0; // as read from its cell, to 3 places
    double price = 0;    // the unit price as read from its cell, to 4 places
    double net = 0;      // the printed extension (quantity x price to the cent)
    QString unitCode;    // the line's code, else the code its unit text proposes, else "C62" (one)
    tax::LineTax tax;    // settled under the seller's scheme
};

// The lines up to the last line row, less the rows that carry nothing (no
// key, description, quantity or price) between them.
QList<EInvoiceLine> eInvoiceLines(const documents::InvoiceData &data);

// A date box's text ("MM-DD-YYYY") as a date; none when it is no real date.
std::optional<QDate> shownDate(const QString &text);

} // namespace einvoice
