/*
 * Paints the items of a laid-out page with a QPainter, in twips. The painter needs scaleToTwips
 * first, since paintPage passes item positions on unchanged. Text is measured and drawn with the
 * same pageFont, so textLineRect gives the place where drawText really puts it.
 */
#include "PagePainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace documents {

namespace {

// Outline of a box: a thin rule, 3/4 point.
constexpr qreal BoxPenWidth = 15;

// The static value runs the registration once, on the first pageFont call. The list gives Qt
// monospaced faces to try in order where "Curr" is not installed.
void registerFaces()
{
    static const bool registered = [] {
        QFont::insertSubstitutions(
            "Curr", {"Liberation Mono", "Nimbus Mono PS", "Courier New", "Courier", "FreeMono", "DejaVu Sans Mono"});
        return true;
    }();
    Q_UNUSED(registered);
}

void drawText(QPainter &painter, const PageItem &item)
{
    const QFont font = pageFont(item.style);
    painter.setFont(font);
    painter.setPen(toQColor(item.style.textColor));

    const QRectF line = textLineRect(item);
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(item.text);
    // A text wider than its box is drawn condensed so that it never reaches
    // into the next column.
    const qreal squeeze = textWidth > 0 ? line.width() / textWidth : 1.0;

    painter.save();
    // drawText places the baseline at the given point, hence the ascent. Moving before scaling
    // keeps the left edge fixed while the text narrows: 1250 twips of text in a box of 1000 gets a
    // factor of 0.8.
    painter.translate(line.left(), line.top() + metrics.ascent());
    painter.scale(squeeze, 1.0);
    painter.drawText(QPointF(0, 0), item.text);
    painter.restore();
}

} // namespace

QFont pageFont(const TextStyle &style)
{
    registerFaces();
    QFont font(style.fontName);
    // A point is 20 twips, so 10 points become 200 pixels. The lower bound is there because Qt
    // needs a pixel size above zero.
    font.setPixelSize(qMax(1, qRound(style.fontSize * 20))); // one pixel is one twip
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting); // the same metrics on every device
    return font;
}

QRectF textLineRect(const PageItem &item)
{
    const QFontMetricsF metrics(pageFont(item.style));
    const qreal textWidth = metrics.horizontalAdvance(item.text);
    const qreal lineHeight = metrics.ascent() + metrics.descent();
    if (item.kind != PageItem::Kind::TextInBox)
        return QRectF(item.left, item.top, textWidth, lineHeight);

    const qreal top = item.alignment == TextAlign::LeftTop ? item.top : item.top + (item.height - lineHeight) / 2;
    // A box without a positive width sets no limit, and the text keeps its natural width.
    const qreal drawnWidth = textWidth > item.width && item.width > 0 ? item.width : textWidth;
    const qreal left = item.alignment == TextAlign::RightMiddle ? item.right() - drawnWidth : item.left;
    return QRectF(left, top, drawnWidth, lineHeight);
}

void scaleToTwips(QPainter &painter, const QPaintDevice &device)
{
    // On a 600 dpi device the factor is about 0.417, so 300 twips become 125 dots.
    painter.scale(device.logicalDpiX() / 1440.0, device.logicalDpiY() / 1440.0);
}

void paintPage(QPainter &painter, const Page &page)
{
    painter.save();
    // Lossless: the PDF writer would otherwise store pictures as JPEG, which
    // blurs the sharp edges of a logo.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform
                           | QPainter::LosslessImageRendering);
    // Items are painted in list order, so a filled box covers what came before it.
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
        case PageItem::Kind::TextInBox:
            drawText(painter, item);
            break;
        case PageItem::Kind::Box: {
            QPen pen(toQColor(item.lineColor), BoxPenWidth);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(toQColor(item.fillColor));
            painter.drawRect(QRectF(item.left, item.top, item.width, item.height));
            break;
        }
        case PageItem::Kind::Image:
            // The picture is stretched to the item's rectangle, whatever resolution it states
            // itself.
            painter.drawImage(QRectF(item.left, item.top, item.width, item.height), item.image);
            break;
        }
    }
    painter.restore();
}

} // namespace documents
