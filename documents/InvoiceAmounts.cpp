#include "InvoiceAmounts.h"

#include "NumberReading.h"

#include "FieldCodec.h"
#include "NumberPattern.h"

#include <QStringList>

#include <cmath>
#include <cstdint>

namespace documents {

namespace {

// The largest count of units the exact product works on: an integer a double
// holds exactly, far beyond any quantity or price an invoice carries.
constexpr double ExactLimit = 9007199254740992.0; // 2^53

// `value` (already rounded to `decimals` places) as a whole count of those places.
std::optional<std::int64_t> scaled(double value, int decimals)
{
    const double units = value * std::pow(10.0, decimals);
    if (!std::isfinite(units) || std::fabs(units) >= ExactLimit)
        return std::nullopt;
    return std::llround(units);
}

// The text of `value` with the old two-place pattern when it needs no more
// places, else with `wider`, which shows every place up to the limit.
QString printedWith(double value, int decimals, const char *oldPattern, const char *wider)
{
    const double shown = records::roundToDecimals(value, decimals);
    const bool twoPlaces = records::roundToDecimals(shown, AmountDecimals) == shown;
    return QString::fromStdString(records::formatWithPattern(shown, twoPlaces ? oldPattern : wider));
}

} // namespace

double shownQuantity(double value) { return records::roundToDecimals(value, QuantityDecimals); }
double shownPrice(double value) { return records::roundToDecimals(value, PriceDecimals); }

double lineQuantity(const InvoiceLineRow &row) { return shownQuantity(readNumber(row.quantity)); }
double linePrice(const InvoiceLineRow &row) { return shownPrice(readNumber(row.price)); }

double extension(double quantity, double price)
{
    const auto thousandths = scaled(shownQuantity(quantity), QuantityDecimals);
    const auto tenThousandths = scaled(shownPrice(price), PriceDecimals);
    // Beyond a product of 10^18 units (10^11 in money) a double's rounding is all there is.
    if (!thousandths || !tenThousandths || std::fabs(double(*thousandths)) * std::fabs(double(*tenThousandths)) >= 1e18)
        return records::roundToDecimals(shownQuantity(quantity) * shownPrice(price), AmountDecimals);
    // The product counts units of 10^-7; a cent is 10^5 of them.
    constexpr std::int64_t PerCent = 100000;
    const std::int64_t product = *thousandths * *tenThousandths;
    const std::int64_t cents = (std::abs(product) + PerCent / 2) / PerCent;
    const double amount = double(cents) / 100.0;
    return product < 0 && cents != 0 ? -amount : amount;
}

double lineExtension(const InvoiceLineRow &row) { return extension(lineQuantity(row), linePrice(row)); }

double invoiceTotal(const QList<InvoiceLineRow> &rows)
{
    double total = 0;
    const int lastRow = lastLineRow(rows);
    for (int r = 1; r <= lastRow; ++r)
        total += lineExtension(rows.at(r - 1));
    // Whole cents added as doubles can land a hair beside the exact sum.
    return records::roundToDecimals(total, AmountDecimals);
}

QString printedQuantity(double value) { return printedWith(value, QuantityDecimals, "###.##", "##0.###"); }
QString printedPrice(double value) { return printedWith(value, PriceDecimals, "######.00", "#####0.00##"); }

QString quantityCellText(double value)
{
    return QString::fromStdString(records::shortestDecimal(shownQuantity(value)));
}

std::optional<QString> refusedCreditNote(const InvoiceData &data)
{
    if (data.invoiceTax.documentType != u"381")
        return std::nullopt;
    QStringList negative;
    const int lastRow = lastLineRow(data.grdLines);
    for (int r = 1; r <= lastRow; ++r)
        if (lineExtension(data.grdLines.at(r - 1)) < 0)
            negative.append(QString::number(r));
    if (negative.isEmpty())
        return std::nullopt;
    const QString which = negative.size() == 1 ? QStringLiteral("line %1 has") : QStringLiteral("lines %1 have");
    return QStringLiteral("Credit note %1 cannot be made: %2 a negative extension.  A credit note lists the amounts "
                          "it credits as positive lines (a positive quantity at a positive price); please correct "
                          "them on Client Information, Invoice Line Items.\n\nNothing was written.")
        .arg(data.txtInvoiceNumber.trimmed(), which.arg(negative.join(QStringLiteral(", "))));
}

} // namespace documents
