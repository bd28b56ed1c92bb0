// A day's work at the keyboard: Tab follows the eye on every page, disabled
// boxes stay readable, every page can be reached in a small window, and the
// window keeps its place between runs.
#include "CompanyPage.h"
#include "HeaderPage.h"
#include "LineItemsPage.h"
#include "PageLook.h"
#include "PagesOnScreen.h"
#include "ProductsPage.h"
#include "TitlesPage.h"
#include "WorkspaceFixture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

namespace {

// The widgets Tab can reach inside `page`, as they stand now.
bool tabReachable(const QWidget *widget, const QWidget *page)
{
    return widget->isEnabled() && widget->isVisibleTo(page) && (widget->focusPolicy() & Qt::TabFocus)
        && !widget->focusProxy();
}

// The order a reader takes: the parts of a page in bands of overlapping
// height from top to bottom, left to right inside a band, each part read
// the same way inside.
QList<QWidget *> visualOrder(QWidget *container, const QWidget *page)
{
    struct Placed {
        QWidget *widget;
        QRect rect;
    };
    QList<Placed> parts;
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(page))
            continue;
        const QList<QWidget *> inside = child->findChildren<QWidget *>();
        const bool holdsReachable = tabReachable(child, page)
            || std::any_of(inside.cbegin(), inside.cend(), [page](const QWidget *w) { return tabReachable(w, page); });
        if (holdsReachable)
            parts.append({child, child->geometry()});
    }
    std::sort(parts.begin(), parts.end(), [](const Placed &a, const Placed &b) { return a.rect.top() < b.rect.top(); });
    QList<QList<Placed>> bands;
    int bandBottom = -1;
    for (const Placed &part : std::as_const(parts)) {
        if (bands.isEmpty() || part.rect.top() >= bandBottom) {
            bands.append(QList<Placed>());
            bandBottom = part.rect.bottom();
        }
        bands.last().append(part);
        bandBottom = std::max(bandBottom, part.rect.bottom());
    }
    QList<QWidget *> order;
    for (QList<Placed> &band : bands) {
        std::sort(band.begin(), band.end(),
                  [](const Placed &a, const Placed &b) { return a.rect.left() < b.rect.left(); });
        for (const Placed &part : std::as_const(band)) {
            if (tabReachable(part.widget, page))
                order.append(part.widget);
            else
                order += visualOrder(part.widget, page);
        }
    }
    return order;
}

QString names(const QList<QWidget *> &widgets)
{
    QStringList texts;
    for (const QWidget *w : widgets) {
        QString name = w->accessibleName();
        if (name.isEmpty())
            name = w->toolTip();
        if (name.isEmpty())
            name = w->property("text").toString();
        texts << QStringLiteral("%1 \"%2\"").arg(w->metaObject()->className(), name);
    }
    return texts.join(", ");
}

} // namespace

class PagesAtTheKeyboardTest : public QObject, public WorkspaceFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { startWithCompanyAndInvoice(); }
    void cleanup() { QSettings(QStringLiteral("invoices"), QStringLiteral("invoices")).clear(); }
    void tabFollowsTheEye_data();
    void tabFollowsTheEye();
    void disabledBoxesStayReadable_data();
    void disabledBoxesStayReadable();
    void everyPartReachableInASmallWindow_data();
    void everyPartReachableInASmallWindow();
    void windowKeepsItsPlace();

private:
    // Shows page `name` in edit mode where it has one; the page's own widget.
    QWidget *showPage(const QString &name);
};

QWidget *PagesAtTheKeyboardTest::showPage(const QString &name) { return showPageForEditing(window(), name); }

void PagesAtTheKeyboardTest::tabFollowsTheEye_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("reachable");                               // how many widgets the walk meets
    QTest::newRow("Your Company Details") << "company" << 11 + 2 + 2; // boxes, "?" and image file, Save and Delete
    QTest::newRow("Invoice Titles") << "titles" << 15 + 2;
    QTest::newRow("Tax and Payment") << "tax" << 1 + 9 + 4 + 1; // the scheme, the boxes, the invoice settings, Save
    // Cust No and its two customer buttons; Save and Delete in edit mode.
    QTest::newRow("Invoice Header") << "header" << 18 + 1 + 6 + 3 + 2;
    QTest::newRow("Invoice Line Items") << "lines" << 1 + 2;
    QTest::newRow("Products") << "products" << 1 + 4;
    QTest::newRow("Customers") << "customers" << 14 + 2; // Save and Delete in edit mode
}

void PagesAtTheKeyboardTest::tabFollowsTheEye()
{
    QFETCH(QString, page);
    QFETCH(int, reachable);
    QWidget *shown = showPage(page);
    QApplication::processEvents();
    const QList<QWidget *> expected = visualOrder(shown, shown);
    QCOMPARE(expected.size(), reachable);

    // Walk with Tab from the first widget until the focus leaves the page.
    // A grid keeps Tab for its cells; the walk goes on where the chain does.
    expected.first()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), expected.first());
    QList<QWidget *> walked;
    for (QWidget *at = QApplication::focusWidget(); at && shown->isAncestorOf(at) && !walked.contains(at);
         at = QApplication::focusWidget()) {
        walked.append(at);
        if (qobject_cast<FlexGrid *>(at)) {
            QWidget *next = at->nextInFocusChain();
            while (next != at && !tabReachable(next, window().centralWidget()))
                next = next->nextInFocusChain();
            next->setFocus(Qt::TabFocusReason);
        } else {
            QTest::keyClick(at, Qt::Key_Tab);
        }
    }
    QVERIFY2(walked == expected, qPrintable("walked: " + names(walked) + "\n   seen: " + names(expected)));
}

