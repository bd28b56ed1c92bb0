// The Factur-X PDF: the printed invoice as PDF/A-3b with its Cross Industry
// Invoice XML inside as factur-x.xml, which a buyer's books read in place of
// the page.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace einvoice {

// Finishes `archivalPdf` (the page as documents::documentPdf writes it in the
// Archival form, PDF/A-1b) into a Factur-X PDF/A-3b carrying `ciiXml` as the
// embedded file factur-x.xml (relationship Alternative, listed in the
// catalog's /AF, MIME type text/xml) with XMP metadata declaring PDF/A-3 B and
// the Factur-X EN 16931 properties; the page, its fonts and its sRGB output
// intent stay as they are. None, with the reason in `error`, when the PDF
// cannot be read or has no output intent (it was not written in the Archival
// form).
std::optional<QByteArray> facturXPdf(const QByteArray &archivalPdf, const QByteArray &ciiXml, QString *error = nullptr);

} // namespace einvoice
