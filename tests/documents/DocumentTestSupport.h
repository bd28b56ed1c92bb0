// Ways to look at the items a laid-out invoice places; the invoices come from SampleInvoices.h.
#pragma once

#include "InvoiceLayout.h"
#include "PagePainter.h"
#include "SampleInvoices.h"

#include <QFontMetricsF>
#include <QRectF>

namespace support {

using documents::PageItem;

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
