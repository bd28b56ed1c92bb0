// What a screen-reader or keyboard user meets on the pages, read from the
// widgets: every control says what it is, the page's scroll area is no Tab
// stop of its own, and the focused button or box wears a ring that shows.
#include "CompanyPage.h"
#include "FocusRing.h"
#include "HeaderPage.h"
#include "LineItemsPage.h"
#include "PagesOnScreen.h"
#include "ProductsPage.h"
#include "ReportFrame.h"
#include "TitlesPage.h"
#include "WorkspaceFixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

namespace {

// What a screen reader says for `widget`; blank when it would say nothing
// but punctuation.
QString spokenName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    const QString name = face ? face->text(QAccessible::Name) : QString();
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetterOrNumber(); }) ? name : QString();
}

bool reachable(const QWidget *widget, const QWidget *page)
{
    return widget->isEnabled() && widget->isVisibleTo(page) && (widget->focusPolicy() & Qt::TabFocus);
}

// How many pixels of the two outermost columns at the middle of the left edge
// are the highlight colour.
int ringPixels(QWidget *control)
{
    const QImage image = control->grab().toImage();
    const QColor highlight = control->palette().color(QPalette::Active, QPalette::Highlight);
    const qreal ratio = image.devicePixelRatio();
    const int y = int(image.height() / 2);
    int found = 0;
    for (int x = 0; x < int(FocusRingWidth * ratio); ++x)
        found += image.pixelColor(x, y) == highlight ? 1 : 0;
    return found;
}

} // namespace

class PagesNamedAndFocusSeenTest : public QObject, public WorkspaceFixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ringFocusClearlyEverywhere(); // as the program does at start
    }
    void init() { startWithCompanyAndInvoice(); }
    void cleanup() { QSettings(QStringLiteral("invoices"), QStringLiteral("invoices")).clear(); }
    void everyControlSaysWhatItIs_data();
    void everyControlSaysWhatItIs();
    void pictureButtonsKeepTheirLook();
    void boxesSayWhoseTheyAre();
    void scrollAreaIsNoTabStop_data();
    void scrollAreaIsNoTabStop();
    void pageKeysScrollFromABox();
    void focusedControlWearsARing_data();
    void focusedControlWearsARing();

private:
    // Shows page `name` in edit mode where it has one, or with its record
    // buttons ("company browsing", "header browsing", "customers browsing"); the page's own widget.
    QWidget *showPage(const QString &name);
};

QWidget *PagesNamedAndFocusSeenTest::showPage(const QString &name)
{
    frmInvoices &w = window();
    if (name == "company browsing") {
        QWidget *page = showPage("company");
        w.company().subDisableForEditing2();
        return page;
    }
    if (name == "header browsing") {
        QWidget *page = showPage("header");
        w.invoice().header().subDisableForEditing();
        return page;
    }
    if (name == "customers browsing") {
        QWidget *page = showPage("customers");
        w.customers().subDisableForEditing();
        return page;
    }
    if (name == "report") {
        w.tab1()->setCurrentIndex(2);
        w.document().report().cmdReports_Click();
        return w.document().report().frame();
    }
    return showPageForEditing(w, name);
}

void PagesNamedAndFocusSeenTest::everyControlSaysWhatItIs_data()
{
    QTest::addColumn<QString>("page");
    for (const char *page : {"company", "company browsing", "titles", "tax", "header", "header browsing", "lines",
                             "products", "invoice tax", "report", "customers", "customers browsing"})
        QTest::newRow(page) << page;
}

void PagesNamedAndFocusSeenTest::everyControlSaysWhatItIs()
{
    QFETCH(QString, page);
    QWidget *shown = showPage(page);
    QApplication::processEvents();
    QStringList unnamed;
    int controls = 0;
    for (QWidget *control : shown->findChildren<QWidget *>()) {
        if (!reachable(control, shown))
            continue;
        ++controls;
        if (spokenName(control).isEmpty())
            unnamed << QStringLiteral("%1 \"%2\" (tool-tip \"%3\")")
                           .arg(control->metaObject()->className(),
                                QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name),
                                control->toolTip());
    }
    QVERIFY(controls > 0);
    QVERIFY2(unnamed.isEmpty(), qPrintable("without a name: " + unnamed.join(", ")));
}

void PagesNamedAndFocusSeenTest::pictureButtonsKeepTheirLook()
{
    // The names are new; the faces and tool-tips are the ones users know.
    RecordButtons *buttons = static_cast<HeaderPage *>(showPage("header"))->cmdBtr;
    const QList<std::tuple<int, QString, QString, QString>> expected{
        {12, "|<<", "First Record", "First record"}, {7, "<<", "Previous Record", "Previous record"},
        {6, ">>", "Next Record", "Next record"},     {13, ">>|", "Last Record", "Last record"},
        {9, "", "Search Data", "Search records"},    {2, "", "Clear Screen for new Record", "New record"},
        {1, "", "Edit Record", "Edit record"},       {3, "", "Save Record", "Save record"},
        {4, "", "Delete Record", "Delete record"}};
    for (const auto &[index, face, toolTip, name] : expected) {
        QToolButton *button = buttons->button(index);
        QCOMPARE(button->text(), face);
        // The tool-tip still begins with its text; the window adds the button's keys after it.
        QVERIFY2(button->toolTip() == toolTip || button->toolTip().startsWith(toolTip + " ("),
                 qPrintable(button->toolTip()));
        QCOMPARE(spokenName(button), name);
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description), toolTip);
    }
    QPushButton *logo = window().company().companyPage()->cmdGetImage;
    QCOMPARE(logo->text(), QStringLiteral("?"));
    QCOMPARE(spokenName(logo), QStringLiteral("Choose logo picture"));
}

