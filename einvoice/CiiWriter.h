// The invoice as a UN/CEFACT Cross Industry Invoice (D16B), profile EN 16931,
// written from the same value the page is laid out from, so the XML and the
// page agree to the cent.
#pragma once

#include "InvoiceLayout.h"

#include <QByteArray>

namespace einvoice {

// Which rules the XML declares it follows.
enum class Guideline {
    En16931,   // urn:cen.eu:en16931:2017 (what Factur-X EN 16931 embeds)
    XRechnung, // the German XRechnung 3.0 form of it
};

// The XML of the invoice (or credit note) in `data`, UTF-8. Call it only for
// an invoice that einvoice::missingForEInvoice finds nothing missing in.
QByteArray ciiXml(const documents::InvoiceData &data, Guideline guideline = Guideline::En16931);

} // namespace einvoice
