// Tab and Shift+Tab, pressed as a user presses them, walk every page of the
// main window and the product search window from their first control to
// their last and back, and never get caught: no control comes round again
// before the rest were reached, and every grid lets the focus go on.
#include "CompanyPage.h"
#include "HeaderPage.h"
#include "InvoiceTaxPage.h"
#include "LineItemsPage.h"
#include "PagesOnScreen.h"
#include "PrintPreview.h"
#include "ProductsPage.h"
#include "SeekpaneTestSupport.h"
#include "TaxPaymentPage.h"
#include "TitlesPage.h"
#include "WorkspaceFixture.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

namespace {

bool tabReachable(const QWidget *widget)
{
    return widget->isEnabled() && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus)
        && !widget->focusProxy();
}

// The controls of a page: what Tab can stop at inside its parts, in the order of the window's focus chain.
QList<QWidget *> chainOf(QWidget *window, const QList<QWidget *> &parts)
{
    const auto inParts = [&parts](const QWidget *w) {
        return std::any_of(parts.cbegin(), parts.cend(),
                           [w](const QWidget *part) { return part == w || part->isAncestorOf(w); });
    };
    QList<QWidget *> chain;
    QWidget *w = window;
    do {
        if (tabReachable(w) && inParts(w))
            chain.append(w);
        w = w->nextInFocusChain();
    } while (w != window);
    return chain;
}

QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("nothing");
    const QString name = !w->accessibleName().isEmpty() ? w->accessibleName() : w->objectName();
    return QStringLiteral("%1 \"%2\"").arg(w->metaObject()->className(), name);
}

QString describe(const QList<QWidget *> &widgets)
{
    QStringList texts;
    for (const QWidget *w : widgets)
        texts << describe(w);
    return texts.join(", ");
}

// The control among `chain` that holds the focus: a grid's cell editor counts as its grid.
QWidget *controlOf(QWidget *focus, const QList<QWidget *> &chain)
{
    for (QWidget *control : chain)
        if (focus == control || control->isAncestorOf(focus))
            return control;
    return nullptr;
}

// Presses `key` on whatever has the focus, from chain's first control
// (Tab) or last (Shift+Tab), until every control was reached and the focus
// left them; fails when a control comes round again first, or keeps the
// focus for more presses than it has places to stop at.
void walk(const QList<QWidget *> &chain, Qt::Key key)
{
    const bool forward = key == Qt::Key_Tab;
    QWidget *start = forward ? chain.first() : chain.last();
    start->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), start);
    QList<QWidget *> reached{start};
    QWidget *current = start;
    int pressesHere = 0;
    for (int press = 0; press < 2000; ++press) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, "the focus went nowhere");
        QTest::keyClick(focus, key);
        QWidget *now = controlOf(QApplication::focusWidget(), chain);
        if (now == current) {
            // A grid keeps Tab for its cells, one press a cell, and then lets go.
            const auto *grid = qobject_cast<const FlexGrid *>(now);
            const int places = grid ? grid->RowTotal() * grid->ColumnTotal() + 1 : 1;
            QVERIFY2(++pressesHere <= places, qPrintable("caught in " + describe(now)));
            continue;
        }
        if (reached.size() == chain.size())
            break;  // every control reached, and the last let the focus go
        if (!now) { // out of the page, on the way back in
            current = nullptr;
            continue;
        }
        QVERIFY2(!reached.contains(now),
                 qPrintable(QStringLiteral("%1 came round again after %2 of %3: %4")
                                .arg(describe(now))
                                .arg(reached.size())
                                .arg(chain.size())
                                .arg(describe(reached))));
        reached.append(now);
        current = now;
        pressesHere = 0;
    }
    QList<QWidget *> expected = chain;
    if (!forward)
        std::reverse(expected.begin(), expected.end());
    QVERIFY2(reached == expected, qPrintable("reached: " + describe(reached) + "\n   chain: " + describe(expected)));
}

} // namespace

class TabChainTest : public QObject, public WorkspaceFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void aPageWithNothingEnabledHandsTheFocusToItsTab();
    void pagesLetTheFocusGo_data();
    void pagesLetTheFocusGo();
    void searchWindowLetsTheFocusGo();

private:
    // Shows the page and answers the parts its controls stand in.
    QList<QWidget *> showPage(const QString &name);
};

void TabChainTest::init()
{
    startWithCompanyAndInvoice();
    addLine("1001", 1, "P0001", "2", "3.5");
    support::makeProducts(*m_dir, 3);
}

void TabChainTest::cleanup()
{
    support::closeSearchWindows();
    m_window.reset();
    QSettings(QStringLiteral("invoices"), QStringLiteral("invoices")).clear();
}

