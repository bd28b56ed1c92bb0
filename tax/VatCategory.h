// VAT categories of EN 16931 and how a line's category and rate are settled
// from what the line, its product and the company say.
#pragma once

#include <QString>

#include <optional>

namespace tax {

// The seller's scheme as the company record holds it.
enum class VatScheme {
    None,    // blank: no tax data; the invoice prints as it always has
    Charges, // "S": the seller charges VAT
    Exempt,  // "E": the seller is exempt (a small business, for example)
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
// values (none when not given: blank or not valid). With the scheme Charges:
// a blank (or unknown) category is "S" at the default rate, whatever the
// line's rate bytes hold (older files hold 0 there); a category other than "S"
// is always at 0 %; "S" without a rate, or at 0 (what the field holds when
// no rate was typed; a standard rate is above 0), takes the default rate; no
// default rate counts as 0. A seller who is Exempt charges no VAT on any line: every line is
// "E" at 0, whatever it names. With no scheme the invoice carries no tax data
// at all; should it be asked, every line is "O" (not subject to VAT) at 0.
LineTax settleLineTax(const std::optional<QString> &lineCategory, std::optional<double> lineRate, VatScheme scheme,
                      std::optional<double> defaultRate);

// The VAT cell of the line grid and product list: the rate, followed by the
// category where it is not "S" ("19", "7", "0 Z", "0 AE"; "S" alone when the
// line takes the default rate); blank when no category is given, as the line
// then takes the company's scheme whatever its rate bytes hold.
QString vatCellText(const std::optional<QString> &category, std::optional<double> rate);
// Reads a VAT cell as typed: a rate and/or a category, in either order,
// separated by blanks, "%" allowed after the rate ("19", "19 %", "Z", "0 Z",
// "AE"); a rate without a category is a standard rate ("S"), so the line keeps
// it whatever the company's default, except a bare "0", which is zero rated
// ("Z"); a category other than "S" comes with the rate 0, and with any other
// rate the text is refused, as is "S" at 0; empty text gives neither. None when the text is
// neither.
struct VatCell {
    std::optional<QString> category;
    std::optional<double> rate;
};
std::optional<VatCell> readVatCell(const QString &text);

} // namespace tax
