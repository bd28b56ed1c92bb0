// VAT categories of EN 16931 and how a line's category and rate are settled
// from what the line, its product and the company say.
#pragma once

#include <QString>

#include <optional>

namespace tax {

// The seller's scheme as the company record holds it.
enum class VatScheme {
    None,   // blank: no tax data; the invoice prints as it always has
    Charges, // "S": the seller charges VAT
    Exempt, // "E": the seller is exempt (a small business, for example)
};
// "S" -> Charges, "E" -> Exempt, anything else -> None.
VatScheme vatSchemeFromCode(const QString &code);
QString vatSchemeCode(VatScheme scheme);

// "S" standard, "Z" zero rated, "E" exempt, "AE" reverse charge,
// "K" intra-community supply, "G" export, "O" not subject to VAT.
bool isVatCategory(const QString &code);
// The category's name for people ("Standard rate", "Reverse charge", ...).
QString vatCategoryName(const QString &code);
// True for the categories whose rate is always 0 (all but "S").
bool categoryIsZeroRated(const QString &code);
// Where the category stands in the order above ("S" 0 ... "O" 6; others after).
int vatCategoryOrder(const QString &code);

// A line's tax as it applies: its category and rate in percent.
struct LineTax {
    QString category; // never blank
    double rate = 0;

    bool operator==(const LineTax &) const = default;
};

// The tax a line carries. `lineCategory` and `lineRate` are the line's own
// values (none when not given: blank or not valid). A blank category takes the
// company's scheme: "S" at the default rate, or "E" at 0; a category other than
// "S" is always at 0 %; "S" without a rate takes the default rate.
LineTax settleLineTax(const std::optional<QString> &lineCategory, std::optional<double> lineRate,
                      VatScheme scheme, std::optional<double> defaultRate);

// The VAT cell of the line grid and product list: the rate, followed by the
// category where it is not "S" ("19", "7", "0 Z", "0 AE"); blank when neither
// is given.
QString vatCellText(const std::optional<QString> &category, std::optional<double> rate);
// Reads a VAT cell as typed: a rate and/or a category, in either order,
// separated by blanks, "%" allowed after the rate ("19", "19 %", "Z", "0 Z",
// "AE"); a rate without a category is a standard rate ("S"), so the line keeps
// it whatever the company's default; empty text gives neither. None when the
// text is neither.
struct VatCell {
    std::optional<QString> category;
    std::optional<double> rate;
};
std::optional<VatCell> readVatCell(const QString &text);

} // namespace tax
