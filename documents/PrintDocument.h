// The print document: pages of placed items built through drawing operations,
// in twips (1/1440 inch) from each page's top-left corner, Y growing downward.
// It only records what is placed; PagePainter draws it for every output.
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QString>

namespace documents {

// Colours are 24-bit values with red in the low byte, then green, then blue.
namespace Colors {
constexpr quint32 Black = 0;
constexpr quint32 Yellow = 65535;
constexpr quint32 White = 16777215;
} // namespace Colors

QColor toQColor(quint32 color);

// Placement of text within its box, by code.
enum class TextAlign {
    LeftMiddle = 6,  // left edge, centred vertically (text cells)
    LeftTop = 7,     // left edge, at the top
    RightMiddle = 8, // right edge, centred vertically (quantities and amounts)
};

struct TextStyle {
    QString fontName;
    double fontSize = 10; // points
    bool bold = false;
    bool underline = false;
    quint32 textColor = Colors::Black;

    bool operator==(const TextStyle &) const = default;
};

struct PageItem {
    enum class Kind {
        Text,      // one line, its top-left corner at (left, top); width and height 0
        TextInBox, // one line inside the box, placed by the alignment
        Box,       // rectangle outlined in the line colour, filled with the fill colour
        Image,     // a picture at its own size
    };

    Kind kind = Kind::Text;
    int left = 0, top = 0, width = 0, height = 0; // twips
    QString text;
    TextStyle style;
    TextAlign alignment = TextAlign::LeftTop; // the alignment in force; places TextInBox only
    quint32 lineColor = Colors::Black;
    quint32 fillColor = Colors::White;
    QImage image;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const PageItem &) const = default;
};

struct Page {
    QList<PageItem> items; // in drawing order: later items are drawn over earlier ones

    bool operator==(const Page &) const = default;
};

class PrintDocument : public QObject {
    Q_OBJECT
public:
    // The size of a picture whose file states no resolution: one pixel stands
    // for one screen pixel at 96 per inch.
    static constexpr int TwipsPerImagePixel = 15;

    explicit PrintDocument(QObject *parent = nullptr);

    // Page set-up; takes effect for the pages that follow.
    void PaperSize(QPageSize::PageSizeId size);
    void Orientation(QPageLayout::Orientation orientation);
    void MarginLeft(int twips) { m_marginLeft = twips; }
    void MarginTop(int twips) { m_marginTop = twips; }
    void MarginBottom(int twips) { m_marginBottom = twips; }
    int MarginLeft() const { return m_marginLeft; }
    int MarginTop() const { return m_marginTop; }
    int MarginBottom() const { return m_marginBottom; }
    int pageWidth() const;  // twips
    int pageHeight() const; // twips
    // The paper and orientation, without margins: items are placed from the paper's corner.
    QPageLayout pageLayout() const { return QPageLayout(m_pageSize, m_orientation, QMarginsF()); }
    // Where the layout's (0, 0) stands on the paper, in twips: every item
    // placed after is moved by it, so one layout sits on papers of other
    // sizes. BeginDocument puts it back at the paper's corner.
    void Origin(int x, int y)
    {
        m_originX = x;
        m_originY = y;
    }
    int OriginX() const { return m_originX; }
    int OriginY() const { return m_originY; }

    // Drops the previous document and starts an empty page 1. The font face,
    // size, paper and margins set before stay, the origin is the paper's corner; bold and underline are off, the text
    // and line colours black, the fill colour white, the alignment 6 (left,
    // centred vertically), so a report looks the same with or without an invoice before it.
    void BeginDocument();
    // Completes the document and tells the views (finished()).
    void FinishDocument();
    // What follows goes on a fresh page.
    void NewPage();

    void FontName(const QString &name) { m_style.fontName = name; }
    void FontSize(double points) { m_style.fontSize = points; }
    void FontBold(bool on) { m_style.bold = on; }
    void FontUnderline(bool on) { m_style.underline = on; }
    void TextColor(quint32 color) { m_style.textColor = color; }
    void LineColor(quint32 color) { m_lineColor = color; }
    void FillColor(quint32 color) { m_fillColor = color; }
    void TextAlignment(TextAlign alignment) { m_alignment = alignment; }
    QString FontName() const { return m_style.fontName; }
    double FontSize() const { return m_style.fontSize; }
    bool FontBold() const { return m_style.bold; }
    TextAlign TextAlignment() const { return m_alignment; }

    void CursorX(int twips) { m_cursorX = twips; }
    void CursorY(int twips) { m_cursorY = twips; }

    // One line of text, its top-left corner at the cursor. The cursor stays.
    // Empty text places nothing. Here and in PrintInBox a line break in the
    // text (a stored text of an older program) is placed as a blank.
    void PrintAtCursor(const QString &text);
    // One line of text inside the box, placed by the alignment in force; a
    // text wider than its box is drawn narrower so that it stays inside.
    // Empty text places nothing.
    void PrintInBox(const QString &text, int left, int top, int width, int height);
    // Rectangle from (left, top) to (right, bottom) in the line and fill colours.
    void DrawBox(int left, int top, int right, int bottom);
    // The picture at its own size, top-left at the point: the physical size its
    // file states through its resolution (a 600-pixel logo of 300 per inch is
    // two inches wide), else TwipsPerImagePixel a pixel. A picture that would
    // reach past the page's printable area is made smaller, in proportion, to
    // end at its edge. The picture keeps its pixels; outputs draw it at full
    // resolution. An empty picture places nothing. Answers where the picture
    // stands, from the origin (an empty rectangle for none).
    QRect DrawImage(const QImage &picture, int left, int top);

    // The document's name: the title of its PDF file and the name of its print
    // job. A new document starts without one; each layout names its own.
    void DocName(const QString &name) { m_docName = name; }
    QString DocName() const { return m_docName; }

    bool isFinished() const { return m_finished; }
    int pageCount() const { return int(m_pages.size()); }
    const QList<Page> &pages() const { return m_pages; }
    const Page &page(int index) const { return m_pages.at(index); }

signals:
    // The document was completed; a view shows it now.
    void finished();

private:
    void placeText(PageItem::Kind kind, const QString &text, int left, int top, int width, int height);
    void place(PageItem item);

    QPageSize m_pageSize{QPageSize::Letter};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    int m_marginLeft = 0, m_marginTop = 0, m_marginBottom = 0;
    int m_originX = 0, m_originY = 0;

    TextStyle m_style;
    quint32 m_lineColor = Colors::Black;
    quint32 m_fillColor = Colors::White;
    TextAlign m_alignment = TextAlign::LeftMiddle;
    int m_cursorX = 0, m_cursorY = 0;

    QList<Page> m_pages;
    QString m_docName;
    bool m_finished = false;
};

} // namespace documents
