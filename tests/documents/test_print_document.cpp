// The print document's operations and the page painter that draws them.
#include "DocumentTestSupport.h"

#include <QFontInfo>
#include <QSignalSpy>
#include <QtTest>

using namespace documents;
using namespace support;

namespace {

using Kind = PageItem::Kind;

// Paints one page onto a white image at the given pixels per inch.
QImage render(const Page &page, const PrintDocument &document, int dpi)
{
    // Page sizes are in twips, 1440 to the inch. Multiplying before dividing keeps the integer
    // result exact: 12240 twips at 144 per inch give 1224 pixels.
    QImage image(document.pageWidth() * dpi / 1440, document.pageHeight() * dpi / 1440, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and darkArea would take leftovers for ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    // From here on the painter takes twips, so paintPage draws with the items' own coordinates at
    // any resolution.
    painter.scale(dpi / 1440.0, dpi / 1440.0);
    paintPage(painter, page);
    return image;
}

// The smallest rectangle, in twips, holding every pixel darker than mid-grey.
QRectF darkArea(const QImage &image, int dpi)
{
    // The limits start inside out, so the first dark pixel sets all four. If none is found, right
    // stays at -1.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    if (right < 0)
        return {};
    const double twips = 1440.0 / dpi;
    // Right and bottom are the last dark pixels themselves, hence the added one: a single dark
    // pixel at 288 per inch measures 5 by 5 twips, not nothing.
    return QRectF(left * twips, top * twips, (right - left + 1) * twips, (bottom - top + 1) * twips);
}

} // namespace

// Two kinds of checks share this class. Some read the items a document has stored, to see what the
// drawing calls recorded; the others paint a page through render and look at its pixels or the
// extent of its ink.
class PrintDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void beginDropsThePreviousDocument();
    void itemsTakeTheStyleInForce();
    void emptyTextsAndPicturesPlaceNothing();
    void finishTellsTheViews();
    void colours_data();
    void colours();
    void currIsAMonospacedCourierFace();
    void alignmentPlacesTextInItsBox_data();
    void alignmentPlacesTextInItsBox();
    void boxesAndPicturesArePainted();
    void picturesTakeTheSizeTheyState_data();
    void picturesTakeTheSizeTheyState();
};

void PrintDocumentTest::beginDropsThePreviousDocument()
{
    // The first document moves every setting away from the value expected after a restart, so
    // anything carried over shows up in the second.
    PrintDocument document;
    document.BeginDocument();
    document.FontName("Curr");
    document.FontSize(14);
    document.FontBold(true);
    document.FontUnderline(true);
    document.TextColor(Colors::Yellow);
    document.FillColor(Colors::Black);
    document.TextAlignment(TextAlign::RightMiddle);
    document.PrintAtCursor("old");
    document.NewPage();
    document.DrawBox(0, 0, 10, 10);
    document.DocName("Invoice 1001");
    QCOMPARE(document.pageCount(), 2);

    document.BeginDocument();
    QCOMPARE(document.pageCount(), 1);
    // A begun document already has its first page, and that page is empty.
    QVERIFY(document.page(0).items.isEmpty());
    QVERIFY(!document.isFinished());
    QCOMPARE(document.DocName(), QString()); // the next layout names its own

    // Face and size stay; style, colours and alignment start afresh.
    document.PrintAtCursor("new");
    document.PrintInBox("cell", 0, 0, 100, 100);
    document.DrawBox(0, 0, 10, 10);
    const auto &items = document.page(0).items;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(items[0].style, (TextStyle{"Curr", 14, false, false, Colors::Black}));
    QCOMPARE(items[1].alignment, TextAlign::LeftMiddle);
    QCOMPARE(items[2].fillColor, Colors::White);
    QCOMPARE(items[2].lineColor, Colors::Black);
}

