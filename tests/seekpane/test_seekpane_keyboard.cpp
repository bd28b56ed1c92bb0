// The search window at the keyboard alone: Tab and Shift+Tab reach every
// control in reading order, the key list among them without losing the
// boxes, a key is chosen and a row taken without the mouse, and every
// control tells a screen reader what it is.
#include "SeekpaneTestSupport.h"

#include <QtTest>

using namespace support;
using seekpane::searchState;

class SeekpaneKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tabReadsTheWindowInOrder_data();
    void tabReadsTheWindowInOrder();
    void everyControlIsNamed();
    void keyChosenAtTheKeyboard();
    void gridReachedByTabChoosesWithEnter();
    void pageBarPagesAtTheKeyboard_data();
    void pageBarPagesAtTheKeyboard();

private:
    void search(const char *file, int indexNumber)
    {
        m_control->SetVAccess_IndexNumber(indexNumber);
        m_control->Search(openFile(*m_dir, file));
        QVERIFY(searchWindow());
        QVERIFY(QTest::qWaitForWindowActive(searchWindow()));
    }
    // The controls Tab stops at, in the order a reader takes them.
    static QList<QWidget *> readingOrder()
    {
        QList<QWidget *> order{keyList()};
        for (QLineEdit *box : keyFieldBoxes())
            order << box;
        order << grid() << scrollBar();
        return order;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<seekpane::Seekpane> m_control;
    std::unique_ptr<MessageLog> m_log;
};

void SeekpaneKeyboardTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_control = newControl();
    m_log = std::make_unique<MessageLog>();
    makeProducts(*m_dir, 5);
}

void SeekpaneKeyboardTest::cleanup()
{
    closeSearchWindows();
    m_log.reset();
}

void SeekpaneKeyboardTest::tabReadsTheWindowInOrder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("indexNumber");
    QTest::addColumn<int>("boxes");
    QTest::newRow("one key field") << "Product.dat" << 0 << 1;
    QTest::newRow("two key fields") << "InvLin.dat" << 0 << 2;
    QTest::newRow("a later key") << "Company.dat" << 2 << 1;
}

void SeekpaneKeyboardTest::tabReadsTheWindowInOrder()
{
    QFETCH(QString, file);
    QFETCH(int, indexNumber);
    QFETCH(int, boxes);
    search(file.toLatin1().constData(), indexNumber);
    const QList<QWidget *> order = readingOrder();
    QCOMPARE(order.size(), boxes + 3);
    QCOMPARE(QApplication::focusWidget(), order.at(1)); // the first box, as the window opens

    // Round the window twice each way, with real key presses on whatever has the focus.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        const int step = key == Qt::Key_Tab ? 1 : -1;
        int at = 1;
        for (int press = 0; press < 2 * order.size(); ++press) {
            QTest::keyClick(QApplication::focusWidget(), key);
            at = (at + step + order.size()) % order.size();
            QVERIFY2(QApplication::focusWidget() == order.at(at),
                     qPrintable(QStringLiteral("press %1 of %2 reached %3")
                                    .arg(press + 1)
                                    .arg(int(key))
                                    .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                     : QStringLiteral("nothing"))));
            // Passing through the key list keeps the boxes and what they hold.
            QCOMPARE(keyFieldBoxes().size(), boxes);
        }
    }
}

void SeekpaneKeyboardTest::everyControlIsNamed()
{
    search("InvLin.dat", 0);
    QCOMPARE(keyList()->accessibleName(), QStringLiteral("Search By"));
    QStringList boxNames;
    for (QLineEdit *box : keyFieldBoxes())
        boxNames << box->accessibleName();
    QCOMPARE(boxNames, QStringList({"InvNo", "ItemLineNum"})); // as their labels read
    QCOMPARE(grid()->accessibleName(), QStringLiteral("Search results"));
    QCOMPARE(scrollBar()->accessibleName(), QStringLiteral("Result pages"));
    for (QWidget *control : searchWindow()->findChildren<QWidget *>())
        if (control->isVisible() && (control->focusPolicy() & Qt::TabFocus) && !control->focusProxy())
            QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
    // The visible texts stay as they were.
    QCOMPARE(searchWindow()->findChild<QLabel *>("Label1")->text(), QStringLiteral("Search By:"));
}

void SeekpaneKeyboardTest::keyChosenAtTheKeyboard()
{
    search("Product.dat", 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), keyList());
    QTest::keyClick(keyList(), Qt::Key_Down);
    QCOMPARE(keyList()->currentIndex(), 1);
    QCOMPARE(keyFieldLabels().size(), 1);
    QCOMPARE(keyFieldLabels()[0]->text(), QStringLiteral("ProductDescription"));
    QCOMPARE(QApplication::focusWidget(), keyFieldBoxes()[0]);
    QCOMPARE(keyFieldBoxes()[0]->accessibleName(), QStringLiteral("ProductDescription"));
    // The new box stands in the chain where the old one stood.
    QTest::keyClick(keyFieldBoxes()[0], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), grid());
}

void SeekpaneKeyboardTest::gridReachedByTabChoosesWithEnter()
{
    search("Product.dat", 0);
    const qint32 firstPosition = searchState().RowPositions[1];
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), grid());
    QCOMPARE(grid()->currentRow(), 0);
    QTest::keyClick(grid(), Qt::Key_Return);
    QTRY_VERIFY(!searchWindow());
    QCOMPARE(searchState().ChosenPosition, firstPosition);
}

void SeekpaneKeyboardTest::pageBarPagesAtTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Page Down") << int(Qt::Key_PageDown);
}

void SeekpaneKeyboardTest::pageBarPagesAtTheKeyboard()
{
    QFETCH(int, key);
    m_dir = std::make_unique<QTemporaryDir>();
    makeProducts(*m_dir, 60); // more than a page
    m_control->SetHeightPercent(60);
    search("Product.dat", 0);
    const QStringList first = column(0);
    QVERIFY(first.size() > 1 && first.size() < 60);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), scrollBar());
    QTest::keyClick(scrollBar(), Qt::Key(key));
    // The next page starts where the first ended, as the bar's arrow pages.
    QCOMPARE(column(0).first(), first.last());
}

QTEST_MAIN(SeekpaneKeyboardTest)
#include "test_seekpane_keyboard.moc"
