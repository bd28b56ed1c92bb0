// The real message boxes behind the Dialogs interface: which button Enter
// presses, which answer Esc gives, and the deletion question answered by a
// slip of Enter or by Esc.
#include "Dialogs.h"
#include "MainWindowSteps.h"
#include "RealDialogDriving.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using support::pressInTheNextBox;
using support::SeenBox;

// Opens real message boxes through QtDialogs and answers them with a key press. message() returns
// only once its box is closed, so pressInTheNextBox() has to be called beforehand; it presses the
// key when the box appears and notes in a SeenBox what the box showed. Two of the tests call
// message() directly and compare its answer, while the third goes through the whole invoice window
// and then reads the record file to see that the invoice is still there.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void enterPressesThePreferredButton_data();
    void enterPressesThePreferredButton();
    void enterOrEscOnTheDeletionQuestionDeletesNothing_data();
    void enterOrEscOnTheDeletionQuestionDeletesNothing();
    void escapeGivesTheAnswerAskedFor_data();
    void escapeGivesTheAnswerAskedFor();
};

void DialogsTest::enterPressesThePreferredButton_data()
{
    QTest::addColumn<Dialogs::Answer>("preferred");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::newRow("Yes unless asked") << Dialogs::Answer::Yes << "Yes" << Dialogs::Answer::Yes;
    // The preferred answer decides the default button, and Enter presses that button: with No
    // preferred, Enter answers No.
    QTest::newRow("No when asked") << Dialogs::Answer::No << "No" << Dialogs::Answer::No;
}

void DialogsTest::enterPressesThePreferredButton()
{
    QFETCH(Dialogs::Answer, preferred);
    QFETCH(QString, defaultButton);
    QFETCH(Dialogs::Answer, answer);
    QtDialogs dialogs;
    SeenBox seen;
    pressInTheNextBox(Qt::Key_Return, seen);
    const Dialogs::Answer given = dialogs.message("Go on?", "Question", Dialogs::Buttons::YesNo,
                                                  Dialogs::Icon::Question, preferred);
    QCOMPARE(seen.defaultButton, defaultButton);
    QVERIFY(given == answer);
}

void DialogsTest::enterOrEscOnTheDeletionQuestionDeletesNothing_data()
{
    QTest::addColumn<Qt::Key>("answer");
    QTest::addColumn<bool>("byDeleteKey");
    // Each row pairs one key with one way of asking, so two rows cover both keys and both ways.
    QTest::newRow("Enter, the button clicked") << Qt::Key_Return << false;
    QTest::newRow("Esc, the Delete key pressed") << Qt::Key_Escape << true;
}

void DialogsTest::enterOrEscOnTheDeletionQuestionDeletesNothing()
{
    QFETCH(Qt::Key, answer);
    QFETCH(bool, byDeleteKey);
    QTemporaryDir dir;
    {
        // Lives in a block of its own, so this object is gone before the window opens the same
        // file.
        RecordAccessObject headers(*records::layoutForFile("InvHdr.dat"), dir.filePath("InvHdr.dat"));
        headers.SetFieldValue("InvNumber", "1001");
        headers.Insert();
        QCOMPARE(headers.Status(), 0);
    }
    QtDialogs dialogs;
    frmInvoices window(WorkspaceSettings{dir.path(), dir.filePath("none.reg"), dir.filePath("none.html")}, dialogs);
    // The window takes the dialogs in its constructor, so they can be given their parent only once
    // it exists.
    dialogs.setParent(&window);
    window.show();
    // Key presses and focus need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.tab1()->setCurrentIndex(1);

    // The focus goes to the tab bar and not to a text box, where the Delete key would edit text
    // instead of pressing the page's button.
    window.invoice().pages()->tabBar()->setFocus();

    SeenBox seen;
    pressInTheNextBox(answer, seen);
    if (byDeleteKey) // the key presses the page's Delete button
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    else
        window.invoice().header().cmdBtr()[4]->click();
    QCOMPARE(seen.text, QString("Are you sure you wish to delete Record?"));
    QCOMPARE(seen.title, QString("Please confirm deletion"));
    QCOMPARE(seen.defaultButton, QString("No"));
    // A fresh object reads the file after the answer: invoice 1001, the only one written, must
    // still come first.
    RecordAccessObject headers(*records::layoutForFile("InvHdr.dat"), dir.filePath("InvHdr.dat"));
    headers.GetFirst();
    QCOMPARE(headers.Status(), 0);
    QCOMPARE(headers.FieldValue("InvNumber"), QString("1001"));
}

void DialogsTest::escapeGivesTheAnswerAskedFor_data()
{
    QTest::addColumn<Dialogs::Answer>("preferred");
    QTest::addColumn<Dialogs::Answer>("escape");
    QTest::addColumn<QString>("defaultButton");
    QTest::newRow("No unless asked") << Dialogs::Answer::Yes << Dialogs::Answer::No << "Yes";
    QTest::newRow("Yes when asked, Enter still Yes") << Dialogs::Answer::Yes << Dialogs::Answer::Yes << "Yes";
    // Enter and Esc give opposite answers here, which shows that the two are set independently:
    // the default button is No, yet Esc answers Yes.
    QTest::newRow("Yes when asked, Enter No") << Dialogs::Answer::No << Dialogs::Answer::Yes << "No";
}

void DialogsTest::escapeGivesTheAnswerAskedFor()
{
    QFETCH(Dialogs::Answer, preferred);
    QFETCH(Dialogs::Answer, escape);
    QFETCH(QString, defaultButton);
    QtDialogs dialogs;
    SeenBox seen;
    // Esc presses no default button; the box must turn it into the answer passed as the last
    // argument of message().
    pressInTheNextBox(Qt::Key_Escape, seen);
    const Dialogs::Answer given = dialogs.message("Go on?", "Question", Dialogs::Buttons::YesNo,
                                                  Dialogs::Icon::Question, preferred, escape);
    QCOMPARE(seen.text, QString("Go on?"));
    QCOMPARE(seen.defaultButton, defaultButton); // Enter's button stays as asked
    QVERIFY(given == escape);
}

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
