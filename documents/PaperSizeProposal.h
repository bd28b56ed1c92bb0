// The paper an invoice is printed on, proposed from where the seller is, for
// a company's settings that do not name one yet.
#pragma once

#include <QString>

namespace documents {

// "Letter" for the United States, Canada and Mexico, "A4" for every other
// country; the code is an ISO 3166-1 alpha-2 code in any letter case, blanks
// around allowed. Empty text when the code is empty or no country's: nothing
// is proposed, and an invoice without a paper size prints on Letter as before.
QString proposedPaperSize(const QString &countryCode);

} // namespace documents
