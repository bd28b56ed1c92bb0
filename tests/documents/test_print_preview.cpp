// The preview: follows its document, pages and zoom.
#include "DocumentTestSupport.h"
#include "PrintPreview.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

using namespace documents;
using namespace support;

class PrintPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheCurrentDocument();
    void pageButtons();
    void zoom();
    void showsTheWhitePageOnGrey();
};

namespace {

void generate(PrintDocument &document, int lines)
{
    DocumentState state;
    subGenerateInvoice(document, sampleInvoice(numberedLines(lines)), state);
}

QString pageLabel(const PrintPreview &preview)
{
    return preview.findChild<QLabel *>("pageLabel")->text();
}

QToolButton *button(const PrintPreview &preview, const char *name)
{
    return preview.findChild<QToolButton *>(name);
}

} // namespace

void PrintPreviewTest::followsTheCurrentDocument()
{
    PrintDocument document;
    PrintPreview preview(&document);
    QCOMPARE(pageLabel(preview), QString("No pages"));

    generate(document, 60);
    QCOMPARE(pageLabel(preview), QString("Page 1 of 3"));
    preview.setCurrentPage(2);
    QCOMPARE(pageLabel(preview), QString("Page 3 of 3"));

    // A new document shows from its first page.
    generate(document, 3);
    QCOMPARE(preview.currentPage(), 0);
    QCOMPARE(pageLabel(preview), QString("Page 1 of 1"));

    // Another document object, and none at all.
    PrintDocument other;
    generate(other, 30);
    preview.setDocument(&other);
    QCOMPARE(pageLabel(preview), QString("Page 1 of 2"));
    generate(document, 60); // the old document no longer drives the preview
    QCOMPARE(pageLabel(preview), QString("Page 1 of 2"));
    {
        auto *temporary = new PrintDocument;
        generate(*temporary, 60);
        preview.setDocument(temporary);
        QCOMPARE(preview.pageCount(), 3);
        delete temporary;
    }
    QCOMPARE(preview.pageCount(), 0);
    QCOMPARE(pageLabel(preview), QString("No pages"));
}

void PrintPreviewTest::pageButtons()
{
    PrintDocument document;
    generate(document, 60);
    PrintPreview preview(&document);
    QToolButton *previous = button(preview, "previousPage");
    QToolButton *next = button(preview, "nextPage");

    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    next->click();
    next->click();
    QCOMPARE(preview.currentPage(), 2);
    QVERIFY(!next->isEnabled());
    preview.nextPage(); // past the last page stays there
    QCOMPARE(preview.currentPage(), 2);
    previous->click();
    QCOMPARE(pageLabel(preview), QString("Page 2 of 3"));
}

void PrintPreviewTest::zoom()
{
    PrintDocument document;
    generate(document, 1);
    PrintPreview preview(&document);
    preview.resize(900, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QWidget *page = preview.findChild<QScrollArea *>()->widget();

    QCOMPARE(preview.zoomPercent(), 100.0);
    const int width = page->width();
    button(preview, "zoomIn")->click();
    QCOMPARE(preview.zoomPercent(), 125.0);
    QVERIFY(page->width() > width);
    button(preview, "zoomOut")->click();
    button(preview, "zoomOut")->click();
    QCOMPARE(preview.zoomPercent(), 80.0);
    QCOMPARE(preview.findChild<QLabel *>("zoomLabel")->text(), QString("80%"));

    for (int i = 0; i < 20; ++i)
        preview.zoomOut();
    QCOMPARE(preview.zoomPercent(), double(PrintPreview::MinZoomPercent));
    QVERIFY(!button(preview, "zoomOut")->isEnabled());

    // Fit width fills the view's width, and keeps doing so as it resizes.
    button(preview, "fitWidth")->click();
    QVERIFY(preview.fitsWidth());
    const QScrollArea *scroll = preview.findChild<QScrollArea *>();
    QVERIFY2(page->width() <= scroll->width() && page->width() > scroll->width() - 40,
             qPrintable(QStringLiteral("%1 in %2").arg(page->width()).arg(scroll->width())));
    preview.resize(600, 700);
    QVERIFY(page->width() <= scroll->width() && page->width() > scroll->width() - 40);
    preview.zoomIn();
    QVERIFY(!preview.fitsWidth());
}

void PrintPreviewTest::showsTheWhitePageOnGrey()
{
    PrintDocument document;
    generate(document, 5);
    PrintPreview preview(&document);
    preview.resize(900, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));

    // The toolbar stays below the band the window keeps for its own buttons.
    const int reserved = qRound(PrintPreview::ReservedTopTwips * preview.logicalDpiY() / 1440.0);
    QVERIFY(button(preview, "zoomIn")->geometry().top() >= reserved);

    const QImage shot = preview.grab().toImage();
    const QScrollArea *scroll = preview.findChild<QScrollArea *>();
    const QPoint viewport = scroll->viewport()->mapTo(&preview, QPoint(0, 0));
    const QPoint pageOrigin = scroll->widget()->mapTo(&preview, QPoint(0, 0));
    QCOMPARE(QColor(shot.pixel(viewport + QPoint(4, 4))), QColor(128, 128, 128));
    // Inside the page, left of the logo and above the line box: white.
    QCOMPARE(QColor(shot.pixel(pageOrigin + QPoint(20, 100))), QColor(Qt::white));
    // The yellow invoice box at the top right, 7600 twips across and 600 down.
    const double scale = preview.logicalDpiX() / 1440.0;
    const QPoint yellow = pageOrigin + QPoint(16 + qRound(7600 * scale), 16 + qRound(600 * scale));
    QCOMPARE(QColor(shot.pixel(yellow)), QColor(255, 255, 0));
}

QTEST_MAIN(PrintPreviewTest)
#include "test_print_preview.moc"
