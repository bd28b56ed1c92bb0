/*
 * Settles which VAT category and rate a line carries, and turns such a pair into cell text and
 * back. One fixed table decides which category codes are known, their names and their order.
 * readVatCell takes typed text apart into a category, a rate, both or neither; settleLineTax
 * weighs such values against the seller's scheme and default rate, and vatCellText writes them for
 * display. Codes are compared with letter case, and only readVatCell capitalises them first.
 */
#include "VatCategory.h"

#include "VatBreakdown.h"

#include <QRegularExpression>
#include <QStringList>

namespace tax {
namespace {

struct Category {
    const char *code;
    const char *name;
};
// In the order the breakdown lists them.
const Category categories[] = {
    {"S", "Standard rate"},          {"Z", "Zero rated"},
    {"E", "Exempt from VAT"},        {"AE", "Reverse charge"},
    {"K", "Intra-community supply"}, {"G", "Export outside the EU"},
    {"O", "Not subject to VAT"},
};

const Category *findCategory(const QString &code)
{
    for (const Category &category : categories) {
        if (code == QLatin1String(category.code))
            return &category;
    }
    return nullptr;
}

// A rate as typed: 0 to 100 with at most 2 decimals.
std::optional<double> rateFromText(const QString &text)
{
    // The pattern lets through numbers up to 999.99, hence the check against 100 below. It takes
    // no sign, comma or leading point: "5.5" passes, "5,5" and ".5" do not.
    static const QRegularExpression rate(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,2})?$"));
    if (!rate.match(text).hasMatch())
        return std::nullopt;
    const double value = text.toDouble();
    if (value > 100)
        return std::nullopt;
    return value;
}

} // namespace

VatScheme vatSchemeFromCode(const QString &code)
{
    if (code == u"S")
        return VatScheme::Charges;
    if (code == u"E")
        return VatScheme::Exempt;
    return VatScheme::None;
}

QString vatSchemeCode(VatScheme scheme)
{
    switch (scheme) {
    case VatScheme::Charges:
        return QStringLiteral("S");
    case VatScheme::Exempt:
        return QStringLiteral("E");
    case VatScheme::None:
        break;
    }
    return {};
}

bool isVatCategory(const QString &code) { return findCategory(code) != nullptr; }

QString vatCategoryName(const QString &code)
{
    const Category *category = findCategory(code);
    return category ? QString::fromLatin1(category->name) : QString();
}

// An unknown or empty code also counts as zero rated, so the functions below make sure the
// category is a known one before they ask.
bool categoryIsZeroRated(const QString &code) { return code != u"S"; }

int vatCategoryOrder(const QString &code)
{
    int order = 0;
    for (const Category &category : categories) {
        if (code == QLatin1String(category.code))
            return order;
        ++order;
    }
    return order;
}

LineTax settleLineTax(const std::optional<QString> &lineCategory, std::optional<double> lineRate, VatScheme scheme,
                      std::optional<double> defaultRate)
{
    if (scheme == VatScheme::None)
        return {QStringLiteral("O"), 0};
    if (scheme == VatScheme::Exempt)
        return {QStringLiteral("E"), 0};
    // With a default of 19, a line that holds the rate 7 but no category becomes "S" at 19.
    if (!lineCategory || !isVatCategory(*lineCategory))
        return {QStringLiteral("S"), defaultRate.value_or(0)};
    if (categoryIsZeroRated(*lineCategory))
        return {*lineCategory, 0};
    // A standard rate is above 0: a zero rate is the one the field holds when none was typed.
    return {*lineCategory, lineRate && *lineRate > 0 ? *lineRate : defaultRate.value_or(0)};
}

QString vatCellText(const std::optional<QString> &category, std::optional<double> rate)
{
    if (!category || !isVatCategory(*category))
        return {};
    if (categoryIsZeroRated(*category))
        return QStringLiteral("0 ") + *category;
    return rate && *rate > 0 ? rateText(*rate) : *category;
}

std::optional<VatCell> readVatCell(const QString &text)
{
    QString spaced = text;
    // Blanks around the sign make it a word of its own, so "19%" splits into "19" and "%".
    spaced.replace(u'%', QStringLiteral(" % "));
    const QStringList words = spaced.split(u' ', Qt::SkipEmptyParts);
    VatCell cell;
    // True only straight after the rate, so "19 %" is read but "% 19" and "19 S %" are refused.
    bool afterRate = false;
    for (const QString &word : words) {
        const QString upper = word.toUpper();
        if (word == u"%") {
            if (!afterRate)
                return std::nullopt;
            afterRate = false;
        } else if (const auto rate = rateFromText(word); rate && !cell.rate) {
            cell.rate = rate;
            afterRate = true;
        } else if (isVatCategory(upper) && !cell.category) {
            cell.category = upper;
            afterRate = false;
        } else {
            // A second rate or a second category lands here as well, as in "19 7" or "S Z".
            return std::nullopt;
        }
    }
    // This waits until all words are read because the category may stand before or after the rate.
    if (cell.category && categoryIsZeroRated(*cell.category)) {
        if (cell.rate && *cell.rate != 0)
            return std::nullopt;
        cell.rate = 0.0;
    }
    // An absent rate does not equal 0.0, so "S" alone passes without a rate, and settleLineTax
    // then fills in the default.
    if (cell.category == u"S" && cell.rate == 0.0)
        return std::nullopt;
    if (cell.rate && !cell.category)
        cell.category = *cell.rate == 0 ? QStringLiteral("Z") : QStringLiteral("S");
    return cell;
}

} // namespace tax