void PagesNamedAndFocusSeenTest::boxesSayWhoseTheyAre()
{
    // Boxes that share a row or a frame are told apart by name, not by the
    // label or title around them.
    auto *header = static_cast<HeaderPage *>(showPage("header"));
    QCOMPARE(spokenName(header->txtShip[5]), QStringLiteral("Ship To State"));
    QCOMPARE(spokenName(header->txtShip[6]), QStringLiteral("Ship To Zip"));
    QCOMPARE(spokenName(header->TxtCust[5]), QStringLiteral("Customer State"));
    QCOMPARE(spokenName(header->TxtCust[6]), QStringLiteral("Customer Zip"));
    auto *report = static_cast<ReportFrame *>(showPage("report"));
    QCOMPARE(spokenName(report->txtReportdate[0]), QStringLiteral("Report from date"));
    QCOMPARE(spokenName(report->txtReportdate[1]), QStringLiteral("Report to date"));
    QCOMPARE(spokenName(window().invoice().lines().page()->grdLines), QStringLiteral("Invoice line items"));
    QCOMPARE(spokenName(window().invoice().products().page()->grdProducts), QStringLiteral("Products"));
}

void PagesNamedAndFocusSeenTest::scrollAreaIsNoTabStop_data()
{
    QTest::addColumn<QString>("page");
    for (const char *page : {"company", "titles", "tax", "header", "lines", "products", "invoice tax", "customers"})
        QTest::newRow(page) << page;
}

void PagesNamedAndFocusSeenTest::scrollAreaIsNoTabStop()
{
    QFETCH(QString, page);
    frmInvoices &w = window();
    w.resize(700, 450); // every page scrolls
    QWidget *shown = showPage(page);
    QTRY_COMPARE(w.size(), QSize(700, 450));
    auto *area = qobject_cast<QScrollArea *>(shown->parentWidget()->parentWidget());
    QVERIFY(area);
    QCOMPARE(area->focusPolicy(), Qt::NoFocus);

    // The control that takes the focus comes into view, wherever it stands:
    // the whole of a button, the caret of a box, the current cell of a grid.
    QList<QWidget *> controls = shown->findChildren<QWidget *>();
    controls.removeIf([shown](const QWidget *c) { return !reachable(c, shown); });
    QVERIFY(!controls.isEmpty());
    for (QWidget *control : {controls.last(), controls.first()}) {
        control->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), control);
        const QRect caret = control->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QRect spot = caret != control->QWidget::inputMethodQuery(Qt::ImCursorRectangle).toRect()
            ? QRect(control->mapTo(area->viewport(), caret.topLeft()), caret.size())
            : QRect(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        const QRect seen = area->viewport()->rect();
        QVERIFY2(seen.intersects(spot)
                     && (seen.contains(spot) || spot.width() > seen.width() || spot.height() > seen.height()),
                 qPrintable(QStringLiteral("%1 at (%2, %3) out of the view %4 x %5")
                                .arg(spokenName(control))
                                .arg(spot.x())
                                .arg(spot.y())
                                .arg(seen.width())
                                .arg(seen.height())));
    }
}

void PagesNamedAndFocusSeenTest::pageKeysScrollFromABox()
{
    // The area takes no focus, so Page Down reaches it from the box that has.
    frmInvoices &w = window();
    w.resize(700, 300); // the page scrolls down
    auto *header = static_cast<HeaderPage *>(showPage("header"));
    QTRY_COMPARE(w.size(), QSize(700, 300));
    auto *area = qobject_cast<QScrollArea *>(header->parentWidget()->parentWidget());
    QVERIFY(area);
    header->txtShip[0]->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(header->txtShip[0]->hasFocus());
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    QTest::keyClick(header->txtShip[0], Qt::Key_PageDown);
    QVERIFY(area->verticalScrollBar()->value() > 0);
    QVERIFY(header->txtShip[0]->hasFocus());
}

void PagesNamedAndFocusSeenTest::focusedControlWearsARing_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::newRow("record button") << "header"
                                   << "Save record";
    QTest::newRow("picture button") << "header"
                                    << "Copy Ship To to Customer";
    QTest::newRow("face button") << "company browsing"
                                 << "First record";
    QTest::newRow("push button") << "titles"
                                 << "Reset to Defaults";
    QTest::newRow("text box") << "header"
                              << "PO#";
    QTest::newRow("choice") << "tax"
                            << "No VAT on the invoice"; // a choice is read by its entry, its label beside
    QTest::newRow("customer box") << "customers"
                                  << "VAT ID";
    QTest::newRow("customer record button") << "customers browsing"
                                            << "Search records";
    QTest::newRow("report date box") << "report"
                                     << "Report from date";
    QTest::newRow("report button") << "report"
                                   << "Close";
}

void PagesNamedAndFocusSeenTest::focusedControlWearsARing()
{
    QFETCH(QString, page);
    QFETCH(QString, control);
    QWidget *shown = showPage(page);
    QApplication::processEvents();
    QWidget *found = nullptr;
    for (QWidget *c : shown->findChildren<QWidget *>())
        if (reachable(c, shown) && spokenName(c) == control)
            found = c;
    QVERIFY2(found, qPrintable(control));
    window().setFocus(); // away from the control
    QTRY_VERIFY(!found->hasFocus());
    QCOMPARE(ringPixels(found), 0);
    found->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(found->hasFocus());
    QCOMPARE(ringPixels(found), FocusRingWidth);
}

QTEST_MAIN(PagesNamedAndFocusSeenTest)
#include "test_pages_named_and_focus_seen.moc"
