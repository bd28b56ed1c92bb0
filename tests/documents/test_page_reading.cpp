// A page's text in reading order, as the preview gives it to a screen reader.
#include "DocumentOutput.h"
#include "DocumentTestSupport.h"
#include "PageReading.h"
#include "PdfWords.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace documents;
using namespace support;

// Checks that a page's placed items come back as text in reading order, with tabs between the
// texts of a row and newlines between rows. Hand-made pages pin down the row rules one at a time.
// A generated two-page invoice is then compared with the words of the PDF made from the same
// document, which are put in order here by separate code. The last test goes from items to text,
// looking for each drawn text on its own page. Page has to be declared as a metatype before it can
// be a test data column.
Q_DECLARE_METATYPE(documents::Page)

namespace {

using Kind = PageItem::Kind;

// Width and height stay at their defaults, so only the font tells how tall the line is.
PageItem text(const QString &words, int left, int top)
{
    PageItem item;
    item.kind = Kind::Text;
    item.left = left;
    item.top = top;
    item.text = words;
    item.style.fontName = "Arial";
    return item;
}

PageItem inBox(const QString &words, int left, int top, int width, int height, TextAlign alignment)
{
    PageItem item = text(words, left, top);
    item.kind = Kind::TextInBox;
    item.width = width;
    item.height = height;
    item.alignment = alignment;
    return item;
}

PageItem box(int left, int top, int width, int height)
{
    PageItem item;
    item.kind = Kind::Box;
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    return item;
}

// The placed size is fixed at 1000 by 1000, whatever the pixel size of the logo.
PageItem picture(int left, int top)
{
    PageItem item;
    item.kind = Kind::Image;
    item.left = left;
    item.top = top;
    item.width = item.height = 1000;
    item.image = sampleLogo();
    return item;
}

// The PDF's words of one page as a reader takes them: rows of words whose
// middles lie within each other's height, top to bottom, each row left to right.
QStringList pdfWordsInReadingOrder(QList<Word> words)
{
    // Rows are built by comparing with the last row only, so the words must already run from top
    // to bottom. The stable sort leaves words with equal tops in the order they came.
    std::stable_sort(words.begin(), words.end(),
                     [](const Word &a, const Word &b) { return a.box.top() < b.box.top(); });
    const auto within = [](const QRectF &box, double y) { return y >= box.top() && y <= box.bottom(); };
    QList<QList<Word>> rows;
    for (const Word &word : std::as_const(words)) {
        // A word is measured against the first word of the row, not its latest, so a row can't
        // creep down the page through a chain of slightly lower words.
        const QRectF rowStart = rows.isEmpty() ? QRectF() : rows.last().first().box;
        // Both middles have to fit. A tall title from 0 to 60 holds the middle of small print from
        // 5 to 25, but its own middle, 30, lies below that print, so the two stay apart.
        if (!rows.isEmpty() && within(rowStart, word.box.center().y()) && within(word.box, rowStart.center().y()))
            rows.last().append(word);
        else
            rows.append({word});
    }
    QStringList read;
    for (QList<Word> &row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
        for (const Word &word : std::as_const(row))
            read.append(word.text);
    }
    return read;
}

} // namespace

class PageReadingTest : public QObject {
    Q_OBJECT
private slots:
    void readsRowsTopToBottomAndLeftToRight_data();
    void readsRowsTopToBottomAndLeftToRight();
    void invoicePagesReadAsTheirPdfReads_data();
    void invoicePagesReadAsTheirPdfReads();
    void everyDrawnTextIsReadOnItsOwnPage();
};

