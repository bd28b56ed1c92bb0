#include "FittedLines.h"

#include "DescriptionFit.h"
#include "InvoiceDrawing.h"
#include "PagePainter.h"

#include <QFontMetricsF>

#include <cmath>

namespace documents {

namespace {

using invoicedrawing::printAt;

constexpr int AddressTop = 2700;           // the first of the five lines
constexpr int AddressStep = 200;           // twips from one line to the next
constexpr int AddressSlots = 5;            // name, attention, address 1 and 2, city line
constexpr int LongAddressTop = 2500;       // the band's top, blank above the five lines
constexpr int AddressBottom = 3750;        // the buyer's VAT ID line starts here
constexpr double TwipsPerPointOfStep = 20; // ten points a line step apart, as always

constexpr int NameTop = 500;    // the company name's line
constexpr int NameLeft = 2600;  // the letterhead's texts start here
constexpr int NameRight = 7400; // the invoice box starts at 7500
constexpr int LogoGap = 100;
constexpr double NameSize = 12;

TextStyle styleAt(const PrintDocument &pp1, double points)
{
    TextStyle style;
    style.fontName = pp1.FontName();
    style.fontSize = points;
    style.bold = pp1.FontBold();
    return style;
}

int lineHeight(const TextStyle &style) { return int(std::ceil(QFontMetricsF(pageFont(style)).height())); }

} // namespace

// Printed as always when it fits at the block's size, else shrunk (not below the smallest readable size, nor the
// block's own when it is smaller) and then drawn narrower inside `width`.
void printFitting(PrintDocument &pp1, const QString &text, int left, int top, int width, double points)
{
    const TextStyle style = styleAt(pp1, points);
    pp1.FontSize(points);
    if (QFontMetricsF(pageFont(style)).horizontalAdvance(text) <= width) {
        printAt(pp1, left, top, text);
        return;
    }
    if (points > SmallestReadableSize) {
        const FittedText fitted = fitIntoWidth(text, width, style);
        pp1.FontSize(fitted.lines.size() == 1 ? fitted.pointSize : SmallestReadableSize);
    }
    const TextAlign alignment = pp1.TextAlignment();
    pp1.TextAlignment(TextAlign::LeftTop);
    pp1.PrintInBox(text, left, top, width, lineHeight(styleAt(pp1, pp1.FontSize())));
    pp1.TextAlignment(alignment);
    pp1.FontSize(points);
}

void drawAddressBlock(PrintDocument &pp1, const QStringList &lines, const AddressBlockRoom &room)
{
    QStringList given = lines;
    if (given.size() > AddressSlots)
        given.removeAll(QString());
    if (given.size() <= AddressSlots) {
        for (int i = 0; i < given.size(); ++i)
            printFitting(pp1, given.at(i), room.left, AddressTop + AddressStep * i, room.width, room.pointSize);
        return;
    }
    // The largest half-point size whose lines, a step apart that keeps at
    // least the usual proportion of step to size, end inside the band.
    const int gaps = int(given.size()) - 1;
    double points = room.pointSize;
    int step = AddressStep;
    for (; points > SmallestReadableSize / 2; points -= 0.5) {
        step = qMin(AddressStep, (AddressBottom - LongAddressTop - lineHeight(styleAt(pp1, points))) / gaps);
        if (step >= points * TwipsPerPointOfStep)
            break;
    }
    for (int i = 0; i < given.size(); ++i)
        printFitting(pp1, given.at(i), room.left, LongAddressTop + step * i, room.width, points);
    pp1.FontSize(room.pointSize);
}

void drawLegalName(PrintDocument &pp1, const QString &legalName, const QRect &logo)
{
    const int left = logo.isEmpty() ? NameLeft : qMax(NameLeft, logo.right() + 1 + LogoGap);
    const int width = qMax(1, NameRight - left);
    const double documentSize = pp1.FontSize();
    FittedText fitted = fitIntoWidth(legalName, width, styleAt(pp1, NameSize));
    // Wrapped lines stand above the name's line, down from the top margin.
    const int maxLines = 1 + qMax(0, (NameTop - pp1.MarginTop()) / qMax(1, fitted.linePitch));
    for (int wider = 2; fitted.lines.size() > maxLines; ++wider)
        fitted.lines = fitIntoWidth(legalName, width * wider, styleAt(pp1, fitted.pointSize)).lines;
    const TextAlign alignment = pp1.TextAlignment();
    pp1.TextAlignment(TextAlign::LeftTop);
    pp1.FontSize(fitted.pointSize);
    const int count = int(fitted.lines.size());
    for (int i = 0; i < count; ++i)
        pp1.PrintInBox(fitted.lines.at(i), left, NameTop - (count - 1 - i) * fitted.linePitch, width, fitted.linePitch);
    pp1.FontSize(documentSize);
    pp1.TextAlignment(alignment);
}

} // namespace documents
