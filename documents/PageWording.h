// How the invoice page words and writes what the program itself prints: its
// texts, numbers and dates in the company's invoice language. A company
// without further settings gets the page as it always was, in English.
#pragma once

#include "InvoiceLayout.h"
#include "PageTexts.h"

namespace documents {

// A number as the page writes it in English ("1,234.5678", "-.50", "5.5") in
// the language's form: German and Dutch "1.234,5678", French "1 234,5678"
// with a no-break space, with a zero before a leading comma and no comma
// after a whole number ("4." is 4). Whatever decimals arrive stay as they are.
QString localNumber(const QString &english, PageLanguage language);
// A date shown as MM-DD-YYYY in the language's form: German 04.01.2027,
// French 04/01/2027, Dutch 04-01-2027. Other text stays as it is.
QString localDate(const QString &shown, PageLanguage language);

class PageWording {
public:
    explicit PageWording(const InvoiceData &data);

    PageLanguage language() const { return m_language; }
    // True when the company has its further settings: then the page also
    // shows the currency code beside the amounts, and a credit note the amount
    // credited in place of a due date. Without them the page stays as it was.
    bool followsSettings() const { return m_followsSettings; }

    QString text(PageText key) const { return pageText(key, m_language); }
    QString number(const QString &english) const { return localNumber(english, m_language); }
    QString date(const QString &shown) const { return localDate(shown, m_language); }
    // An amount of the summary or the total box, with the currency's ISO code
    // where the page shows it.
    QString money(const QString &english) const;
    // A VAT category's name where a VAT line names it ("Reverse charge").
    QString categoryName(const QString &code) const;

private:
    PageLanguage m_language;
    bool m_followsSettings;
    QString m_currencyCode;
};

} // namespace documents
