// Alt+letter at every page: each step, page and text button has its letter,
// and no two things reachable at once on a page share one.
#include "CustomerStep.h"
#include "ReportFrame.h"
#include "StatusNote.h"
#include "TaxPaymentPage.h"
#include "TitlesPage.h"
#include "WorkspaceFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// The letter an '&' underlines in `text` ("&&" is a plain ampersand), upper case, or none.
QChar mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

// What Alt+letter can reach in the window as it stands: the menu bar's
// titles, the tabs of the tab sets on show, the text buttons and the labels
// that lead to a box, each visible and enabled.
QStringList reachableTexts(QMainWindow &window)
{
    QStringList texts;
    for (QAction *menu : window.menuBar()->actions())
        if (menu->isVisible() && menu->isEnabled())
            texts << menu->text();
    for (QTabBar *tabs : window.findChildren<QTabBar *>()) {
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                texts << tabs->tabText(i);
    }
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
        if (button->isVisible() && button->isEnabled() && !button->text().isEmpty())
            texts << button->text();
    for (QLabel *label : window.findChildren<QLabel *>())
        if (label->buddy() && label->isVisible() && label->isEnabled())
            texts << label->text();
    return texts;
}

} // namespace

class MnemonicsTest : public QObject, public WorkspaceFixture {
    Q_OBJECT
private slots:
    void init() { startAfresh(); }
    void cleanup() { m_window.reset(); }
    void noTwoAlikeOnAnyPage_data();
    void noTwoAlikeOnAnyPage();
    void reportFrameComesBackWithItsStep();
    void everyStepPageAndButtonHasOne();
    void altLetterPressesTheButton();
    void noTwoAlikeInAnyMenu();
    void altLetterLeadsToTheSettingsAndDates_data();
    void altLetterLeadsToTheSettingsAndDates();
};

void MnemonicsTest::noTwoAlikeOnAnyPage_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("reportOpen");
    QTest::newRow("company details") << 0 << 0 << false;
    QTest::newRow("invoice titles") << 0 << 1 << false;
    QTest::newRow("tax and payment") << 0 << 2 << false;
    QTest::newRow("invoice header") << 1 << 0 << false;
    QTest::newRow("invoice line items") << 1 << 1 << false;
    QTest::newRow("products") << 1 << 2 << false;
    QTest::newRow("tax and payment") << 1 << 3 << false;
    QTest::newRow("customers") << 1 << 4 << false;
    QTest::newRow("create invoice") << 2 << 0 << false;
    QTest::newRow("create invoice, report frame open") << 2 << 0 << true;
    QTest::newRow("company details, report frame left open") << 0 << 0 << true;
    QTest::newRow("invoice header, report frame left open") << 1 << 0 << true;
}

void MnemonicsTest::noTwoAlikeOnAnyPage()
{
    QFETCH(int, step);
    QFETCH(int, page);
    QFETCH(bool, reportOpen);
    frmInvoices &w = window();
    if (reportOpen) { // opened on step 3, left open for the page
        w.tab1()->setCurrentIndex(2);
        w.document().cmdPP1()[3]->click();
    }
    w.tab1()->setCurrentIndex(step);
    if (step == 0)
        w.company().pages()->setCurrentIndex(page);
    if (step == 1)
        w.invoice().pages()->setCurrentIndex(page);
    QMap<QChar, QStringList> byLetter;
    for (const QString &text : reachableTexts(w))
        if (const QChar letter = mnemonicOf(text); !letter.isNull())
            byLetter[letter] << text;
    QStringList clashes;
    for (auto [letter, texts] : byLetter.asKeyValueRange())
        if (texts.size() > 1)
            clashes << QStringLiteral("%1: %2").arg(letter, texts.join(" | "));
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    QVERIFY(byLetter.size() >= 7); // the menu bar's and the steps' letters at least
}

void MnemonicsTest::reportFrameComesBackWithItsStep()
{
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(2);
    w.document().cmdPP1()[3]->click();
    const ReportFrame &frame = *w.document().report().frame();
    QVERIFY(frame.isVisible());
    w.tab1()->setCurrentIndex(0);
    QVERIFY(!frame.isVisible());
    w.tab1()->setCurrentIndex(1);
    QVERIFY(!frame.isVisible());
    w.tab1()->setCurrentIndex(2);
    QVERIFY(frame.isVisible()); // as it was left
    w.document().report().cmdCloseReport_Click();
    w.tab1()->setCurrentIndex(0);
    w.tab1()->setCurrentIndex(2);
    QVERIFY(!frame.isVisible()); // closed stays closed
}

