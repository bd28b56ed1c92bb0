// The preview: follows its document, pages and zoom, and what a screen reader finds in it.
#include "DocumentTestSupport.h"
#include "PageReading.h"
#include "PageView.h"
#include "PrintPreview.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace documents;
using namespace support;

// Drives a preview through its public calls and through its child widgets, which are found by
// object name, then checks labels, sizes, pixels and the accessible tree. Pages come from
// generate(), which lays out a sample invoice whose line count decides how many there are: 3 lines
// give one page, 27 and 30 give two, 60 give three. Tests that need real sizes, pixels or keyboard
// focus use ShownPreview and wait until the window is exposed; the others work on a preview that
// was never shown. Screen reader tests go from the page view's interface down to one child
// interface per page.
class PrintPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheCurrentDocument();
    void pageButtons();
    void zoom();
    void showsTheWhitePageOnGrey();
    void readerFindsEveryPageAsText();
    void readerFollowsANewDocument();
    void emptyPreviewOffersNothingToRead();
    void controlsHaveSpokenNames_data();
    void controlsHaveSpokenNames();
    void everyKeyboardStopHasANameAndShowsItself();
    void pageKeysScrollThePage();
};

namespace {

// Starts each run from a fresh DocumentState, so nothing carries over from an earlier layout.
// Calling it again on the same document replaces the pages: 60 lines and then 3 leave one page,
// not four. A preview attached to the document follows without being told.
void generate(PrintDocument &document, int lines)
{
    DocumentState state;
    subGenerateInvoice(document, sampleInvoice(numberedLines(lines)), state);
}

// A preview on screen of an invoice with that many lines.
struct ShownPreview {
    // Must stay declared before the preview: members are built in order and destroyed in reverse,
    // so the preview gets a constructed document and goes away before it.
    PrintDocument document;
    PrintPreview preview{&document};

