#include "InvoiceLayout.h"

#include "AddressLines.h"
#include "DescriptionFit.h"
#include "FittedLines.h"
#include "InvoiceAmounts.h"
#include "InvoiceDrawing.h"
#include "InvoiceTaxLayout.h"
#include "NumberReading.h"

namespace documents {

namespace {

using namespace Colors;
using namespace invoicedrawing;

constexpr int LineStep = 300;        // twips from one line to the next
constexpr int LineBoxBottom = 13600; // the last line ends here
constexpr int DescriptionLeft = 3000;
constexpr int DescriptionWidth = 3000;
constexpr int FormLeft = 500;     // the left edge of the boxes
constexpr int TitleRight = 11800; // the right edge of the boxes
constexpr int TitleHeight = 500;

// Where a titled box stands: a yellow box from top to split holding the
// underlined headings at titleY, over a white box from split to bottom.
struct TitledBox {
    int left, top, right, split, bottom, titleY;
};

struct Heading {
    int x;
    QString text;
};

QPageSize::PageSizeId paperOf(const InvoiceData &data)
{
    return data.sellerSettings.paperSize.trimmed().compare(u"A4", Qt::CaseInsensitive) == 0 ? QPageSize::A4
                                                                                            : QPageSize::Letter;
}

// The invoice box, the order band and the total box: black outlines, black
// text, headings on yellow over a white box for the values.
void drawTitledBox(PrintDocument &pp1, DocumentState &state, const TitledBox &box,
                   std::initializer_list<Heading> headings)
{
    pp1.LineColor(Black);
    pp1.FillColor(Yellow);
    pp1.TextColor(Black);
    pp1.DrawBox(box.left, box.top, box.right, box.split);
    state.PrintY = qint16(box.titleY);
    pp1.FontUnderline(true);
    // Each title has the room up to the next one or the box's edge: a longer
    // one ("Kundennr." in a box made for "Cust No") is fitted into it.
    for (auto heading = headings.begin(); heading != headings.end(); ++heading) {
        const int end = std::next(heading) == headings.end() ? box.right - 40 : std::next(heading)->x;
        printFitting(pp1, heading->text, heading->x, state.PrintY, end - heading->x, pp1.FontSize());
    }
    pp1.FontUnderline(false);
    pp1.FillColor(White);
    pp1.DrawBox(box.left, box.split, box.right, box.bottom);
}

// Everything of the form above the lines: letterhead, invoice box, title,
// addresses, order band, line heading band and the empty line box.
void drawForm(PrintDocument &pp1, const InvoiceData &data, const InvoiceTaxLayout &taxes, DocumentState &state)
{
    const auto &titles = data.txtTitles;

    // Logo and seller block. On A4 the logo stands at the boxes' edge, which
    // keeps the margin there; on Letter it stands a little outside as always.
    state.PrintY = 500;
    const QRect logo = pp1.DrawImage(data.p1, paperOf(data) == QPageSize::A4 ? FormLeft : 400, 500);
    pp1.FontSize(12);
    pp1.FontBold(true);
    if (data.sellerSettings.legalName.trimmed().isEmpty())
        printAt(pp1, 2600, 500, data.seller.name);
    else
        drawLegalName(pp1, data.sellerSettings.legalName.trimmed(), logo);
    printAt(pp1, 2600, 750, data.seller.contact.attention);
    pp1.FontSize(10);
    pp1.FontBold(false);
    printAt(pp1, 2600, 1000, data.seller.address.line1);
    printAt(pp1, 2600, 1200, data.seller.address.line2);
    printAt(pp1, 2600, 1400, data.seller.cityStateZip);

    // Invoice box, top right.
    drawTitledBox(pp1, state, {7500, 500, 11800, 800, 1300, 550},
                  {{8000, titles[TitleInvNo]}, {9500, titles[TitleDate]}, {10900, titles[TitleCustNo]}});
    state.PrintY = 800;
    printAt(pp1, 8000, state.PrintY, data.txtInvoiceNumber);
    printAt(pp1, 9500, state.PrintY, taxes.wording().date(data.txtInvDate));
    // Fifteen characters may be wider than the box's last column: drawn narrower there.
    const TextAlign alignment = pp1.TextAlignment();
    pp1.TextAlignment(TextAlign::LeftTop);
    pp1.PrintInBox(data.txtCustNumber, 10900, state.PrintY, TitleRight - 100 - 10900, 1300 - 800);
    pp1.TextAlignment(alignment);

    // Large title, kept inside the right edge of the boxes: a title longer
    // than that is drawn narrower rather than run off the page.
    state.PrintY = 1400;
    pp1.FontSize(20);
    pp1.FontBold(true);
    pp1.TextAlignment(TextAlign::LeftTop);
    pp1.PrintInBox(taxes.title(), 7700, state.PrintY, TitleRight - 7700, TitleHeight);
    pp1.FontBold(false);
    pp1.FontSize(10);
    taxes.drawFormParts(pp1);

    // Addresses: ship-to on the right in 8 points, then the customer on the
    // left, each in the form of its country, the seller's when it has none.
    state.PrintY = 2500;
    const QString &sellerCountry = data.sellerTax.countryCode;
    pp1.FontSize(8);
    drawAddressBlock(pp1, addressLines(data.shipTo, {data.invoiceTax.shipCountryCode, sellerCountry}),
                     {7500, TitleRight - 100 - 7500, 8});
    pp1.FontSize(10);
    drawAddressBlock(pp1, addressLines(data.buyer, {data.invoiceTax.buyerCountryCode, sellerCountry}),
                     {700, 7400 - 700, 10});

    // Order band.
    state.PrintY = 2500 + 1800;
    drawTitledBox(
        pp1, state, {500, 4300, 11800, 4650, 4950, 4400},
        {{700, titles[TitlePO]}, {3000, titles[TitleReqBy]}, {6000, titles[TitleSalesp]}, {9700, titles[TitleTerms]}});
    state.PrintY = 4650;
    printAt(pp1, 700, state.PrintY, data.txtPO);
    printAt(pp1, 3000, state.PrintY, data.txtReqBy);
    printAt(pp1, 6000, state.PrintY, data.txtSalesPerson);
    printAt(pp1, 9700, state.PrintY, data.txtTerms);

    // Line heading band, white on black.
    state.PrintY = 4650 + 500;
    pp1.FillColor(Black);
    pp1.TextColor(White);
    pp1.DrawBox(500, 5150, 11800, 5750);
    pp1.FontUnderline(true);
    const int headingX[] = {1000, 3000, 6500, 8000, 8950, 10450};
    for (int i = 0; i < 6; ++i)
        printAt(pp1, headingX[i], state.PrintY, titles[size_t(TitleItemKey + i)]);

    // The line box, drawn over the lower part of the band.
    state.PrintY = 5150 + 350;
    pp1.FontUnderline(false);
    pp1.FillColor(White);
    pp1.TextColor(Black);
    pp1.DrawBox(500, state.PrintY - 100, 11800, state.PrintY + 8100);
}

// The description of a row as it fits its cell, in the document's style.
FittedText fittedDescription(const PrintDocument &pp1, const InvoiceLineRow &row)
{
    TextStyle style;
    style.fontName = pp1.FontName();
    style.fontSize = pp1.FontSize();
    return fitIntoWidth(row.description, DescriptionWidth, style);
}

// How far a row reaches below its own line step: a wrapped description's
// further lines.
int extraHeight(const FittedText &description)
{
    return (qMax(1, int(description.lines.size())) - 1) * description.linePitch;
}

// One line row. Every cell of a line is one line step high, so that the
// texts of a row, centred in their cells, stand on one baseline; a wrapped
// description continues below its first line and the row grows by as much.
void drawLine(PrintDocument &pp1, const InvoiceLineRow &row, const InvoiceTaxLayout &taxes, DocumentState &state)
{
    state.PrintY += LineStep;
    const int y = state.PrintY;
    const int h = LineStep;
    // A row without key and description leaves out an amount whose text is exactly "0".
    const bool unnamed = row.key.isEmpty() && row.description.isEmpty();

    pp1.TextAlignment(TextAlign::LeftMiddle);
    pp1.PrintInBox(row.key, 1000, y, 1000, h);
    pp1.TextAlignment(TextAlign::LeftMiddle);
    const FittedText description = fittedDescription(pp1, row);
    const double documentSize = pp1.FontSize();
    pp1.FontSize(description.pointSize);
    for (int i = 0; i < description.lines.size(); ++i)
        pp1.PrintInBox(description.lines.at(i), DescriptionLeft, y + i * description.linePitch, DescriptionWidth, h);
    pp1.FontSize(documentSize);

    // The amounts are made in English form, then written in the page's.
    const PageWording &wording = taxes.wording();
    const double quantity = readNumber(row.quantity);
    pp1.TextAlignment(TextAlign::RightMiddle);
    if (!(unnamed && row.quantity == u"0"))
        pp1.PrintInBox(wording.number(printedQuantity(quantity)), 6500, y, 800, h);

    pp1.TextAlignment(TextAlign::LeftMiddle);
    pp1.PrintInBox(row.unit, 8000, y, 800, h);

    pp1.TextAlignment(TextAlign::RightMiddle);
    const double price = readNumber(row.price);
    if (!(unnamed && row.price == u"0")) {
        pp1.PrintInBox(wording.number(printedPrice(price)), 8600, y, 1500, h);
        pp1.PrintInBox(wording.number(format(lineExtension(row), "######.00")), 10000, y, 1500, h);
    }
    taxes.drawLineRate(pp1, row, y, h);
    state.PrintY = qint16(state.PrintY + extraHeight(description));
}

// The rows (1-based, first and last) of each page: a page takes rows while
// they end inside its line box, and at least one. When what follows the
// last line must end inside the line box too (`tail` twips of it), a page
// without rows carries it where it does not fit.
QList<QPair<int, int>> pagesOfRows(const PrintDocument &pp1, const InvoiceData &data, int lastRow, int tail)
{
    constexpr int BeforeFirstLine = 5500;
    QList<QPair<int, int>> pages;
    int first = 1;
    int printY = BeforeFirstLine;
    for (int r = 1; r <= lastRow; ++r) {
        const int extra = extraHeight(fittedDescription(pp1, data.grdLines.at(r - 1)));
        if (printY + 2 * LineStep + extra > LineBoxBottom && r > first) {
            pages.append({first, r - 1});
            first = r;
            printY = BeforeFirstLine;
        }
        printY += LineStep + extra;
    }
    pages.append({first, lastRow});
    if (tail > 0 && printY + tail > LineBoxBottom)
        pages.append({lastRow + 1, lastRow});
    return pages;
}

void drawClosingMessages(PrintDocument &pp1, const InvoiceData &data, DocumentState &state)
{
    pp1.FontSize(10);
    pp1.FontBold(true);
    pp1.TextAlignment(TextAlign::LeftTop);
    state.PrintY += 400;
    printAt(pp1, 1000, state.PrintY, data.seller.closingLines[0]);
    state.PrintY += 300;
    printAt(pp1, 1000, state.PrintY, data.seller.closingLines[1]);
    state.PrintY += 300;
    printAt(pp1, 1000, state.PrintY, data.seller.closingLines[2]);
    pp1.FontSize(10);
    pp1.FontBold(false);
    pp1.TextAlignment(TextAlign::LeftMiddle);
}

void drawTotalBox(PrintDocument &pp1, const InvoiceData &data, const InvoiceTaxLayout &taxes, DocumentState &state)
{
    const QString heading = taxes.totalHeading();
    const bool ownHeading = heading != data.txtTitles[TitleTTLDue];
    drawTitledBox(pp1, state, {7500, 14500, 11800, 14800, 15100, 14550},
                  {{8500, data.txtTitles[TitleInvNo]}, {10100, ownHeading ? QString() : heading}});
    if (ownHeading) {
        // Longer than the title it replaces: it starts further left and is drawn narrower where it must.
        pp1.FontUnderline(true);
        pp1.TextAlignment(TextAlign::LeftTop);
        pp1.PrintInBox(heading, 9800, 14550, 11750 - 9800, 250);
        pp1.FontUnderline(false);
    }
    state.PrintY = 14800;
    pp1.TextAlignment(TextAlign::RightMiddle);
    pp1.PrintInBox(taxes.wording().money(format(taxes.amountDue(), "######.00")), 9500, 14800, 1500, 250);
    pp1.TextAlignment(TextAlign::LeftMiddle);
    printAt(pp1, 8500, 14800, data.txtInvoiceNumber);
}

} // namespace

int lastLineRow(const QList<InvoiceLineRow> &rows)
{
    for (int r = int(rows.size()); r >= 1; --r) {
        const InvoiceLineRow &row = rows.at(r - 1);
        if (!row.key.isEmpty() || !row.description.isEmpty())
            return r;
    }
    return 0;
}

void subOpenPP1(PrintDocument &pp1, QPageSize::PageSizeId paper)
{
    pp1.PaperSize(paper);
    pp1.Orientation(QPageLayout::Portrait);
    pp1.FontName(QStringLiteral("Curr"));
    pp1.FontSize(10);
    pp1.MarginLeft(50);
    pp1.MarginTop(50);
    pp1.MarginBottom(500);
    pp1.BeginDocument();
    // Another paper than the one the layout was drawn for: the boxes stand
    // equally far from both edges, the top where it is.
    if (paper != QPageSize::Letter)
        pp1.Origin((pp1.pageWidth() - FormLeft - TitleRight) / 2, 0);
}

void subEndDoc(PrintDocument &pp1) { pp1.FinishDocument(); }

void subGenerateInvoice(PrintDocument &pp1, const InvoiceData &data, DocumentState &state)
{
    const int lastRow = lastLineRow(data.grdLines);

    state.InvoiceGenerated = true;
    subOpenPP1(pp1, paperOf(data));
    const InvoiceTaxLayout taxes(data);
    const QList<QPair<int, int>> pages = pagesOfRows(pp1, data, lastRow, taxes.tailHeight());
    const int pageCount = int(pages.size());
    const QString name = taxes.isCreditNote() ? QStringLiteral("Credit Note %1") : QStringLiteral("Invoice %1");
    pp1.DocName(name.arg(data.txtInvoiceNumber).trimmed());

    for (int page = 0; page < pageCount; ++page) {
        if (page > 0) {
            pp1.NewPage();
            // Each page starts as the first did.
            pp1.FontSize(10);
            pp1.FontBold(false);
            pp1.FontUnderline(false);
            pp1.TextColor(Black);
        }
        drawForm(pp1, data, taxes, state);

        const auto [first, last] = pages.at(page);
        for (int r = first; r <= last; ++r)
            drawLine(pp1, data.grdLines.at(r - 1), taxes, state);

        if (pageCount > 1) {
            pp1.TextAlignment(TextAlign::LeftMiddle);
            printAt(
                pp1, 700, 14800,
                taxes.wording().text(PageText::PageOfPages).arg(QString::number(page + 1), QString::number(pageCount)));
        }
        if (page == pageCount - 1) {
            taxes.drawSummary(pp1, state);
            drawClosingMessages(pp1, data, state);
            drawTotalBox(pp1, data, taxes, state);
            taxes.drawPaymentFoot(pp1);
        }
    }

    subEndDoc(pp1);
}

} // namespace documents
