// The record commands from the keyboard and the Record menu: each key presses
// the button of the page on show, only while it can be pressed; Delete asks
// first and leaves text boxes their own Delete; Ctrl+Tab and Ctrl+PageDown
// reach every page; F1 opens help; step 3 reads in the eye's order.
#include "HeaderPage.h"
#include "PageSwitching.h"
#include "PrintPreview.h"
#include "ProductsPage.h"
#include "RecordButtons.h"
#include "RecordMenu.h"
#include "ReportFrame.h"
#include "StatusNote.h"
#include "TitlesPage.h"
#include "WorkspaceFixture.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// A key pressed where the focus is, as the user's keyboard delivers it.
void press(QWidget &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Focus is looked up again on each call, so a key that moves it decides where the next key
    // lands. With no widget focused, the window itself gets the key.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, Qt::Key(key), modifiers);
}

// Compares the title letter for letter, ampersand included, so "Record" would not match "&Record".
// The result is null when no title matches, so callers check it before use.
QMenu *menuTitled(QMainWindow &window, const QString &title)
{
    for (QAction *action : window.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

} // namespace

// The tests drive the window with press() and look for the outcome in three places: the widgets,
// the dialogs recorded in m_dialogs, and the record files opened through object(). QtTest runs
// init() and cleanup() around each test function, and around each data row too, so no window is
// carried from one to the next.
class KeyboardCommandsTest : public QObject, public WorkspaceFixture {
    Q_OBJECT
private slots:
    void init() { startAfresh(); }
    void cleanup() { m_window.reset(); }
    void recordMenuShowsEachItemsKeys();
    void toolTipsTellTheKeys();
    void keysMoveThroughTheHeaders();
    void editAndSaveTheHeaderFromTheKeyboard();
    void deleteKeyPressesTheAskingButtonOnce();
    void deleteKeyInATextBoxDeletesText();
    void deleteKeyAsksBeforeAProductGoes_data();
    void deleteKeyAsksBeforeAProductGoes();
    void itemsFollowThePageOnShow();
    void ctrlTabReachesEveryPage();
    void ctrlPageDownReachesEveryStep();
    void f1OpensHelpAsTheMenuDoes();
    void stepThreeReadsButtonsFirst();
    void reportFrameTakesAndGivesBackTheFocus();

private:
    // Inserts one header per number, in the order given; the tests call it before they ask for
    // window(). A failing QCOMPARE returns from this helper only: the test is marked as failed,
    // but its body runs on.
    void storeHeaders(const QStringList &numbers)
    {
        auto header = object("InvHdr.dat");
        for (const QString &number : numbers) {
            header->Clear();
            header->SetFieldValue("InvNumber", number);
            header->SetFieldValue("ShipName", "Ship " + number);
            header->Insert();
            QCOMPARE(header->Status(), 0);
        }
    }
    // Reads the text box rather than the file, so the tests check what the user sees.
    QString headerShown() { return window().invoice().header().page()->txtInvoiceNumber->text(); }
};

void KeyboardCommandsTest::recordMenuShowsEachItemsKeys()
{
    frmInvoices &w = window();
    QMenu *record = menuTitled(w, "&Record");
    QVERIFY(record);
    QStringList items;
    // Separators carry no command and are left out. shortcut() gives only the first key of an
    // action, and toString() writes it in the portable form, so the expected texts do not depend
    // on the system's language.
    for (QAction *action : record->actions())
        if (!action->isSeparator())
            items << action->text() + "\t" + action->shortcut().toString();
    QCOMPARE(
        items,
        QStringList({"&First Record\tCtrl+Home", "&Previous Record\tAlt+PgUp", "&Next Record\tAlt+PgDown",
                     "&Last Record\tCtrl+End", "&Search...\tCtrl+F", "Ne&w Record\tCtrl+N", "&Edit Record\tCtrl+E",
                     "S&ave Record\tCtrl+S", "&Delete Record\tDel", "C&opy Invoice\tCtrl+Shift+N",
                     "&Credit Note for This Invoice\tCtrl+Shift+R", "&Generate Invoice\tCtrl+G", "P&rint...\tCtrl+P"}));
    // The second keys do not show in the list above. value(1) yields an empty key sequence when
    // there is no second one, so a lost key fails the comparison instead of reading past the end.
    QCOMPARE(w.recordMenu().action(PageCommand::First)->shortcuts().value(1), QKeySequence("Alt+Home"));
    QCOMPARE(w.recordMenu().action(PageCommand::Last)->shortcuts().value(1), QKeySequence("Alt+End"));
    QMenu *view = menuTitled(w, "&View");
    QVERIFY(view);
    items.clear();
    for (QAction *action : view->actions())
        items << action->text() + "\t" + action->shortcut().toString();
    QCOMPARE(items,
             QStringList({"&Next Page\tCtrl+Tab", "&Previous Page\tCtrl+Shift+Tab", "Next &Step\tCtrl+PgDown",
                          "Previous S&tep\tCtrl+PgUp"}));
    QCOMPARE(w.mnuHelp->shortcut(), QKeySequence(Qt::Key_F1));
}

void KeyboardCommandsTest::toolTipsTellTheKeys()
{
    frmInvoices &w = window();
    RecordButtons &header = *w.invoice().header().page()->cmdBtr;
    QCOMPARE(header.button(3)->toolTip(), QString("Save Record (Ctrl+S)"));
    // The key is named in the tool tip alone; the accessible description keeps the plain words.
    QCOMPARE(header.button(3)->accessibleDescription(), QString("Save Record"));
    QCOMPARE(header.button(12)->toolTip(), QString("First Record (Ctrl+Home, Alt+Home)"));
    QCOMPARE(header.button(7)->toolTip(), QString("Previous Record (Alt+PgUp)"));
    QCOMPARE(header.button(2)->toolTip(), QString("Clear Screen for new Record (Ctrl+N)"));
    QCOMPARE(header.button(4)->toolTip(), QString("Delete Record (Del)"));
    const QAbstractButton *companySearch = w.company().cmdBtr2()[9];
    QCOMPARE(companySearch->toolTip(), QString("Search Data (Ctrl+F)"));
    QCOMPARE(w.invoice().products().page()->cmdProducts[4]->toolTip(), QString("Delete Row (Del)"));
    QCOMPARE(w.invoice().products().page()->cmdProducts[4]->accessibleDescription(), QString("Delete Row"));
    QCOMPARE(w.invoice().products().page()->cmdProducts[1]->toolTip(), QString("Reload Data")); // no key of its own
}

void KeyboardCommandsTest::keysMoveThroughTheHeaders()
{
    storeHeaders({"1001", "1002", "1003"});
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(1);
    // The tab bar takes the focus because a text box has its own uses for Home and End.
    w.invoice().pages()->tabBar()->setFocus();
    QCOMPARE(headerShown(), QString("1001"));
    // The walk is 1001, 1003, 1002, 1001, 1002, 1003, 1001. Each key starts from a record other
    // than the one it must reach, so a key that does nothing fails at once. This covers both keys
    // of First and both of Last.
    press(w, Qt::Key_End, Qt::AltModifier);
    QCOMPARE(headerShown(), QString("1003"));
    press(w, Qt::Key_PageUp, Qt::AltModifier);
    QCOMPARE(headerShown(), QString("1002"));
    press(w, Qt::Key_Home, Qt::AltModifier);
    QCOMPARE(headerShown(), QString("1001"));
    press(w, Qt::Key_PageDown, Qt::AltModifier);
    QCOMPARE(headerShown(), QString("1002"));
    press(w, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(headerShown(), QString("1003"));
    press(w, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(headerShown(), QString("1001"));
    QVERIFY(m_dialogs.shown.isEmpty());
}

void KeyboardCommandsTest::editAndSaveTheHeaderFromTheKeyboard()
{
    storeHeaders({"1001"});
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(1);
    w.invoice().pages()->tabBar()->setFocus();
    press(w, Qt::Key_S, Qt::ControlModifier); // Save is enabled in view mode too, as its button is
    press(w, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(w.invoice().header().inEditMode());
    QLineEdit *po = w.invoice().header().page()->txtPO;
    // The focus is inside the text box from here on, so the second Ctrl+S also proves that saving
    // works while typing.
    po->setFocus();
    QTest::keyClicks(po, "PO-77");
    press(w, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!w.invoice().header().inEditMode());
    // Covers both presses of Ctrl+S, the one before editing as well as the one after.
    QCOMPARE(m_dialogs.messages(), QStringList());
    // The value is read back through a record object of the test's own, so it comes from the file
    // and not from the page. With one header stored, GetFirst is enough to find it.
    auto header = object("InvHdr.dat");
    header->GetFirst();
    QCOMPARE(header->FieldValue("PONumber"), QString("PO-77"));
    QCOMPARE(w.statusNote()->text(), QString("Invoice header saved."));
}

void KeyboardCommandsTest::deleteKeyPressesTheAskingButtonOnce()
{
    storeHeaders({"1001"});
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(1);
    w.invoice().pages()->tabBar()->setFocus();
    // Only one answer is queued. It is used up by the first press, and the second press gets Yes.
    m_dialogs.messageAnswers = {Dialogs::Answer::No};
    press(w, Qt::Key_Delete);
    // Comparing the whole list shows that one key press asks exactly once.
    QCOMPARE(m_dialogs.messages(), QStringList{"Are you sure you wish to delete Record?"});
    // No is both the preferred and the escape answer, so the record goes only on a deliberate Yes.
    QVERIFY(m_dialogs.shown[0].preferred == Dialogs::Answer::No);
    QVERIFY(m_dialogs.shown[0].escape == Dialogs::Answer::No);
    auto header = object("InvHdr.dat");
    header->GetFirst();
    QCOMPARE(header->Status(), 0); // No deletes nothing
    press(w, Qt::Key_Delete);      // answered Yes
    QCOMPARE(m_dialogs.messages().size(), 2);
    header->GetFirst();
    // The only header is gone, so GetFirst finds no record and the status is 9, where it was 0
    // after the No.
    QCOMPARE(header->Status(), 9);
}

void KeyboardCommandsTest::deleteKeyInATextBoxDeletesText()
{
    storeHeaders({"1001"});
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(1);
    w.invoice().header().cmdBtr()[1]->click(); // edit
    QLineEdit *ship = w.invoice().header().page()->txtShip[0];
    ship->setFocus();
    QCOMPARE(ship->text(), QString("Ship 1001"));
    // Delete removes the character after the cursor. From the front it takes the "S" and leaves
    // "hip 1001"; at the end of the text it would change nothing, and the test could not tell who
    // got the key.
    ship->setCursorPosition(0);
    press(w, Qt::Key_Delete);
    QCOMPARE(ship->text(), QString("hip 1001"));
    QCOMPARE(m_dialogs.shown.size(), 0);
    // The header must still be stored: the key went to the text and not to the record.
    auto header = object("InvHdr.dat");
    header->GetFirst();
    QCOMPARE(header->Status(), 0);
}

void KeyboardCommandsTest::deleteKeyAsksBeforeAProductGoes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the product") << false;
    QTest::newRow("Yes deletes it") << true;
}

void KeyboardCommandsTest::deleteKeyAsksBeforeAProductGoes()
{
    QFETCH(bool, yes);
    auto products = object("Product.dat");
    for (const char *key : {"TARP-46", "ROPE-10"}) {
        products->Clear();
        products->SetFieldValue("ProductKey", key);
        products->Insert();
        QCOMPARE(products->Status(), 0);
    }
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(1);
    w.invoice().pages()->setCurrentIndex(2);
    FlexGrid *grid = w.invoice().products().grid();
    grid->setFocus();
    grid->setCursorRow(1);
    grid->setCursorColumn(ProductsPage::KeyColumn);
    m_dialogs.messageAnswers = {yes ? Dialogs::Answer::Yes : Dialogs::Answer::No};
    press(w, Qt::Key_Delete);
    QCOMPARE(m_dialogs.messages(), QStringList{"Are you sure you wish to delete Record?"});
    QVERIFY(m_dialogs.shown[0].preferred == Dialogs::Answer::No);
    int stored = 0;
    // Walks the file until the status is no longer 0, which is how the end shows. Of the two
    // products stored above, Yes must leave one and No both.
    for (products->GetFirst(); products->Status() == 0; products->GetNext())
        ++stored;
    QCOMPARE(stored, yes ? 1 : 2);
}

void KeyboardCommandsTest::itemsFollowThePageOnShow()
{
    storeHeaders({"1001"});
    frmInvoices &w = window();
    RecordMenu &menu = w.recordMenu();
    // The company page: its record buttons, at start every one enabled.
    QVERIFY(menu.action(PageCommand::Save)->isEnabled());
    QVERIFY(menu.action(PageCommand::First)->isEnabled());
    QVERIFY(!menu.action(PageCommand::Generate)->isEnabled());
    w.company().pages()->setCurrentIndex(1); // titles: Save alone
    QVERIFY(menu.action(PageCommand::Save)->isEnabled());
    QVERIFY(!menu.action(PageCommand::First)->isEnabled());
    QVERIFY(!menu.action(PageCommand::Delete)->isEnabled());
    w.tab1()->setCurrentIndex(1);
    w.invoice().header().cmdBtr()[1]->click(); // edit: moving is off, as its buttons are
    QVERIFY(!menu.action(PageCommand::First)->isEnabled());
    QVERIFY(!menu.action(PageCommand::Edit)->isEnabled());
    QVERIFY(menu.action(PageCommand::Save)->isEnabled());
    // From the tab bar no text box can take the key, so the press below really tries the disabled
    // menu item.
    w.invoice().pages()->tabBar()->setFocus();
    // The count is taken just before the press, so dialogs from earlier steps would not disturb
    // the check.
    const int before = int(m_dialogs.shown.size());
    press(w, Qt::Key_Home, Qt::AltModifier); // pressed nothing: the page's button is off
    QCOMPARE(int(m_dialogs.shown.size()), before);
    // Still being in edit mode shows that the key neither moved to another record nor dropped the
    // edit.
    QVERIFY(w.invoice().header().inEditMode());
    w.tab1()->setCurrentIndex(2);
    QVERIFY(menu.action(PageCommand::Generate)->isEnabled());
    QVERIFY(menu.action(PageCommand::Print)->isEnabled());
    QVERIFY(!menu.action(PageCommand::Save)->isEnabled());
    press(w, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(w.statusNote()->text(), QString("Invoice generated."));
    w.tab1()->setCurrentIndex(0);
    // Clears "Invoice generated." left by the first press; otherwise the old note would look like
    // the work of the second.
    w.statusNote()->clear();
    press(w, Qt::Key_G, Qt::ControlModifier); // step 3's button is not on show
    QCOMPARE(w.statusNote()->text(), QString());
}

void KeyboardCommandsTest::ctrlTabReachesEveryPage()
{
    frmInvoices &w = window();
    w.company().pages()->tabBar()->setFocus();
    QList<QPair<int, int>> seen;
    // Gives the place as step and page. The third step has no page tabs here, so its page counts
    // as 0.
    auto where = [&w] {
        const int step = w.tab1()->currentIndex();
        const QTabWidget *pages = step == 0 ? w.company().pages() : step == 1 ? w.invoice().pages() : nullptr;
        return QPair<int, int>(step, pages ? pages->currentIndex() : 0);
    };
    // Three company pages, five invoice pages and the third step make nine places, so the ninth
    // press must come round to the start at {0, 0}.
    for (int i = 0; i < 9; ++i) {
        press(w, Qt::Key_Tab, Qt::ControlModifier);
        seen << where();
        // Changing the page hides the widget that had the focus, so the focus must have moved to
        // something visible for the next key to start from.
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
    }
    QCOMPARE(seen, (QList<QPair<int, int>>{{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 0}, {0, 0}}));
    seen.clear();
    for (int i = 0; i < 9; ++i) {
        // Qt reports Tab with Shift held as Key_Backtab, so that is the key to send. The walk
        // visits the same nine places in reverse, going first from {0, 0} round to {2, 0}.
        press(w, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        seen << where();
    }
    QCOMPARE(seen, (QList<QPair<int, int>>{{2, 0}, {1, 4}, {1, 3}, {1, 2}, {1, 1}, {1, 0}, {0, 2}, {0, 1}, {0, 0}}));
    // From inside a text box as well.
    w.tab1()->setCurrentIndex(1);
    w.invoice().pages()->setCurrentIndex(0);
    w.invoice().header().cmdBtr()[1]->click();
    w.invoice().header().page()->txtPO->setFocus();
    press(w, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(where(), (QPair<int, int>(1, 1)));
    // And from the product grid.
    w.invoice().pages()->setCurrentIndex(2);
    w.invoice().products().grid()->setFocus();
    press(w, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(where(), (QPair<int, int>(1, 3))); // the header's tax page follows the products
    press(w, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(where(), (QPair<int, int>(1, 2)));
    w.invoice().products().grid()->setFocus();
    // Moves by a whole step even from the grid: from the invoice step back to the company step,
    // not to the invoice page before.
    press(w, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(where(), (QPair<int, int>(0, 0)));
}

void KeyboardCommandsTest::ctrlPageDownReachesEveryStep()
{
    frmInvoices &w = window();
    w.company().pages()->tabBar()->setFocus();
    QList<int> steps;
    for (int i = 0; i < 3; ++i) {
        press(w, Qt::Key_PageDown, Qt::ControlModifier);
        steps << w.tab1()->currentIndex();
    }
    // Starting at step 0, the third press wraps round from the last step; the Ctrl+PageUp below
    // wraps the other way, from 0 to 2.
    QCOMPARE(steps, (QList<int>{1, 2, 0}));
    press(w, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(w.tab1()->currentIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), w.tab1()->tabBar());
}

void KeyboardCommandsTest::f1OpensHelpAsTheMenuDoes()
{
    frmInvoices &w = window();
    w.mnuHelp->trigger();
    QCOMPARE(m_dialogs.shown.size(), 1); // the temporary folder has no guide: told so
    press(w, Qt::Key_F1);
    // The first message came from the menu item and the second from F1. Equal texts show that both
    // lead to the same place.
    QCOMPARE(m_dialogs.shown.size(), 2);
    QCOMPARE(m_dialogs.shown[1].text, m_dialogs.shown[0].text);
}

void KeyboardCommandsTest::stepThreeReadsButtonsFirst()
{
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(2);
    DocumentStep &document = w.document();
    w.tab1()->tabBar()->setFocus(Qt::TabFocusReason);
    press(w, Qt::Key_Tab); // from the step tabs, the first button along the preview's top
    // Six widgets are collected, this one and five more: the first five must be the buttons, the
    // sixth lies inside the preview.
    QList<QWidget *> order{QApplication::focusWidget()};
    for (int i = 0; i < 5; ++i) {
        press(w, Qt::Key_Tab);
        order << QApplication::focusWidget();
    }
    // The expected order goes by position on screen, so the indexes run 2, 0, 1, 3 before the
    // print button.
    const QList<QWidget *> buttons{document.cmdPP1()[2], document.cmdPP1()[0], document.cmdPP1()[1],
                                   document.cmdPP1()[3], document.cmdPrint()};
    QCOMPARE(order.mid(0, 5), buttons);
    QVERIFY2(document.preview()->isAncestorOf(order[5]), qPrintable(order[5]->objectName())); // then the zoom row
}

void KeyboardCommandsTest::reportFrameTakesAndGivesBackTheFocus()
{
    frmInvoices &w = window();
    w.tab1()->setCurrentIndex(2);
    QPushButton *reports = w.document().cmdPP1()[3];
    reports->setFocus(Qt::TabFocusReason);
    // Space presses the focused button, so the frame is opened without the mouse.
    press(w, Qt::Key_Space);
    const ReportFrame &frame = *w.document().report().frame();
    QVERIFY(frame.isVisible());
    QCOMPARE(QApplication::focusWidget(), frame.txtReportdate[0]);
    press(w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), frame.txtReportdate[1]);
    frame.cmdCloseReport->setFocus(Qt::TabFocusReason);
    press(w, Qt::Key_Space);
    QVERIFY(!frame.isVisible());
    // Closing hides the frame together with its focused button; the focus must return to the
    // button that opened it, so that the user can go on from there.
    QCOMPARE(QApplication::focusWidget(), reports);
}

// Supplies main() with a QApplication and runs the private slots as tests. The .moc is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(KeyboardCommandsTest)
#include "test_keyboard_commands.moc"