void MnemonicsTest::everyStepPageAndButtonHasOne()
{
    frmInvoices &w = window();
    QStringList texts;
    for (QTabWidget *tabs : {w.tab1(), w.company().pages(), w.invoice().pages()})
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    for (int index : {2, 0, 1, 3})
        texts << w.document().cmdPP1()[index]->text();
    texts << w.document().cmdPrint()->text();
    const ReportFrame &frame = *w.document().report().frame();
    texts << frame.cmdReport->text() << frame.cmdCloseReport->text();
    const TitlesPage &titles = *w.company().titlesPage();
    texts << titles.cmdSettings[4]->text() << titles.cmdSave->text();
    texts << w.company().taxPage()->cmdSave->text();
    QCOMPARE(texts.size(), 21); // the steps' and pages' tabs, the buttons with text
    for (const QString &text : std::as_const(texts)) {
        QVERIFY2(!mnemonicOf(text).isNull(), qPrintable(text));
        // the text read stays as it was: one '&' more, nothing else
        QCOMPARE(QString(text).remove('&').size(), text.size() - 1);
    }
}

void MnemonicsTest::altLetterPressesTheButton()
{
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(2);
    QVERIFY(!w.document().report().frame()->isVisible());
    QTest::keyClick(&w, Qt::Key_P, Qt::AltModifier); // Re&ports; a button pressed by its letter shows the press first
    QTRY_VERIFY(w.document().report().frame()->isVisible());
    QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier); // St&op Invoice Date: its box
    QTRY_COMPARE(QApplication::focusWidget(), w.document().report().frame()->txtReportdate[1]);
    QTest::keyClick(&w, Qt::Key_G, Qt::AltModifier); // &Generate Invoice
    QTRY_COMPARE(w.statusNote()->text(), QString("Invoice generated."));
    QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier); // &Close
    QTRY_VERIFY(!w.document().report().frame()->isVisible());
    QTest::keyClick(&w, Qt::Key_1, Qt::AltModifier); // Step &1
    QCOMPARE(w.tab1()->currentIndex(), 0);
    QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier); // Invoice &Titles
    QCOMPARE(w.company().pages()->currentIndex(), 1);
    QTest::keyClick(&w, Qt::Key_P, Qt::AltModifier); // Tax and &Payment
    QCOMPARE(w.company().pages()->currentIndex(), 2);
}

void MnemonicsTest::altLetterLeadsToTheSettingsAndDates_data()
{
    QTest::addColumn<int>("step"); // 0 the company tax page, 1 the header's, 2 the customers page
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("box"); // the accessible name of the box the letter leads to
    QTest::newRow("Le&gal name") << 0 << int(Qt::Key_G) << "Legal name";
    QTest::newRow("Invoice lang&uage") << 0 << int(Qt::Key_U) << "Invoice language";
    QTest::newRow("Paper si&ze") << 0 << int(Qt::Key_Z) << "Paper size";
    QTest::newRow("E&xemption text") << 0 << int(Qt::Key_X) << "Exemption text";
    QTest::newRow("&Delivery Date") << 1 << int(Qt::Key_D) << "Delivery Date";
    QTest::newRow("Period E&nd") << 1 << int(Qt::Key_N) << "Period End";
    QTest::newRow("VAT &ID") << 2 << int(Qt::Key_I) << "VAT ID";
    QTest::newRow("&Buyer Reference") << 2 << int(Qt::Key_B) << "Buyer Reference";
}

void MnemonicsTest::altLetterLeadsToTheSettingsAndDates()
{
    QFETCH(int, step);
    QFETCH(int, key);
    QFETCH(QString, box);
    frmInvoices &w = window();
    w.show();
    w.tab1()->setCurrentIndex(qMin(step, 1));
    if (step == 2) { // the customers page, the last of step 2's
        w.invoice().pages()->setCurrentIndex(w.invoice().pages()->count() - 1);
        w.customers().cmdBtrCust()[RecordOperation::Edit]->click();
    } else if (step == 0) {
        w.company().cmdBtr2()[1]->click(); // Edit: the boxes take the focus
        w.company().pages()->setCurrentIndex(2);
    } else {
        w.invoice().header().cmdBtr()[1]->click();
        w.invoice().pages()->setCurrentIndex(InvoiceStep::TaxPageIndex);
    }
    QTest::keyClick(&w, Qt::Key(key), Qt::AltModifier);
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->accessibleName(), box);
}

void MnemonicsTest::noTwoAlikeInAnyMenu()
{
    frmInvoices &w = window();
    for (QAction *title : w.menuBar()->actions()) {
        QMenu *menu = title->menu();
        QVERIFY(menu);
        QMap<QChar, QStringList> byLetter;
        for (QAction *item : menu->actions()) {
            if (item->isSeparator())
                continue;
            const QChar letter = mnemonicOf(item->text());
            QVERIFY2(!letter.isNull(), qPrintable(item->text()));
            byLetter[letter] << item->text();
        }
        for (const QStringList &texts : std::as_const(byLetter))
            QVERIFY2(texts.size() == 1, qPrintable(texts.join(" | ")));
    }
}

QTEST_MAIN(MnemonicsTest)
#include "test_mnemonics.moc"