void PrintDocumentTest::itemsTakeTheStyleInForce()
{
    PrintDocument document;
    // Set before BeginDocument on purpose: the face must still be in force for the first text,
    // while the size is replaced by 8 further down.
    document.FontName("Curr");
    document.FontSize(10);
    document.BeginDocument();
    document.CursorX(700);
    document.CursorY(2700);
    document.FontSize(8);
    document.FontBold(true);
    document.TextColor(Colors::White);
    document.PrintAtCursor("at cursor");
    // No cursor call comes in between, so both texts must land on 700, 2700: printing doesn't move
    // the cursor.
    document.PrintAtCursor("cursor stays");
    // Set after two texts were placed. Those keep their own copy of the style, so the first one
    // must still be without underline.
    document.FontUnderline(true);
    document.TextAlignment(TextAlign::RightMiddle);
    document.PrintInBox("in box", 6500, 5800, 800, 250);
    document.LineColor(Colors::Yellow);
    document.FillColor(Colors::Black);
    // DrawBox takes two corners, while the item holds a size: 11800 - 500 = 11300 wide and 5750 -
    // 5150 = 600 high.
    document.DrawBox(500, 5150, 11800, 5750);
    document.NewPage();
    document.DrawImage(sampleLogo(20, 10), 400, 500);

    const auto &items = document.page(0).items;
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0].kind, Kind::Text);
    QCOMPARE(QPoint(items[0].left, items[0].top), QPoint(700, 2700));
    QCOMPARE(items[0].style, (TextStyle{"Curr", 8, true, false, Colors::White}));
    QCOMPARE(QPoint(items[1].left, items[1].top), QPoint(700, 2700));
    QCOMPARE(items[2].kind, Kind::TextInBox);
    QCOMPARE(QRect(items[2].left, items[2].top, items[2].width, items[2].height), QRect(6500, 5800, 800, 250));
    QCOMPARE(items[2].alignment, TextAlign::RightMiddle);
    QVERIFY(items[2].style.underline);
    QCOMPARE(items[3].kind, Kind::Box);
    QCOMPARE(QRect(items[3].left, items[3].top, items[3].width, items[3].height), QRect(500, 5150, 11300, 600));
    QCOMPARE(items[3].lineColor, Colors::Yellow);
    QCOMPARE(items[3].fillColor, Colors::Black);

    // A picture at its own size: one pixel is 15 twips.
    const PageItem &image = document.page(1).items.at(0);
    QCOMPARE(image.kind, Kind::Image);
    QCOMPARE(QRect(image.left, image.top, image.width, image.height), QRect(400, 500, 300, 150));
}

void PrintDocumentTest::emptyTextsAndPicturesPlaceNothing()
{
    PrintDocument document;
    document.BeginDocument();
    // A page is open during these calls, so anything placed by them would be found on it.
    document.PrintAtCursor(QString());
    document.PrintInBox(QString(), 0, 0, 100, 100);
    document.DrawImage(QImage(), 0, 0);
    QVERIFY(document.page(0).items.isEmpty());
}

void PrintDocumentTest::finishTellsTheViews()
{
    PrintDocument document;
    // The spy counts only what is emitted after it is connected, so it comes before the document
    // is begun.
    QSignalSpy finished(&document, &PrintDocument::finished);
    document.BeginDocument();
    document.PrintAtCursor("x");
    // Beginning and printing must not announce a finished document.
    QCOMPARE(finished.count(), 0);
    document.FinishDocument();
    QCOMPARE(finished.count(), 1);
    QVERIFY(document.isFinished());
}

void PrintDocumentTest::colours_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("black") << Colors::Black << QColor(0, 0, 0);
    QTest::newRow("yellow") << Colors::Yellow << QColor(255, 255, 0);
    QTest::newRow("white") << Colors::White << QColor(255, 255, 255);
    // Values hold red in the low byte, green in the middle and blue in the high one. The cast is
    // needed because QTest insists on the column's exact type, and a bare literal would be an int.
    QTest::newRow("red in the low byte") << quint32(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("blue in the high byte") << quint32(0xFF0000) << QColor(0, 0, 255);
}

void PrintDocumentTest::colours()
{
    QFETCH(quint32, value);
    QFETCH(QColor, color);
    QCOMPARE(toQColor(value), color);
}

void PrintDocumentTest::currIsAMonospacedCourierFace()
{
    const QFont font = pageFont(TextStyle{"Curr", 10});
    // QFontInfo describes the font really found on the system, whereas QFont would just repeat
    // what was asked for.
    const QFontInfo info(font);
    QVERIFY2(info.fixedPitch(), qPrintable(info.family()));
    QVERIFY2(info.family().contains("Mono") || info.family().contains("Courier"), qPrintable(info.family()));
    // Courier's advance is 0.6 of the size: 120 twips at 10 points, 12 characters an inch.
    const QFontMetricsF metrics(font);
    QVERIFY2(qAbs(metrics.horizontalAdvance("M") - 120) < 1,
             qPrintable(QString::number(metrics.horizontalAdvance("M"))));
    // The narrowest and widest letters run equally long only in a monospaced face.
    QCOMPARE(metrics.horizontalAdvance("iiiiiiiiii"), metrics.horizontalAdvance("MMMMMMMMMM"));
    QVERIFY(QFontInfo(pageFont(TextStyle{"Curr", 10, true})).bold());
}

