/*
 * Records drawing calls as page items; nothing is painted here. A drawing operation builds an item
 * from the settings in force, and place() shifts it by the origin and appends it to the last page,
 * so changing a setting later leaves placed items as they were. The usual order is BeginDocument,
 * drawing with NewPage between pages, then FinishDocument, whose signal tells views that the pages
 * are complete.
 */
#include "PrintDocument.h"

#include "PrintedText.h"

#include <QColor>

namespace documents {

// Red sits in the low byte, the reverse of Qt's own QRgb, so the bytes are taken apart by hand:
// 65535 gives red 255, green 255, blue 0, which is yellow.
QColor toQColor(quint32 color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

namespace {

// The size a picture states for itself, in twips.
QSizeF statedTwips(const QImage &picture)
{
    // A picture whose file states no resolution carries Qt's default one, the
    // screen's; that says nothing about the size the picture was made for.
    const QImage unstated(1, 1, QImage::Format_RGB32);
    const bool stated = picture.dotsPerMeterX() > 0 && picture.dotsPerMeterY() > 0
        && (picture.dotsPerMeterX() != unstated.dotsPerMeterX() || picture.dotsPerMeterY() != unstated.dotsPerMeterY());
    if (!stated)
        return QSizeF(picture.width(), picture.height()) * PrintDocument::TwipsPerImagePixel;
    // An inch is 0.0254 m. 600 pixels at 11811 dots per metre (300 per inch) come to about 2880
    // twips, two inches.
    constexpr double TwipsPerMeter = 1440 / 0.0254;
    return QSizeF(picture.width() * TwipsPerMeter / picture.dotsPerMeterX(),
                  picture.height() * TwipsPerMeter / picture.dotsPerMeterY());
}

} // namespace

PrintDocument::PrintDocument(QObject *parent) : QObject(parent) {}

void PrintDocument::PaperSize(QPageSize::PageSizeId size) { m_pageSize = QPageSize(size); }

void PrintDocument::Orientation(QPageLayout::Orientation orientation) { m_orientation = orientation; }

int PrintDocument::pageWidth() const
{
    const QSize points = m_pageSize.sizePoints();
    // A point is 20 twips. Letter, 612 by 792 points, is 12240 wide in portrait and 15840 in
    // landscape, where the sides swap.
    return 20 * (m_orientation == QPageLayout::Portrait ? points.width() : points.height());
}

int PrintDocument::pageHeight() const
{
    const QSize points = m_pageSize.sizePoints();
    return 20 * (m_orientation == QPageLayout::Portrait ? points.height() : points.width());
}

void PrintDocument::BeginDocument()
{
    // The cursor is not among the values reset here; it stays where the former document left it
    // until it is set.
    m_pages = {Page{}};
    m_docName.clear();
    m_finished = false;
    m_originX = 0;
    m_originY = 0;
    m_style.bold = false;
    m_style.underline = false;
    m_style.textColor = Colors::Black;
    m_lineColor = Colors::Black;
    m_fillColor = Colors::White;
    m_alignment = TextAlign::LeftMiddle;
}

void PrintDocument::FinishDocument()
{
    if (m_pages.isEmpty())
        m_pages.append(Page{});
    m_finished = true;
    emit finished();
}

void PrintDocument::NewPage() { m_pages.append(Page{}); }

void PrintDocument::PrintAtCursor(const QString &text)
{
    placeText(PageItem::Kind::Text, text, m_cursorX, m_cursorY, 0, 0);
}

void PrintDocument::PrintInBox(const QString &text, int left, int top, int width, int height)
{
    placeText(PageItem::Kind::TextInBox, text, left, top, width, height);
}

void PrintDocument::DrawBox(int left, int top, int right, int bottom)
{
    PageItem item;
    item.kind = PageItem::Kind::Box;
    item.left = left;
    item.top = top;
    item.width = right - left;
    item.height = bottom - top;
    item.lineColor = m_lineColor;
    item.fillColor = m_fillColor;
    place(item);
}

QRect PrintDocument::DrawImage(const QImage &picture, int left, int top)
{
    if (picture.isNull())
        return {};
    PageItem item;
    item.kind = PageItem::Kind::Image;
    item.left = left;
    item.top = top;
    QSizeF size = statedTwips(picture);
    // The printable area: the margins set, the right one as wide as the left.
    const QSizeF room(pageWidth() - m_marginLeft - m_originX - left, pageHeight() - m_marginBottom - m_originY - top);
    // Scaling only ever shrinks. With 10800 by 9000 twips of room, a picture of 14400 by 7200
    // becomes 10800 by 5400. A point outside the printable area leaves no room to scale into, so
    // the picture then keeps its size.
    if (room.width() > 0 && room.height() > 0 && (size.width() > room.width() || size.height() > room.height()))
        size.scale(room, Qt::KeepAspectRatio);
    item.width = qMax(1, qRound(size.width()));
    item.height = qMax(1, qRound(size.height()));
    item.image = picture;
    // Taken without the origin, in the caller's own coordinates; place() adds the origin to its
    // copy of the item.
    const QRect placed(item.left, item.top, item.width, item.height);
    place(item);
    return placed;
}

void PrintDocument::placeText(PageItem::Kind kind, const QString &text, int left, int top, int width, int height)
{
    if (text.isEmpty())
        return;
    PageItem item;
    item.kind = kind;
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    item.text = asOneLine(text); // a page line draws a line break as nothing
    item.style = m_style;
    item.alignment = m_alignment;
    place(item);
}

void PrintDocument::place(PageItem item)
{
    if (m_pages.isEmpty()) // drawing before BeginDocument starts page 1
        m_pages.append(Page{});
    item.left += m_originX;
    item.top += m_originY;
    m_pages.last().items.append(std::move(item));
}

} // namespace documents
