/*
 * Builds an address block as a list of lines. addressLines trims and upper-cases both country
 * codes, lets cityLineForm choose a form from them, has cityLines arrange the city part, and adds
 * a country line for a foreign party. The first four entries keep their places even when empty,
 * while the city part takes one to three lines, so the length of the list varies.
 */
#include "AddressLines.h"

#include <QLocale>

namespace documents {

namespace {

// Empty parts are dropped so that no separator is left dangling: "Portland", no state and "04101"
// give "Portland 04101" in the United States form, without a comma.
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList given;
    for (const QString &part : parts)
        if (!part.isEmpty())
            given << part;
    return given.join(separator);
}

QStringList cityLines(const InvoiceAddress &address, CityLineForm form)
{
    const QString city = address.city.trimmed();
    const QString state = address.state.trimmed();
    const QString zip = address.zip.trimmed();
    if (state.isEmpty() && zip.isEmpty())
        return {address.city}; // the whole line in the city box, or the city alone, as typed
    switch (form) {
    case CityLineForm::UnitedStates:
        return {joined({joined({city, state}, QStringLiteral(", ")), zip}, QStringLiteral(" "))};
    case CityLineForm::UnitedKingdom: {
        QStringList lines;
        for (const QString &part : {city, state, zip})
            if (!part.isEmpty())
                lines << part;
        return lines;
    }
    case CityLineForm::PostCodeFirst:
        break;
    }
    return {joined({zip, city, state}, QStringLiteral(" "))};
}

// The country as typed on the address, else its name in English.
QString countryName(const InvoiceAddress &address, const QString &code)
{
    const QString typed = address.country.trimmed();
    if (!typed.isEmpty())
        return typed;
    // A code Qt does not know gives AnyTerritory, and then the code itself is printed rather than
    // a misleading name.
    const QLocale::Territory territory = QLocale::codeToTerritory(code);
    return territory == QLocale::AnyTerritory ? code : QLocale::territoryToString(territory);
}

} // namespace

CityLineForm cityLineForm(const QString &countryCode)
{
    const QString code = countryCode.trimmed().toUpper();
    if (code.isEmpty() || code == u"US" || code == u"CA")
        return CityLineForm::UnitedStates;
    if (code == u"GB" || code == u"UK")
        return CityLineForm::UnitedKingdom;
    return CityLineForm::PostCodeFirst;
}

QStringList addressLines(const InvoiceParty &party, const AddressCountries &countries)
{
    const QString partyCode = countries.party.trimmed().toUpper();
    const QString sellerCode = countries.seller.trimmed().toUpper();
    QStringList lines{party.name, party.contact.attention, party.address.line1, party.address.line2};
    // With no party code the seller's form applies and no country line follows, even if a country
    // was typed. With seller "US" and party "de", the post code comes first and the typed country,
    // else "Germany", closes the block.
    lines << cityLines(party.address, cityLineForm(partyCode.isEmpty() ? sellerCode : partyCode));
    if (!partyCode.isEmpty() && partyCode != sellerCode)
        lines << countryName(party.address, partyCode);
    return lines;
}

} // namespace documents