void PageReadingTest::readsRowsTopToBottomAndLeftToRight_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("read");

    QTest::newRow("nothing placed") << Page{} << QString();
    // Left edges 400, 3000 and 6000 decide the order, not the order of drawing.
    QTest::newRow("a row drawn right to left")
        << Page{{text("Total", 6000, 1000), text("Amount", 3000, 1000), text("Item", 400, 1000)}}
        << QString("Item\tAmount\tTotal");
    QTest::newRow("rows drawn bottom to top")
        << Page{{text("Third", 400, 3000), text("Second", 400, 2000), text("First", 400, 1000)}}
        << QString("First\nSecond\nThird");
    // Cells centred in a row's boxes stand lower than a text placed at the row's top, yet on its line.
    QTest::newRow("cells centred in their boxes beside a text at the top")
        << Page{{inBox("12.50", 5000, 1000, 1500, 300, TextAlign::RightMiddle),
                 inBox("Widget", 2000, 1000, 2500, 300, TextAlign::LeftMiddle), text("K1", 400, 1040)}}
        << QString("K1\tWidget\t12.50");
    // The box reaches from 1000 to 4000 with its middle at 2500, close to "Below" at 2400. Going
    // by the box would pair those two; going by the drawn line pairs "Notes" with "Beside".
    QTest::newRow("a text in a tall box stands where it is drawn, at the box's top")
        << Page{{inBox("Notes", 400, 1000, 3000, 3000, TextAlign::LeftTop), text("Below", 4000, 2400),
                 text("Beside", 4000, 1000)}}
        << QString("Notes\tBeside\nBelow");
    // At 28 points the title is some 560 twips high, so from 950 it reaches past the whole start
    // of "Springfield" at 1000. Overlap alone must not join them, and the higher top puts the
    // title first.
    QTest::newRow("a large title beside small print stands on its own line")
        << Page{{text("Springfield", 400, 1000),
                 [] {
                     PageItem title = text("INVOICE", 6000, 950);
                     title.style.fontSize = 28;
                     return title;
                 }(),
                 text("Industrial Way", 400, 700)}}
        << QString("Industrial Way\nINVOICE\nSpringfield");
    // Tops only 250 twips apart must not merge, while "Upper right", drawn last, still joins the
    // row it shares a top with.
    QTest::newRow("two rows close together stay two rows")
        << Page{{text("Upper", 400, 1000), text("Lower", 400, 1250), text("Upper right", 3000, 1000)}}
        << QString("Upper\tUpper right\nLower");
    // The skipped items must leave no empty line or stray tab behind, even though the box
    // surrounds the text that is read.
    QTest::newRow("boxes, pictures and blank texts say nothing")
        << Page{{box(300, 900, 5000, 400), picture(300, 100), text("   ", 400, 500), text("Only this", 400, 1000)}}
        << QString("Only this");
    QTest::newRow("spaces around a text are not read")
        << Page{{text("  Padded  ", 400, 1000), text("Next", 3000, 1000)}} << QString("Padded\tNext");
}

void PageReadingTest::readsRowsTopToBottomAndLeftToRight()
{
    QFETCH(Page, page);
    QFETCH(QString, read);
    QCOMPARE(pageReadingText(page), read);
}

void PageReadingTest::invoicePagesReadAsTheirPdfReads_data()
{
    QTest::addColumn<int>("page");
    // The value is the page's index from zero; the row name counts from one.
    QTest::newRow("page 1") << 0;
    QTest::newRow("page 2") << 1;
}

// The text read is the text drawn, in the order the printed page reads: the
// same words as the PDF, in rows from top to bottom, each from left to right.
void PageReadingTest::invoicePagesReadAsTheirPdfReads()
{
    QFETCH(int, page);
    PrintDocument document;
    DocumentState state;
    subGenerateInvoice(document, sampleInvoice(numberedLines(27)), state);
    // Both data rows rely on this count, as the second one asks for page index 1.
    QCOMPARE(document.pageCount(), 2);

    // The directory is deleted with this object, so it has to live until the words have been read
    // from the PDF.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("invoice.pdf");
    QVERIFY(ConvertToPdf(document, pdf));
    QList<Word> onPage;
    for (const Word &word : readWords(pdf))
        if (word.page == page)
            onPage.append(word);

    const QString read = pageReadingText(document.page(page));
    // Splitting on any white space breaks tabs, newlines and spaces alike, because the PDF side
    // holds single words: "Item 1" counts as two. Order and wording are compared here, not where
    // rows end.
    QCOMPARE(read.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts), pdfWordsInReadingOrder(onPage));
}

void PageReadingTest::everyDrawnTextIsReadOnItsOwnPage()
{
    PrintDocument document;
    DocumentState state;
    subGenerateInvoice(document, sampleInvoice(numberedLines(27)), state);
    const QString first = pageReadingText(document.page(0));
    const QString second = pageReadingText(document.page(1));

    // The closing tab makes "Item 1" a whole cell, which "Item 10" could not satisfy.
    QVERIFY2(first.contains("K1\tItem 1\t"), qPrintable(first));
    QVERIFY2(second.contains("K27\tItem 27\t"), qPrintable(second));
    QVERIFY(!first.contains("K27"));
    // The tab keeps K10 to K19 from being taken for K1.
    QVERIFY(!second.contains("K1\t"));
    for (int i = 0; i < document.pageCount(); ++i) {
        const QStringList lines = pageReadingText(document.page(i)).split('\n');
        for (const PageItem &item : document.page(i).items) {
            if (!isText(item) || item.text.trimmed().isEmpty())
                continue;
            // A text must equal a whole cell after trimming. Being part of a longer cell is not
            // enough, so texts run together would fail.
            const bool read = std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
                return line.split('\t').contains(item.text.trimmed());
            });
            QVERIFY2(read, qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(item.text)));
        }
    }
}

QTEST_MAIN(PageReadingTest)
#include "test_page_reading.moc"
