// Invoices to lay out and ways to look at the items they place.
#pragma once

#include "InvoiceLayout.h"
#include "PagePainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

namespace support {

using documents::InvoiceData;
using documents::InvoiceLineRow;
using documents::PageItem;

// The order is the index order of txtTitles, which tests address by number. Entry 3 is the large
// page title, and entry 0 prints twice, in the band at the top and again above the total.
inline const std::array<QString, documents::InvoiceTitleCount> DefaultTitles = {
    "Invoice No", "Date", "Cust No", "INVOICE", "PO Number", "Request By", "Sales Person", "Payment Terms",
    "Item Key", "Description", "Quantity", "Unit", "Unit Price", "Extension", "Total Due"};

inline QImage sampleLogo(int width = 120, int height = 80)
{
    QImage logo(width, height, QImage::Format_RGB32);
    logo.fill(QColor(20, 70, 140));
    QPainter painter(&logo);
    // Integer quarters place the white block: in the default 120 by 80 logo it is 60 by 40 pixels
    // and starts at (30, 20).
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, Qt::white);
    return logo;
}

// An invoice with every box filled and the given lines, followed by the
// grid's empty entry row.
inline InvoiceData sampleInvoice(const QList<InvoiceLineRow> &lines = {})
{
    InvoiceData d;
    d.txtInvoiceNumber = "10452";
    d.txtInvDate = "03-14-2024";
    d.txtPO = "PO-88213";
    d.txtReqBy = "Maria Lopez";
    d.txtSalesPerson = "Tom Becker";
    d.txtTerms = "Net 30";
    d.txtShip = {"Harbor Supply Co.", "Receiving Dock", "1200 Wharf Road", "Building 4", "Portland, OR 97209"};
    d.TxtCust = {"Harbor Supply Co.", "Accounts Payable", "PO Box 4410", "Suite 200", "Portland, OR 97208"};
    d.txtComp = {"7", "Varnello Tools Ltd.", "Sales Department", "45 Industrial Way", "Unit 7",
                 "Springfield, IL 62704", "555-0100", "USA", "Thank you for your business!",
                 "Payment due within 30 days.", "Questions? Call 555-0100."};
    d.txtTitles = DefaultTitles;
    d.grdLines = lines;
    // With no lines given this blank row is the only one, which the layout takes for an invoice
    // without lines.
    d.grdLines.append(InvoiceLineRow{});
    return d;
}

// n distinct lines: key "K<i>", description "Item <i>", quantity i, price 1.25.
inline QList<InvoiceLineRow> numberedLines(int n)
{
    QList<InvoiceLineRow> lines;
    // Counting from 1 makes the total easy to foretell: n lines come to 1.25 * n * (n + 1) / 2, so
    // 27 lines make 472.50.
    for (int i = 1; i <= n; ++i)
        lines.append({QStringLiteral("K%1").arg(i), QStringLiteral("Item %1").arg(i), "ea",
                      QString::number(i), "1.25"});
    return lines;
}

inline QList<PageItem> itemsWithText(const documents::Page &page, const QString &text)
{
    // Whole texts are compared, so "K1" does not match "K10". Matches keep the drawing order,
    // which lets callers compare them by index.
    QList<PageItem> found;
    for (const PageItem &item : page.items)
        if (item.text == text)
            found.append(item);
    return found;
}

inline bool isText(const PageItem &item)
{
    return item.kind == PageItem::Kind::Text || item.kind == PageItem::Kind::TextInBox;
}

// Where a text item's ink stands on the page, in twips, as the painter places it.
inline QRectF inkRect(const PageItem &item)
{
    const QFontMetricsF metrics(documents::pageFont(item.style));
    // The rectangle is relative to the start of the baseline, so its top is normally negative and
    // is added to the baseline below.
    const QRectF ink = metrics.tightBoundingRect(item.text);
    double x = item.left;
    double baseline = item.top + metrics.ascent();
    double width = metrics.horizontalAdvance(item.text);
    if (item.kind == PageItem::Kind::TextInBox) {
        // A text wider than its cell is narrowed, never widened: 1200 twips in a cell of 1000
        // gives about 0.83. The height is not scaled.
        const double squeeze = width > item.width ? item.width / width : 1.0;
        width *= squeeze;
        if (item.alignment == documents::TextAlign::RightMiddle)
            x = item.right() - width;
        // Both middle alignments centre ascent plus descent in the cell. With a top of 5800, a
        // height of 300, an ascent of 150 and a descent of 50, the baseline is at 5800 + 50 + 150
        // = 6000.
        if (item.alignment != documents::TextAlign::LeftTop)
            baseline = item.top + (item.height - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
        return QRectF(x + ink.left() * squeeze, baseline + ink.top(), ink.width() * squeeze, ink.height());
    }
    return QRectF(x + ink.left(), baseline + ink.top(), ink.width(), ink.height());
}

} // namespace support
