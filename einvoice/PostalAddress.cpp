#include "PostalAddress.h"

#include <QRegularExpression>

namespace einvoice {

namespace {

CityLine matched(const QRegularExpressionMatch &m, int post, int city, int subdivision = 0)
{
    return {m.captured(post).trimmed(), m.captured(city).trimmed(),
            subdivision ? m.captured(subdivision).trimmed() : QString()};
}

PostalAddress headerAddress(const documents::InvoiceAddress &typed, const QString &countryCode)
{
    PostalAddress address{typed.line1.trimmed(), typed.line2.trimmed(), {}, {}, {}, countryCode};
    // The city box alone, or the whole line when the state and zip boxes are empty.
    const CityLine line = splitCityLine(typed.city);
    const QString zip = typed.zip.trimmed();
    const QString state = typed.state.trimmed();
    if (zip.isEmpty() && state.isEmpty()) {
        address.postCode = line.postCode;
        address.city = line.city;
        address.subdivision = line.subdivision;
    } else {
        address.postCode = zip;
        address.city = typed.city.trimmed();
        address.subdivision = state;
    }
    return address;
}

} // namespace

CityLine splitCityLine(const QString &text)
{
    const QString t = text.simplified();
    // The forms are tried from the most particular: a US "City, ST 12345(-6789)".
    static const QRegularExpression us(QStringLiteral(R"(^(.+?),?\s+([A-Za-z]{2})\s+(\d{5}(?:-\d{4})?)$)"));
    // A Dutch "1012 AB Amsterdam".
    static const QRegularExpression dutch(QStringLiteral(R"(^(\d{4}\s?[A-Z]{2})\s+(\D.*)$)"));
    // Post code first, as most of Europe writes it: "10115 Berlin", "A-1010 Wien", "00-950 Warszawa".
    static const QRegularExpression codeFirst(QStringLiteral(R"(^((?:[A-Z]{1,2}-)?\d{2,3}[- ]?\d{2,3})\s+(\D.*)$)"));
    // A British or Canadian code after the town: "London SW1A 1AA", "Ottawa ON K1A 0B1".
    static const QRegularExpression british(QStringLiteral(R"(^(.+?),?\s+([A-Z]{1,2}\d[A-Z\d]?\s?\d[A-Z]{2})$)"));
    static const QRegularExpression canadian(QStringLiteral(R"(^(.+?),?\s+([A-Z]{2})\s+([A-Z]\d[A-Z]\s?\d[A-Z]\d)$)"));
    // Any other code of digits after the town: "Springfield 62704", "Dublin, D02 X285".
    static const QRegularExpression codeLast(QStringLiteral(R"(^(.*\D),?\s+(\S*\d\S*)$)"));

    if (const auto m = us.match(t); m.hasMatch())
        return matched(m, 3, 1, 2);
    if (const auto m = canadian.match(t); m.hasMatch())
        return matched(m, 3, 1, 2);
    if (const auto m = dutch.match(t); m.hasMatch())
        return matched(m, 1, 2);
    if (const auto m = codeFirst.match(t); m.hasMatch())
        return matched(m, 1, 2);
    if (const auto m = british.match(t); m.hasMatch())
        return matched(m, 2, 1);
    if (const auto m = codeLast.match(t); m.hasMatch()) {
        CityLine line = matched(m, 2, 1);
        if (line.city.endsWith(u','))
            line.city.chop(1);
        line.city = line.city.trimmed();
        return line;
    }
    return {{}, t, {}};
}

PostalAddress sellerAddress(const documents::InvoiceData &data)
{
    const CityLine line = splitCityLine(data.seller.cityStateZip);
    return {data.seller.address.line1.trimmed(),
            data.seller.address.line2.trimmed(),
            line.postCode,
            line.city,
            line.subdivision,
            data.sellerTax.countryCode};
}

PostalAddress buyerAddress(const documents::InvoiceData &data)
{
    return headerAddress(data.buyer.address, data.invoiceTax.buyerCountryCode);
}

PostalAddress shipToAddress(const documents::InvoiceData &data)
{
    return headerAddress(data.shipTo.address, data.invoiceTax.shipCountryCode);
}

} // namespace einvoice