QList<QWidget *> TabChainTest::showPage(const QString &name)
{
    frmInvoices &w = window();
    if (name == "company" || name == "titles" || name == "tax") {
        w.tab1()->setCurrentIndex(0);
        w.company().pages()->setCurrentIndex(name == "company" ? 0 : name == "titles" ? 1 : 2);
        w.company().subEnableForEditing2();
        if (name == "tax")
            return {w.company().taxPage()};
        return {name == "company" ? static_cast<QWidget *>(w.company().companyPage()) : w.company().titlesPage()};
    }
    if (name == "step 3") {
        w.tab1()->setCurrentIndex(2);
        DocumentStep &step = w.document();
        QList<QWidget *> parts{step.preview(), step.cmdPrint()};
        for (QPushButton *button : step.cmdPP1())
            parts << button;
        return parts;
    }
    w.tab1()->setCurrentIndex(1);
    if (name == "invoice tax") { // the header's tax and payment page, edited with the header
        w.invoice().pages()->setCurrentIndex(InvoiceStep::TaxPageIndex);
        w.invoice().header().subEnableForEditing();
        return {w.invoice().header().taxPage()};
    }
    if (name == "customers")
        return {showPageForEditing(w, name)};
    const int index = name == "header" ? 0 : name == "lines" ? 1 : 2;
    w.invoice().pages()->setCurrentIndex(index);
    if (name == "header") {
        w.invoice().header().subEnableForEditing();
        return {w.invoice().header().page()};
    }
    return {name == "lines" ? static_cast<QWidget *>(w.invoice().lines().page()) : w.invoice().products().page()};
}

// The header's tax page in view mode has no enabled control: coming to it
// from a focused grid must leave the focus on its tab, not on the page's
// unnamed scroll area.
void TabChainTest::aPageWithNothingEnabledHandsTheFocusToItsTab()
{
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(1);
    w.invoice().pages()->setCurrentIndex(2);
    w.invoice().products().grid()->setFocus();
    QApplication::processEvents();
    w.invoice().pages()->setCurrentIndex(InvoiceStep::TaxPageIndex);
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.invoice().pages()->tabBar()));
}

void TabChainTest::pagesLetTheFocusGo_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("grids"); // how many grids the page's chain holds
    QTest::newRow("Step 1: Your Company Details") << "company" << 0;
    QTest::newRow("Step 1: Invoice Titles") << "titles" << 0;
    QTest::newRow("Step 1: Tax and Payment") << "tax" << 0;
    QTest::newRow("Step 2: Invoice Header") << "header" << 0;
    QTest::newRow("Step 2: Invoice Line Items") << "lines" << 1;
    QTest::newRow("Step 2: Products") << "products" << 1;
    QTest::newRow("Step 2: Tax and Payment") << "invoice tax" << 0;
    QTest::newRow("Step 2: Customers") << "customers" << 0;
    QTest::newRow("Step 3: Create Invoice") << "step 3" << 0;
}

void TabChainTest::pagesLetTheFocusGo()
{
    QFETCH(QString, page);
    QFETCH(int, grids);
    const QList<QWidget *> parts = showPage(page);
    QApplication::processEvents();
    const QList<QWidget *> chain = chainOf(&window(), parts);
    QVERIFY2(chain.size() >= 2, qPrintable(describe(chain)));
    QCOMPARE(std::count_if(chain.cbegin(), chain.cend(), [](QWidget *w) { return qobject_cast<FlexGrid *>(w); }),
             grids);
    walk(chain, Qt::Key_Tab);
    if (QTest::currentTestFailed())
        return;
    walk(chain, Qt::Key_Backtab);
}

void TabChainTest::searchWindowLetsTheFocusGo()
{
    showPage("lines");
    FlexGrid *grid = window().invoice().lines().grid();
    grid->setFocus(Qt::TabFocusReason);
    // To the line's search cell and its button, at the keyboard.
    QTest::keyClick(grid, Qt::Key_Home);
    QTest::keyClick(grid, Qt::Key_Down);
    QTRY_COMPARE(grid->CursorColumn(), int(LineItemsPage::SearchColumn));
    QTest::keyClick(grid, Qt::Key_F4);
    QTRY_VERIFY(support::searchWindow());
    QVERIFY(QTest::qWaitForWindowActive(support::searchWindow()));
    const QList<QWidget *> chain = chainOf(support::searchWindow(), {support::searchWindow()});
    QCOMPARE(chain.size(), 4); // the key list, the box, the results, the pages
    walk(chain, Qt::Key_Tab);
    if (QTest::currentTestFailed())
        return;
    walk(chain, Qt::Key_Backtab);
}

QTEST_MAIN(TabChainTest)
#include "test_tab_chain.moc"
