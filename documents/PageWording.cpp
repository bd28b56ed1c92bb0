/*
 * Writes numbers, dates, amounts and VAT category names in the invoice language. The free
 * functions rewrite text already formatted in English and do no arithmetic; PageWording fixes
 * language, currency code and settings flag at construction and passes them on.
 */
#include "PageWording.h"

#include "VatCategory.h"

#include <QRegularExpression>

namespace documents {

QString localNumber(const QString &english, PageLanguage language)
{
    if (language == PageLanguage::English)
        return english;
    const QChar group = language == PageLanguage::French ? QChar(0x00a0) : QChar(u'.');
    QString local = english;
    // One pass swaps both signs: "1,234.50" becomes "1.234,50". Two replacements in a row would
    // turn the new periods back into commas.
    for (QChar &c : local) {
        if (c == u',')
            c = group;
        else if (c == u'.')
            c = u',';
    }
    // The English patterns write ".50" and "4."; these languages write 0,50 and 4.
    if (local.endsWith(u','))
        local.chop(1);
    // "-.50" is "-,50" by now; the count stops at 1, and the zero goes in there to give "-0,50".
    qsizetype digits = 0; // past the blanks a pattern pads with, and the sign
    while (digits < local.size() && (local.at(digits) == u' ' || local.at(digits) == u'-'))
        ++digits;
    if (local.mid(digits, 1) == u",")
        local.insert(digits, u'0');
    return local;
}

QString localDate(const QString &shown, PageLanguage language)
{
    // Only the shape is checked, not whether the month or day exists.
    static const QRegularExpression monthDayYear(QStringLiteral(R"(^(\d{2})-(\d{2})-(\d{4})$)"));
    const QRegularExpressionMatch date = monthDayYear.match(shown);
    if (language == PageLanguage::English || !date.hasMatch())
        return shown;
    const QString separator = language == PageLanguage::German ? QStringLiteral(".")
        : language == PageLanguage::French                     ? QStringLiteral("/")
                                                               : QStringLiteral("-");
    return date.captured(2) + separator + date.captured(1) + separator + date.captured(3);
}

PageWording::PageWording(const InvoiceData &data)
    : m_language(pageLanguage(data.sellerSettings.invoiceLanguage)),
      m_followsSettings(data.sellerSettings != SellerSettings{}),
      m_currencyCode(data.sellerTax.currencyCode.trimmed())
{}

QString PageWording::money(const QString &english) const
{
    // No currency is shown without both settings and a code; the number still takes the language's
    // form.
    if (!m_followsSettings || m_currencyCode.isEmpty())
        return number(english);
    return text(PageText::AmountInCurrency).arg(m_currencyCode, number(english));
}

QString PageWording::categoryName(const QString &code) const
{
    const struct {
        const char *code;
        PageText name;
    } names[] = {
        {"Z", PageText::CategoryZeroRated},      {"E", PageText::CategoryExempt},
        {"AE", PageText::CategoryReverseCharge}, {"K", PageText::CategoryIntraCommunity},
        {"G", PageText::CategoryExport},         {"O", PageText::CategoryNotSubject},
    };
    for (const auto &name : names)
        if (code == QLatin1String(name.code))
            return text(name.name);
    // Codes not listed above, compared with letter case, get the name from the tax code.
    return tax::vatCategoryName(code);
}

} // namespace documents