void PrintDocumentTest::alignmentPlacesTextInItsBox_data()
{
    QTest::addColumn<TextAlign>("alignment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("box");

    // Five characters take 5 * 120 = 600 twips of the 3000, which leaves room for left and right
    // to differ.
    const QRect cell(3000, 5800, 3000, 300);
    QTest::newRow("6 left, centred") << TextAlign::LeftMiddle << "HMHMH" << cell;
    // The box is 900 high, far more than one line, so a line centred by mistake would stand
    // clearly below the top.
    QTest::newRow("7 left, top") << TextAlign::LeftTop << "HMHMH" << QRect(1000, 5900, 3000, 900);
    QTest::newRow("8 right, centred") << TextAlign::RightMiddle << "HMHMH" << cell;
    // 60 characters need 7200 twips in a box of 3000; the next row needs 2400 in one of 800.
    QTest::newRow("too wide, left") << TextAlign::LeftMiddle << QString(60, 'H') << cell;
    QTest::newRow("too wide, right") << TextAlign::RightMiddle << QString(20, 'H') << QRect(6500, 5800, 800, 300);
}

void PrintDocumentTest::alignmentPlacesTextInItsBox()
{
    QFETCH(TextAlign, alignment);
    QFETCH(QString, text);
    QFETCH(QRect, box);

    PrintDocument document;
    subOpenPP1(document);
    // Set once the page is open, because beginning a document puts the alignment back to
    // LeftMiddle. The font is left alone: the measurements below count on Curr at 10 points being
    // in force.
    document.TextAlignment(alignment);
    document.PrintInBox(text, box.x(), box.y(), box.width(), box.height());
    const int dpi = 288;
    const QRectF ink = darkArea(render(document.page(0), document, dpi), dpi);
    // Two pixels at 288 per inch, which is 10 twips, to allow for smoothed edges.
    const double slack = 2 * 1440.0 / dpi;

    // Capital letters without descenders: their ink is the cap height.
    const double capHeight = QFontMetricsF(pageFont(TextStyle{"Curr", 10})).capHeight();
    QVERIFY2(qAbs(ink.height() - capHeight) < 2 * slack, qPrintable(QString::number(ink.height())));
    // This holds for the texts that are too wide as well: whatever doesn't fit must be cut off at
    // the box, not painted beyond it.
    QVERIFY2(ink.left() >= box.left() - slack && ink.right() <= box.left() + box.width() + slack,
             qPrintable(QStringLiteral("ink from %1 to %2").arg(ink.left()).arg(ink.right())));
    // 120 twips is the advance of one Curr character at 10 points.
    const bool wide = text.size() * 120 > box.width();
    // A text that is too wide fills its box, so its ink must come near both edges; a short one
    // only near the edge it is aligned to. The 30 twips allow for the blank part of a letter's
    // cell beside its strokes.
    if (alignment == TextAlign::RightMiddle || wide)
        QVERIFY(qAbs(ink.right() - (box.left() + box.width())) < 30 + slack);
    if (alignment != TextAlign::RightMiddle || wide)
        QVERIFY(qAbs(ink.left() - box.left()) < 30 + slack);

    const QFontMetricsF metrics(pageFont(TextStyle{"Curr", 10}));
    // Centring goes by the whole line, ascent plus descent. With an ascent of 170 and a descent of
    // 60, say, a box at 5800 that is 300 high starts its line at 5800 + (300 - 230) / 2 = 5835.
    const double lineTop = alignment == TextAlign::LeftTop
        ? box.top()
        : box.top() + (box.height() - metrics.ascent() - metrics.descent()) / 2;
    // The baseline lies one ascent below the line's top, and capitals rise from it by the cap
    // height.
    const double capTop = lineTop + metrics.ascent() - capHeight;
    QVERIFY2(qAbs(ink.top() - capTop) < 2 * slack,
             qPrintable(QStringLiteral("ink top %1, expected %2").arg(ink.top()).arg(capTop)));
}

void PrintDocumentTest::boxesAndPicturesArePainted()
{
    PrintDocument document;
    subOpenPP1(document);
    document.LineColor(Colors::Black);
    document.FillColor(Colors::Yellow);
    // At ten twips a pixel the box covers pixels 144 to 288 both ways, so 216 is its middle and
    // 120 lies left of it.
    document.DrawBox(1440, 1440, 2880, 2880);
    // The picture covers pixels 432 to 576 across and 144 to 216 down. The points checked are 4
    // pixels in from its top left corner, its centre, 6 pixels before its right edge and 4 pixels
    // past it.
    document.DrawImage(sampleLogo(96, 48), 4320, 1440); // one inch by half an inch
    const int dpi = 144;                                // ten twips a pixel
    const QImage image = render(document.page(0), document, dpi);

    QCOMPARE(QColor(image.pixel(216, 216)), QColor(255, 255, 0)); // inside the box
    QVERIFY(qGray(image.pixel(144, 216)) < 128);                  // its outline
    QCOMPARE(QColor(image.pixel(120, 216)), QColor(Qt::white));   // outside
    // The picture: its blue border and white middle, one inch wide.
    QCOMPARE(QColor(image.pixel(436, 148)), QColor(20, 70, 140));
    QCOMPARE(QColor(image.pixel(504, 180)), QColor(Qt::white));
    QCOMPARE(QColor(image.pixel(570, 148)), QColor(20, 70, 140));
    QCOMPARE(QColor(image.pixel(580, 148)), QColor(Qt::white));
}

void PrintDocumentTest::picturesTakeTheSizeTheyState_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSize>("dotsPerInch"); // 0 when the file states none
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("twips");

    // 600 pixels at 300 per inch make 2 inches, or 2880 twips. The next row reaches the same size
    // from far fewer pixels.
    QTest::newRow("300 per inch") << QSize(600, 300) << QSize(300, 300) << QPoint(400, 500) << QSize(2880, 1440);
    QTest::newRow("72 per inch") << QSize(144, 72) << QSize(72, 72) << QPoint(400, 500) << QSize(2880, 1440);
    QTest::newRow("96 per inch") << QSize(120, 80) << QSize(96, 96) << QPoint(400, 500) << QSize(1800, 1200);
    // Without a stated resolution 96 per inch applies, so the result equals the row above.
    QTest::newRow("none stated") << QSize(120, 80) << QSize(0, 0) << QPoint(400, 500) << QSize(1800, 1200);
    // Each axis goes by its own resolution: 200 / 200 and 100 / 100 are both one inch, so a
    // picture twice as wide as high in pixels is placed as a square.
    QTest::newRow("unequal axes") << QSize(200, 100) << QSize(200, 100) << QPoint(400, 500) << QSize(1440, 1440);
    // Wider than the page at the size it states: shrunk in proportion to end
    // at the printable area's right edge, 50 twips from the paper's.
    QTest::newRow("wider than the page") << QSize(1200, 120) << QSize(72, 72) << QPoint(400, 500)
                                         << QSize(12240 - 50 - 400, 1179);
    // It would be 1440 by 28800 twips. From 500 down, with 500 kept free at the bottom, 14840
    // remain, and the width shrinks by the same ratio: 1440 * 14840 / 28800 = 742.
    QTest::newRow("taller than the page")
        << QSize(100, 2000) << QSize(100, 100) << QPoint(400, 500) << QSize(742, 15840 - 500 - 500);
}

