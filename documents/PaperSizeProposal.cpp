/*
 * Cleans the country code, rejects what tax::isCountryCode does not know, then chooses the paper:
 * " ca " gives Letter, other accepted codes give A4.
 */
#include "PaperSizeProposal.h"

#include "TaxCodes.h"

#include <QStringList>

namespace documents {

QString proposedPaperSize(const QString &countryCode)
{
    static const QStringList LetterCountries{QStringLiteral("US"), QStringLiteral("CA"), QStringLiteral("MX")};
    const QString code = countryCode.trimmed().toUpper();
    if (!tax::isCountryCode(code))
        return {};
    return LetterCountries.contains(code) ? QStringLiteral("Letter") : QStringLiteral("A4");
}

} // namespace documents
