// One user action gives at most one message: a page that fails (here: the
// record of the page's last row deleted by another program) tells it once,
// however long the scroll bar's arrow or a key is held, and the window stays
// open with the rows it had. Real mouse presses and key presses on the bar,
// through the message hook and through the control's own message boxes.
#include "SeekpaneTestSupport.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

#include <functional>

using namespace support;

namespace {

// Held long enough for the bar's auto-repeat (half a second, then every
// 50 ms) to page many times.
constexpr int HoldMs = 1500;
// Beyond this many message boxes the repetition is taken as endless.
constexpr int BoxLimit = 8;

// The centre of the bar's arrow that pages down.
QPoint downArrow(QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar).center();
}

// Answers the control's message boxes as a user does, each after a while (so
// that whatever would run behind it runs), and counts them. Past BoxLimit it
// hides the search window, which stops every repetition, so that a run that
// would never end ends.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer()
    {
        m_timer.setInterval(25);
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::look);
        m_timer.start();
    }
    int boxes = 0;
    std::function<void()> beforeAnswer; // what the test looks at behind the box

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box != m_box) {
            m_box = box;
            m_looks = 0;
            if (++boxes > BoxLimit)
                if (QWidget *window = searchWindow())
                    window->hide();
        }
        if (++m_looks < 10)
            return;
        if (beforeAnswer)
            beforeAnswer();
        box->button(QMessageBox::Ok)->click();
    }
    QTimer m_timer;
    QPointer<QMessageBox> m_box;
    int m_looks = 0;
};

} // namespace

class SeekpaneOneMessageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void heldArrowTellsOnce_data();
    void heldArrowTellsOnce();
    void heldKeyTellsOnce_data();
    void heldKeyTellsOnce();
    void typedSearchWaitsBehindMessage();

private:
    // Searches 60 products (about three pages); with `recordGone` the last
    // row's record is then deleted elsewhere. Returns the page shown.
    QStringList searchProducts(bool recordGone)
    {
        makeProducts(*m_dir, 60);
        m_control->Search(openFile(*m_dir, "Product.dat"));
        if (!searchWindow() || !QTest::qWaitForWindowActive(searchWindow()))
            qFatal("the search window did not open");
        const QStringList page = column(0);
        if (recordGone)
            deleteProductElsewhere(*m_dir, page.last());
        return page;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<seekpane::Seekpane> m_control;
    std::unique_ptr<MessageLog> m_log;
};

void SeekpaneOneMessageTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_control = newControl(60); // about twenty rows on the test screen
    m_log = std::make_unique<MessageLog>();
}

void SeekpaneOneMessageTest::cleanup()
{
    closeSearchWindows();
    m_log.reset();
}

void SeekpaneOneMessageTest::heldArrowTellsOnce_data()
{
    QTest::addColumn<bool>("recordGone");
    QTest::addColumn<bool>("messageBoxes"); // the control's own boxes, else the hook
    // Shows that the hold is long enough: without a fault the arrow pages on and on.
    QTest::newRow("nothing wrong") << false << false;
    QTest::newRow("record gone, hook") << true << false;
    // The box runs an event loop of its own while the arrow is still held.
    QTest::newRow("record gone, message boxes") << true << true;
}

void SeekpaneOneMessageTest::heldArrowTellsOnce()
{
    QFETCH(bool, recordGone);
    QFETCH(bool, messageBoxes);
    const QStringList page = searchProducts(recordGone);
    if (messageBoxes)
        m_log.reset();
    BoxAnswerer answerer;
    QScrollBar *bar = scrollBar();
    QSignalSpy pages(bar, &QScrollBar::valueChanged);
    const QPoint arrow = downArrow(bar);
    QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
    QTest::qWait(HoldMs);
    if (QScrollBar *stillThere = scrollBar())
        QTest::mouseRelease(stillThere, Qt::LeftButton, {}, arrow);
    const int messages = messageBoxes ? answerer.boxes : int(m_log->messages.size());
    if (!recordGone) {
        QVERIFY2(pages.count() > 3, qPrintable(QString::number(pages.count())));
        QCOMPARE(messages, 0);
        return;
    }
    QCOMPARE(messages, 1);
    if (!messageBoxes)
        QCOMPARE(m_log->messages[0].text, QString("Error  43"));
    QVERIFY(searchWindow()); // still open, with the rows it had
    QCOMPARE(column(0), page);
    // The next click is an action of its own, and tells again.
    QTest::mouseClick(scrollBar(), Qt::LeftButton, {}, arrow);
    QTRY_COMPARE(messageBoxes ? answerer.boxes : int(m_log->messages.size()), 2);
}

void SeekpaneOneMessageTest::heldKeyTellsOnce_data()
{
    QTest::addColumn<bool>("recordGone");
    QTest::newRow("nothing wrong") << false;
    QTest::newRow("record gone") << true;
}

void SeekpaneOneMessageTest::heldKeyTellsOnce()
{
    QFETCH(bool, recordGone);
    const QStringList page = searchProducts(recordGone);
    QScrollBar *bar = scrollBar();
    bar->setFocus(Qt::TabFocusReason);
    // A held key: one press, then the presses the keyboard repeats.
    QTest::keyPress(bar, Qt::Key_Down);
    for (int i = 0; i < 10; ++i) {
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(bar, &repeated);
    }
    QTest::keyRelease(bar, Qt::Key_Down);
    if (!recordGone) {
        QCOMPARE(column(0).first(), productKey(60 - int(column(0).size()) + 1)); // paged to the end
        QCOMPARE(m_log->messages.size(), 0);
        return;
    }
    QCOMPARE(m_log->messages.size(), 1);
    QCOMPARE(column(0), page);
    // Pressed again: a new action.
    QTest::keyClick(bar, Qt::Key_Down);
    QCOMPARE(m_log->messages.size(), 2);
}

void SeekpaneOneMessageTest::typedSearchWaitsBehindMessage()
{
    m_control->SetAutoSearch(true);
    m_control->SetAutoSearch_Milliseconds(100); // due while the box is up
    const QStringList page = searchProducts(true);
    m_log.reset();
    BoxAnswerer answerer;
    QStringList behindTheBox;
    answerer.beforeAnswer = [&behindTheBox] { behindTheBox = column(0); };
    QTest::keyClicks(keyFieldBoxes()[0], "P0050");
    QTest::mouseClick(scrollBar(), Qt::LeftButton, {}, downArrow(scrollBar()));
    QCOMPARE(answerer.boxes, 1);
    QCOMPARE(behindTheBox, page);                      // nothing searched behind the message
    QTRY_COMPARE(column(0).first(), QString("P0050")); // the typed search once it is answered
    QCOMPARE(answerer.boxes, 1);
}

QTEST_MAIN(SeekpaneOneMessageTest)
#include "test_seekpane_one_message.moc"