    // Lays the invoice out before showing, so the first paint already has pages. The constructor
    // does not wait for the window; a caller that needs pixels, geometry or focus has to call
    // qWaitForWindowExposed itself.
    ShownPreview(int lines, QSize size = QSize(900, 700))
    {
        generate(document, lines);
        preview.resize(size);
        preview.show();
    }
};

QString pageLabel(const PrintPreview &preview) { return preview.findChild<QLabel *>("pageLabel")->text(); }

QToolButton *button(const PrintPreview &preview, const char *name) { return preview.findChild<QToolButton *>(name); }

// The scroll area's inner widget draws the page, takes the keyboard focus and carries the
// accessible tree, so tests about those go through here and not through the preview itself.
QWidget *pageView(const PrintPreview &preview) { return preview.findChild<QScrollArea *>()->widget(); }

// The preview as a screen reader finds it: the page view's interface.
QAccessibleInterface *readerDocument(const PrintPreview &preview)
{
    // Qt's accessibility cache owns the returned interface, so tests keep the pointer but never
    // delete it.
    return QAccessible::queryAccessibleInterface(pageView(preview));
}

QString readerText(QAccessibleInterface *page)
{
    // A page without a text interface yields a marker string, so the comparison fails with a
    // readable message instead of a crash on null.
    QAccessibleTextInterface *text = page->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

} // namespace

void PrintPreviewTest::followsTheCurrentDocument()
{
    PrintDocument document;
    PrintPreview preview(&document);
    QCOMPARE(pageLabel(preview), QString("No pages"));

    generate(document, 60);
    QCOMPARE(pageLabel(preview), QString("Page 1 of 3"));
    // Page indexes count from 0 while the label counts from 1, so index 2 reads as page 3.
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
        // Allocated on the heap so that it can be deleted while the preview still shows it. The
        // preview has to let go of it by itself: right after the delete it must report 0 pages,
        // with no setDocument call in between.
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
    // Here the document has its pages before the preview exists, so the constructor has to pick
    // them up. followsTheCurrentDocument covers the other order, where the preview comes first and
    // is filled later.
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
    ShownPreview shown(1);
    PrintPreview &preview = shown.preview;
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QWidget *page = preview.findChild<QScrollArea *>()->widget();

    QCOMPARE(preview.zoomPercent(), 100.0);
    const int width = page->width();
    // The steps retrace themselves: 100 goes up to 125, the first step out returns to 100 and the
    // second reaches 80. The page widget is compared as well, so a changed number without a
    // resized page fails.
    button(preview, "zoomIn")->click();
    QCOMPARE(preview.zoomPercent(), 125.0);
    QVERIFY(page->width() > width);
    button(preview, "zoomOut")->click();
    button(preview, "zoomOut")->click();
    QCOMPARE(preview.zoomPercent(), 80.0);
    QCOMPARE(preview.findChild<QLabel *>("zoomLabel")->text(), QString("80%"));

    // Twenty steps are more than the way down from 80 needs. The surplus ones must stop exactly at
    // the minimum, not below it, and the button goes disabled there.
    for (int i = 0; i < 20; ++i)
        preview.zoomOut();
    QCOMPARE(preview.zoomPercent(), double(PrintPreview::MinZoomPercent));
    QVERIFY(!button(preview, "zoomOut")->isEnabled());

    // Fit width fills the view's width, and keeps doing so as it resizes.
    button(preview, "fitWidth")->click();
    QVERIFY(preview.fitsWidth());
    const QScrollArea *scroll = preview.findChild<QScrollArea *>();
    // The page may be up to 39 pixels narrower than the scroll area, which leaves room for a frame
    // or a scroll bar, but never wider. For a scroll area 600 wide, 561 to 600 passes.
    QVERIFY2(page->width() <= scroll->width() && page->width() > scroll->width() - 40,
             qPrintable(QStringLiteral("%1 in %2").arg(page->width()).arg(scroll->width())));
    // Nothing waits between this resize and the check, so the page has to be refitted while the
    // resize is handled, not on a later turn of the event loop.
    preview.resize(600, 700);
    QVERIFY(page->width() <= scroll->width() && page->width() > scroll->width() - 40);
    // Stepping the zoom by hand ends fit width; otherwise the next resize would override the
    // chosen zoom.
    preview.zoomIn();
    QVERIFY(!preview.fitsWidth());
}

void PrintPreviewTest::showsTheWhitePageOnGrey()
{
    ShownPreview shown(5);
    PrintPreview &preview = shown.preview;
    QVERIFY(QTest::qWaitForWindowExposed(&preview));

    // The toolbar stays below the band the window keeps for its own buttons.
    const int reserved = qRound(PrintPreview::ReservedTopTwips * preview.logicalDpiY() / 1440.0);
    QVERIFY(button(preview, "zoomIn")->geometry().top() >= reserved);

    const QImage shot = preview.grab().toImage();
    const QScrollArea *scroll = preview.findChild<QScrollArea *>();
    // The grabbed image has its origin at the preview's corner, so positions inside the scroll
    // area are mapped to the preview before a pixel is read.
    const QPoint viewport = scroll->viewport()->mapTo(&preview, QPoint(0, 0));
    const QPoint pageOrigin = scroll->widget()->mapTo(&preview, QPoint(0, 0));
    QCOMPARE(QColor(shot.pixel(viewport + QPoint(4, 4))), QColor(128, 128, 128));
    // Inside the page, left of the logo and above the line box: white.
    QCOMPARE(QColor(shot.pixel(pageOrigin + QPoint(20, 100))), QColor(Qt::white));
    // The yellow invoice box at the top right, 7600 twips across and 600 down.
    const double scale = preview.logicalDpiX() / 1440.0;
    // At 96 dots per inch the scale is 1/15 pixel per twip, so 7600 and 600 twips become 507 and
    // 40 pixels. The fixed 16 pixels are added unscaled, which gives (523, 56) from the view's
    // corner. No zoom factor enters the sum, so it holds only at the initial 100 percent.
    const QPoint yellow = pageOrigin + QPoint(16 + qRound(7600 * scale), 16 + qRound(600 * scale));
    QCOMPARE(QColor(shot.pixel(yellow)), QColor(255, 255, 0));
}

void PrintPreviewTest::readerFindsEveryPageAsText()
{
    ShownPreview shown(27);
    PrintDocument &document = shown.document;
    PrintPreview &preview = shown.preview;
    // With 27 lines the first page ends at item 26 and item 27 falls to the second, the smallest
    // spill that still gives two pages to compare.
    QCOMPARE(document.pageCount(), 2);
    QVERIFY(QTest::qWaitForWindowExposed(&preview));

    QAccessibleInterface *reader = readerDocument(preview);
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::Document);
    QCOMPARE(reader->text(QAccessible::Name), QString("Print preview"));
    QCOMPARE(reader->text(QAccessible::Description), QString("Invoice 10452"));
    QCOMPARE(reader->childCount(), 2);