void PrintDocumentTest::picturesTakeTheSizeTheyState()
{
    QFETCH(QSize, pixels);
    QFETCH(QSize, dotsPerInch);
    QFETCH(QPoint, at);
    QFETCH(QSize, twips);

    QImage picture = sampleLogo(pixels.width(), pixels.height());
    // A size of zero counts as empty, so the picture keeps the resolution settings it was made
    // with.
    if (!dotsPerInch.isEmpty()) {
        // QImage stores whole dots per metre, so the resolution is slightly off: 72 per inch
        // becomes 2835, and 144 pixels then come to about 2879.6 twips. The expected 2880
        // therefore also depends on the size being rounded, not cut off.
        picture.setDotsPerMeterX(qRound(dotsPerInch.width() / 0.0254));
        picture.setDotsPerMeterY(qRound(dotsPerInch.height() / 0.0254));
    }
    PrintDocument document;
    subOpenPP1(document);
    document.DrawImage(picture, at.x(), at.y());
    // value(0) gives a default item if nothing was placed, so the comparisons below fail instead
    // of reading past the end of the list.
    const PageItem &item = document.page(0).items.value(0);
    QCOMPARE(item.kind, Kind::Image);
    QCOMPARE(QRect(item.left, item.top, item.width, item.height), QRect(at, twips));
    QCOMPARE(item.image, picture); // its own pixels, whatever size it is placed at
}

QTEST_MAIN(PrintDocumentTest)
#include "test_print_document.moc"