void PagesAtTheKeyboardTest::disabledBoxesStayReadable_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("Your Company Details") << "company";
    QTest::newRow("Invoice Titles") << "titles";
    QTest::newRow("Tax and Payment") << "tax";
    QTest::newRow("Invoice Header") << "header";
    QTest::newRow("Customers") << "customers";
}

void PagesAtTheKeyboardTest::disabledBoxesStayReadable()
{
    QFETCH(QString, page);
    QWidget *shown = showPage(page); // edit mode
    const QList<QLineEdit *> boxes = shown->findChildren<QLineEdit *>();
    QVERIFY(!boxes.isEmpty());
    QList<QPalette> inEditMode;
    for (const QLineEdit *box : boxes)
        inEditMode.append(box->palette());
    if (page == "header")
        window().invoice().header().subDisableForEditing();
    else if (page == "customers")
        window().customers().subDisableForEditing();
    else
        window().company().subDisableForEditing2();
    int disabled = 0;
    for (int i = 0; i < boxes.size(); ++i) {
        const QLineEdit *box = boxes[i];
        const QString name = box->accessibleName();
        QVERIFY2(box->palette() == inEditMode[i], qPrintable(name + ": the palette changed with the mode"));
        const QPalette &p = box->palette();
        const QColor text = p.color(QPalette::Disabled, QPalette::Text);
        const QColor background = p.color(QPalette::Disabled, QPalette::Base);
        QVERIFY2(contrastRatio(text, background) >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3 reads %4:1")
                                .arg(name, text.name(), background.name())
                                .arg(contrastRatio(text, background), 0, 'f', 2)));
        // Still unlike a box that can be typed in.
        QVERIFY2(background != p.color(QPalette::Active, QPalette::Base), qPrintable(name));
        disabled += box->isEnabled() ? 0 : 1;
    }
    QVERIFY(disabled > 0);
}

void PagesAtTheKeyboardTest::everyPartReachableInASmallWindow_data()
{
    QTest::addColumn<QString>("page");
    for (const char *page : {"company", "titles", "tax", "header", "lines", "products", "customers"})
        QTest::newRow(page) << page;
}

void PagesAtTheKeyboardTest::everyPartReachableInASmallWindow()
{
    QFETCH(QString, page);
    frmInvoices &w = window();
    w.resize(1024, 700);
    QWidget *shown = showPage(page);
    QTRY_COMPARE(w.size(), QSize(1024, 700));
    QApplication::processEvents();
    auto *area = qobject_cast<QScrollArea *>(shown->parentWidget()->parentWidget());
    QVERIFY(area);
    const QRect windowArea = w.rect();
    QVERIFY(windowArea.contains(QRect(area->mapTo(&w, QPoint(0, 0)), area->size())));

    // Each part of the page can be scrolled into the window and is whole there.
    QList<QWidget *> parts = shown->findChildren<QWidget *>();
    parts.removeIf(
        [shown](const QWidget *part) { return !part->isVisibleTo(shown) || qobject_cast<const QScrollBar *>(part); });
    QVERIFY(!parts.isEmpty());
    for (QWidget *part : std::as_const(parts)) {
        area->ensureWidgetVisible(part, 0, 0);
        const QRect inViewport(part->mapTo(area->viewport(), QPoint(0, 0)), part->size());
        const QRect wanted = inViewport.intersected(
            QRect(QPoint(0, 0), shown->size()).translated(shown->mapTo(area->viewport(), QPoint(0, 0))));
        QVERIFY2(area->viewport()->rect().contains(wanted) || wanted.width() > area->viewport()->width()
                     || wanted.height() > area->viewport()->height(),
                 qPrintable(QStringLiteral("%1 %2 at (%3, %4) outside the view %5 x %6")
                                .arg(part->metaObject()->className(), part->accessibleName())
                                .arg(inViewport.x())
                                .arg(inViewport.y())
                                .arg(area->viewport()->width())
                                .arg(area->viewport()->height())));
    }
}

void PagesAtTheKeyboardTest::windowKeepsItsPlace()
{
    frmInvoices &w = window();
    w.setGeometry(120, 90, 1100, 760);
    QTRY_COMPARE(w.geometry(), QRect(120, 90, 1100, 760));
    QVERIFY(w.close());

    frmInvoices again(WorkspaceSettings{m_dir->path(), m_dir->filePath("none.reg"), m_dir->filePath("none.html")},
                      m_dialogs);
    QVERIFY(again.restorePlace());
    QCOMPARE(again.geometry(), QRect(120, 90, 1100, 760));
    // The steps follow the window, not the screen.
    QVERIFY(again.tab1()->geometry().right() < again.width());

    QSettings(QStringLiteral("invoices"), QStringLiteral("invoices")).clear();
    frmInvoices fresh(WorkspaceSettings{m_dir->path(), m_dir->filePath("none.reg"), m_dir->filePath("none.html")},
                      m_dialogs);
    QVERIFY(!fresh.restorePlace()); // nothing remembered: main makes it maximized
}

QTEST_MAIN(PagesAtTheKeyboardTest)
#include "test_pages_at_the_keyboard.moc"