    // Both pages, each with the text drawn on it in reading order.
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface *page = reader->child(i);
        QVERIFY(page);
        QCOMPARE(page->parent(), reader);
        QCOMPARE(reader->indexOfChild(page), i);
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Page %1 of 2").arg(i + 1));
        QVERIFY(page->state().readOnly);
        // This ties the reader to pageReadingText, whatever that returns; the literal texts
        // further down pin the wording and order themselves.
        QCOMPARE(readerText(page), pageReadingText(document.page(i)));
        QCOMPARE(page->textInterface()->text(0, 7), pageReadingText(document.page(i)).left(7));
    }
    const QString first = readerText(reader->child(0));
    const QString second = readerText(reader->child(1));
    // Rows from top to bottom, each from left to right, as the page is drawn.
    QVERIFY2(first.startsWith("Varnello Tools Ltd.\tInvoice No\tDate\tCust No\n"
                              "Sales Department\t10452\t03-14-2024\n"),
             qPrintable(first));
    QVERIFY2(first.contains("\nPO Number\tRequest By\tSales Person\tPayment Terms\n"
                            "PO-88213\tMaria Lopez\tTom Becker\tNet 30\n"
                            "Item Key\tDescription\tQuantity\tUnit\tUnit Price\tExtension\n"
                            "K1\tItem 1\t1.\tea\t1.25\t1.25\n"
                            "K2\tItem 2\t2.\tea\t1.25\t2.50\n"),
             qPrintable(first));
    QVERIFY2(first.endsWith("\nK26\tItem 26\t26.\tea\t1.25\t32.50\nPage 1 of 2"), qPrintable(first));
    QVERIFY2(second.contains("\nK27\tItem 27\t27.\tea\t1.25\t33.75\n"), qPrintable(second));
    // Item i costs i times 1.25, so the total is 1.25 * (1 + 2 + ... + 27) = 1.25 * 378 = 472.50.
    // Cells in a row are parted by tabs and rows by line feeds.
    QVERIFY2(second.endsWith("\nInvoice No\tTotal Due\nPage 2 of 2\t10452\t472.50"), qPrintable(second));
    QVERIFY(!first.contains("K27"));

    // The page on screen is the one not marked off screen, and stands where the page is drawn.
    QVERIFY(!reader->child(0)->state().offscreen);
    QVERIFY(reader->child(1)->state().offscreen);
    // Accessible rectangles are in screen coordinates, so the view's own rectangle is moved by its
    // global origin before the two are compared.
    QVERIFY(reader->child(0)->rect().intersects(
        pageView(preview)->rect().translated(pageView(preview)->mapToGlobal(QPoint(0, 0)))));
    preview.nextPage();
    QVERIFY(reader->child(0)->state().offscreen);
    QVERIFY(!reader->child(1)->state().offscreen);
    QCOMPARE(reader->childAt(reader->child(1)->rect().center().x(), reader->child(1)->rect().center().y()),
             reader->child(1));

    // Asking to read a page turns the preview to it.
    reader->child(0)->textInterface()->scrollToSubstring(0, 5);
    QCOMPARE(preview.currentPage(), 0);
}

void PrintPreviewTest::readerFollowsANewDocument()
{
    PrintDocument document;
    generate(document, 27);
    PrintPreview preview(&document);
    QAccessibleInterface *reader = readerDocument(preview);
    QCOMPARE(reader->childCount(), 2);
    // Both page interfaces are kept across the new layout on purpose: a screen reader holds such
    // pointers too, and they must stay usable.
    QAccessibleInterface *firstPage = reader->child(0);
    QVERIFY(readerText(firstPage).contains("K1\t"));
    QAccessibleInterface *secondPage = reader->child(1);
    QVERIFY(secondPage->isValid());

    InvoiceData other = sampleInvoice(numberedLines(2));
    other.txtInvoiceNumber = "20001";
    DocumentState state;
    subGenerateInvoice(document, other, state);

    // The same interfaces read the new document; the page that went is gone.
    QCOMPARE(reader->childCount(), 1);
    QCOMPARE(reader->child(0), firstPage);
    QCOMPARE(firstPage->text(QAccessible::Name), QString("Page 1 of 1"));
    QCOMPARE(readerText(firstPage), pageReadingText(document.page(0)));
    QVERIFY(readerText(firstPage).contains("20001"));
    QCOMPARE(reader->text(QAccessible::Description), QString("Invoice 20001"));
    // The pointer is still called after its page has gone, so the interface object has to outlive
    // the page and answer that it is invalid. Its old index 1 must not be reported either.
    QVERIFY(!secondPage->isValid());
    QCOMPARE(reader->indexOfChild(secondPage), -1);
}

void PrintPreviewTest::emptyPreviewOffersNothingToRead()
{
    PrintPreview preview;
    QAccessibleInterface *reader = readerDocument(preview);
    QCOMPARE(reader->childCount(), 0);
    QCOMPARE(reader->child(0), nullptr);
    QCOMPARE(reader->text(QAccessible::Name), QString("Print preview"));
    QCOMPARE(reader->text(QAccessible::Description), QString("No pages"));

    // A document that goes leaves no pages behind.
    auto *document = new PrintDocument;
    generate(*document, 3);
    preview.setDocument(document);
    QCOMPARE(reader->childCount(), 1);
    delete document;
    QCOMPARE(reader->childCount(), 0);
    QCOMPARE(reader->text(QAccessible::Description), QString("No pages"));
}

void PrintPreviewTest::controlsHaveSpokenNames_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("zoom out") << "zoomOut"
                              << "Zoom out"
                              << "Zoom Out";
    QTest::newRow("zoom in") << "zoomIn"
                             << "Zoom in"
                             << "Zoom In";
    QTest::newRow("fit width") << "fitWidth"
                               << "Fit width"
                               << "Fit the page's width into the view";
    QTest::newRow("previous page") << "previousPage"
                                   << "Previous page"
                                   << "Previous Page";
    QTest::newRow("next page") << "nextPage"
                               << "Next page"
                               << "Next Page";
    // The two labels speak their current text. These values rely on the test body: a new preview
    // stands at 100 percent, and its 27 lines make two pages. An empty description also skips the
    // tooltip check.
    QTest::newRow("zoom") << "zoomLabel"
                          << "Zoom 100%"
                          << "";
    QTest::newRow("page number") << "pageLabel"
                                 << "Page 1 of 2"
                                 << "";
}

void PrintPreviewTest::controlsHaveSpokenNames()
{
    QFETCH(QString, objectName);
    QFETCH(QString, name);
    QFETCH(QString, description);
    PrintDocument document;
    generate(document, 27);
    PrintPreview preview(&document);
    QWidget *control = preview.findChild<QWidget *>(objectName);
    QVERIFY(control);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(control);
    QCOMPARE(spoken->text(QAccessible::Name), name);
    QCOMPARE(spoken->text(QAccessible::Description), description);
    // The tooltip a sighted user sees stays as it was.
    if (!description.isEmpty())
        QCOMPARE(control->toolTip(), description);
}

void PrintPreviewTest::everyKeyboardStopHasANameAndShowsItself()
{
    ShownPreview shown(27);
    PrintPreview &preview = shown.preview;
    QVERIFY(QTest::qWaitForWindowExposed(&preview));

    QList<QWidget *> stops;
    // StrongFocus and WheelFocus include the TabFocus bit, so the mask finds those widgets too,
    // while widgets that take focus by click alone are left out.
    for (QWidget *widget : preview.findChildren<QWidget *>())
        if (widget->focusPolicy() & Qt::TabFocus)
            stops.append(widget);
    QVERIFY(stops.contains(pageView(preview)));
    // The scroll area must not be a stop of its own, or Tab would halt twice at the same page.
    QVERIFY(!stops.contains(preview.findChild<QScrollArea *>()));
    for (QWidget *stop : std::as_const(stops))
        QVERIFY2(!QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name).isEmpty(),
                 qPrintable(stop->objectName() + " " + stop->metaObject()->className()));

    // The page shows that it holds the keyboard: a frame in the grey around it.
    QWidget *view = pageView(preview);
    const QPoint frame(PageView::PageGap / 2, 200); // in the grey gap left of the page
    // Read before focus is given, so that the highlight colour found afterwards is known to come
    // from the focus.
    QCOMPARE(QColor(view->grab().toImage().pixel(frame)), QColor(128, 128, 128));
    view->setFocus();
    // Focus arrives only once the window is active, which can take some turns of the event loop,
    // hence the retrying check.
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(QColor(view->grab().toImage().pixel(frame)), view->palette().color(QPalette::Highlight));

    // A screen reader is taken on to the text of the page on screen.
    QAccessibleInterface *reader = readerDocument(preview);
    QCOMPARE(reader->focusChild(), reader->child(0));
    QVERIFY(reader->child(0)->state().focused);
    QVERIFY(!reader->child(1)->state().focusable);
    // The widget focus does not move here. Only the page changes, and the focused child has to
    // change with it.
    preview.nextPage();
    QCOMPARE(reader->focusChild(), reader->child(1));
    QVERIFY(reader->child(1)->state().focused);
    QVERIFY(!reader->child(0)->state().focused);
}

void PrintPreviewTest::pageKeysScrollThePage()
{
    ShownPreview shown(5, QSize(900, 500));
    PrintPreview &preview = shown.preview;
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QScrollBar *bar = preview.findChild<QScrollArea *>()->verticalScrollBar();
    // The window is only 500 high so that the page does not fit. Without a scroll range the key
    // press could move nothing and the last check would say little.
    QVERIFY(bar->maximum() > 0);

    pageView(preview)->setFocus();
    QTRY_VERIFY(pageView(preview)->hasFocus());
    QTest::keyClick(pageView(preview), Qt::Key_PageDown);
    QVERIFY(bar->value() > 0);
}

// The test class is declared in this source file, so its generated meta-object code has to be
// included after it.
QTEST_MAIN(PrintPreviewTest)
#include "test_print_preview.moc"
