// The property page and the dialog hosting it: its controls, loading from
// the first selected control, applying back with each box converted to its
// property's type, and its help and About frame.
#include "SeekpaneTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace support;
using seekpane::Properties;
using seekpane::PropertiesDialog;
using seekpane::Seekpane;

namespace {

// Turns a place given in twips into pixels, 1440 twips to the inch. At 96 dpi a pixel is 15 twips,
// so 120, 120, 3525, 240 becomes 8, 8, 235, 16. The four numbers are rounded one by one, so the
// right edge may differ by a pixel from the rounded sum of left and width.
QRect twipsRect(int left, int top, int width, int height)
{
    // Read at call time, since it needs the running application and its screen. The vertical
    // resolution serves both axes.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    auto px = [dpi](int twips) { return qRound(twips * dpi / 1440); };
    return {px(left), px(top), px(width), px(height)};
}

// Finds a control by its class and its object name, both of which must match. A miss ends the
// whole test program through qFatal, so callers use the pointer without a null check.
template <typename W>
W *pageControl(const Properties &page, const char *name)
{
    W *w = page.findChild<W *>(name);
    if (!w)
        qFatal("the page has no %s", name);
    return w;
}

// Short form for the line edits, which most of these tests read and fill.
QLineEdit *box(const Properties &page, const char *name) { return pageControl<QLineEdit>(page, name); }

// Gives a control values that make mistakes visible: the texts carry blanks that trimming would
// lose, and width and height differ so that a swap shows. InitProperties runs first, so that the
// values set after it are the ones that stay.
void setSample(Seekpane &control)
{
    control.InitProperties();
    control.SetCaption("  Find a product ");
    control.SetFieldList("ProductKey , ProductDescription ");
    control.SetFieldTitleList(" Key , Name ");
    control.SetWidthPercent(80);
    control.SetHeightPercent(75);
    control.SetBackColor(0x80FFFF);
    control.SetVAccess_IndexNumber(1);
    control.SetAutoSearch(true);
    control.SetAutoSearch_Milliseconds(1500);
}

} // namespace

// Tests of the page alone and inside its dialog. There is no shared fixture: a test that needs a
// control or a page makes its own. Controls are declared before the page or dialog that gets their
// address, and so are destroyed after it.
class SeekpanePropertyPageTest : public QObject {
    Q_OBJECT
private slots:
    void controlsStandInPlace_data();
    void controlsStandInPlace();
    void loadedPageCountsAsChanged();
    void checkBoxFollowsAutoSearch_data();
    void checkBoxFollowsAutoSearch();
    void unchangedPageAppliesSameValues();
    void longTextsSurviveLoadAndApply_data();
    void longTextsSurviveLoadAndApply();
    void boxesConvertToPropertyTypes_data();
    void boxesConvertToPropertyTypes();
    void boxThatDoesNotConvertIsReported();
    void dialogAppliesToFirstSelectedControl();
    void helpAndAbout();
};

// One row per control, named after the control's object name, so that a failure tells which one
// moved. The places are in twips and become pixels while the rows are built.
void SeekpanePropertyPageTest::controlsStandInPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");
    const auto row = [](const char *name, const char *text, int l, int t, int w, int h) {
        QTest::newRow(name) << name << text << twipsRect(l, t, w, h);
    };
    row("Label1", "Seekpane for Pervasive Btrieve", 120, 120, 3525, 240);
    row("cmdAbout", "About", 4200, 120, 855, 255);
    row("lblCaption", "Enter a Title for your Search Page", 90, 720, 2700, 240);
    row("txtCaption", "", 120, 960, 5205, 330);
    row("lblFieldList", "Enter your Fields as defined in your DDF files seperated by comma's", 90, 1470, 5325, 240);
    row("txtFieldList", "", 90, 1725, 5205, 330);
    row("lblFieldTitleList", "Enter override titles for your fields above seperated by comma's", 90, 2115, 5085, 240);
    row("txtFieldTitleList", "", 90, 2370, 5205, 330);
    row("Label3", "Milliseconds", 4560, 2760, 975, 195);
    row("lblDefaultIndexNumber", "Default Index Number:", 120, 3120, 1590, 195);
    row("txtVAccess_IndexNumber", "", 1800, 2985, 525, 330);
    row("chkAutoSearch", "Enable Auto-Fill Timer", 2520, 3060, 1935, 255);
    row("txtAutoSearch_Milliseconds", "1000", 4560, 3030, 855, 285);
    row("cmdHelpTimer", "?", 5400, 3000, 375, 315);
    row("Label2", "Enter percent of screen.  Search Window will be centered.", 120, 3480, 4140, 195);
    row("lblHeightPercent", "Height:", 120, 3840, 510, 195);
    row("txtHeightPercent", "", 720, 3705, 1125, 330);
    row("lblWidthPercent", "Width:", 2040, 3840, 465, 195);
    row("txtWidthPercent", "", 2640, 3705, 1140, 330);
    row("lblBackColor", "BackColor:", 3960, 3840, 780, 195);
    row("txtBackColor", "", 4800, 3705, 885, 330);
    // The frame's text stays empty here because the test does not compare a group box's text.
    row("fraAbout", "", 960, 480, 3735, 2055);
    row("cmdClose", "Close", 2760, 1680, 615, 255);
}

// Every control where it belongs, its text whole in its width.
void SeekpanePropertyPageTest::controlsStandInPlace()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    Properties page;
    QCOMPARE(page.windowTitle(), QString("Properties"));
    QCOMPARE(page.size(), twipsRect(0, 0, 5925, 4560).size());
    // Looks for a plain QWidget, as the rows mix labels, buttons, line edits and a frame.
    QWidget *control = page.findChild<QWidget *>(name);
    QVERIFY(control);
    // A widget's geometry counts from its parent's corner, so a control that lies inside the frame
    // is placed relative to the frame, not to the page.
    QCOMPARE(control->geometry(), place);
    QString shown;
    // The three classes have no common text getter. QAbstractButton covers the push buttons and
    // the check box alike.
    if (auto *label = qobject_cast<QLabel *>(control))
        shown = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        shown = button->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        shown = edit->text();
    if (!qobject_cast<QGroupBox *>(control)) {
        QCOMPARE(shown, text);
        // Measured in the control's own font, so a bold label needs the wider room that its bold
        // text takes.
        QVERIFY(control->fontMetrics().horizontalAdvance(shown) <= control->width());
    }
    if (name == "Label1")
        QVERIFY(control->font().bold());
}

// Loading fills the boxes from the control and leaves the page marked as changed, with a single
// signal for the whole load rather than one per box.
void SeekpanePropertyPageTest::loadedPageCountsAsChanged()
{
    Seekpane control;
    setSample(control);
    Properties page;
    QSignalSpy spy(&page, &Properties::changedStateChanged);
    QVERIFY(!page.Changed());
    page.SelectionChanged({&control});
    QVERIFY(page.Changed());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(box(page, "txtFieldTitleList")->text(), QString(" Key , Name "));
    QCOMPARE(box(page, "txtFieldList")->text(), QString("ProductKey , ProductDescription "));
    QCOMPARE(box(page, "txtWidthPercent")->text(), QString("80"));
    QCOMPARE(box(page, "txtHeightPercent")->text(), QString("75"));
    QCOMPARE(box(page, "txtCaption")->text(), QString("  Find a product "));
    // The colour is shown as a decimal number: 0x80FFFF is 128 x 65536 + 65535 = 8454143.
    QCOMPARE(box(page, "txtBackColor")->text(), QString("8454143"));
    QCOMPARE(box(page, "txtVAccess_IndexNumber")->text(), QString("1"));
    QCOMPARE(box(page, "txtAutoSearch_Milliseconds")->text(), QString("1500"));
    // Any edit counts as a change again after an apply.
    page.ApplyChanges();
    QVERIFY(!page.Changed());
    // A click, unlike a reload, changes just this box, so the flag that the apply lowered must
    // come back from the check box itself.
    pageControl<QCheckBox>(page, "chkAutoSearch")->click();
    QVERIFY(page.Changed());
    // Lowers the flag by hand, so that the key press below is what raises it again.
    page.SetChanged(false);
    QTest::keyClick(box(page, "txtCaption"), 'x');
    QVERIFY(page.Changed());
}

void SeekpanePropertyPageTest::checkBoxFollowsAutoSearch_data()
{
    QTest::addColumn<bool>("autoSearch");
    QTest::newRow("true") << true;
    QTest::newRow("false") << false;
}

void SeekpanePropertyPageTest::checkBoxFollowsAutoSearch()
{
    QFETCH(bool, autoSearch);
    Seekpane control;
    control.SetAutoSearch(autoSearch);
    Properties page;
    // The box starts as the opposite of the expected state, so in both rows it is the load that
    // has to turn it.
    pageControl<QCheckBox>(page, "chkAutoSearch")->setChecked(!autoSearch);
    page.SelectionChanged({&control});
    QCOMPARE(pageControl<QCheckBox>(page, "chkAutoSearch")->isChecked(), autoSearch);
    QVERIFY(page.Changed());
}

// Loaded and applied without edits: every property written back, in the
// page's order, with the value it had, blanks included.
void SeekpanePropertyPageTest::unchangedPageAppliesSameValues()
{
    Seekpane control;
    setSample(control);
    // Taken before the page sees the control, so the later comparison covers both the load and the
    // apply.
    const QVariantMap before = allProperties(control);
    Properties page;
    page.SelectionChanged({&control});
    // The spy starts after the load, so it records the signals of the apply alone.
    QSignalSpy spy(&control, &Seekpane::propertyChanged);
    page.ApplyChanges();
    QCOMPARE(allProperties(control), before);
    QStringList notified;
    for (const QList<QVariant> &signal : spy)
        notified.append(signal.at(0).toString());
    // The order is part of the check: the titles go before the fields and the timer settings come
    // last. The signal comes even though no value differs. Caption is not in the list, although
    // the page writes it too.
    QCOMPARE(notified,
             QStringList({"FieldTitleList", "FieldList", "WidthPercent", "HeightPercent", "BackColor",
                          "VAccess_IndexNumber", "AutoSearch", "AutoSearch_Milliseconds"}));
}

void SeekpanePropertyPageTest::longTextsSurviveLoadAndApply_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("length");
    // The lengths lie at the largest signed 16-bit number, one past it and far beyond, where a
    // length kept in 16 bits would go wrong.
    for (const char *property : {"Caption", "FieldList", "FieldTitleList"}) {
        QTest::addRow("%s of 32,767", property) << property << 32767;
        QTest::addRow("%s of 32,768", property) << property << 32768;
        QTest::addRow("%s of 100,000", property) << property << 100000;
    }
}

void SeekpanePropertyPageTest::longTextsSurviveLoadAndApply()
{
    QFETCH(QString, property);
    QFETCH(int, length);
    Seekpane control;
    setSample(control);
    // Field names and blanks, ending in a blank, so that a cut shows anywhere.
    QString text;
    // Adds numbered pieces until the text is at least long enough, usually a little too long. The
    // lines below cut it to one less than the length and add the final blank: for 32768 that is
    // 32767 characters and a blank.
    for (int i = 0; text.size() < length; ++i)
        text += QString("Field%1 , ").arg(i);
    text.truncate(length - 1);
    text += u' ';
    // Set through the property system by name, so that one test body serves all three texts.
    control.setProperty(property.toLatin1(), text);
    const QVariantMap before = allProperties(control);
    Properties page;
    page.SelectionChanged({&control});
    page.ApplyChanges();
    // The length is compared first, so that a cut text is reported as two numbers rather than as a
    // difference between huge strings.
    QCOMPARE(control.property(property.toLatin1()).toString().size(), length);
    QCOMPARE(allProperties(control), before);
}

void SeekpanePropertyPageTest::boxesConvertToPropertyTypes_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("width") << "txtWidthPercent"
                           << "60"
                           << "WidthPercent" << QVariant::fromValue<qint16>(60);
    QTest::newRow("height with blanks") << "txtHeightPercent"
                                        << " 90 "
                                        << "HeightPercent" << QVariant::fromValue<qint16>(90);
    // 62.5 lies halfway and goes to the even neighbour 62, where rounding halves up would give 63.
    QTest::newRow("half to even") << "txtWidthPercent"
                                  << "62.5"
                                  << "WidthPercent" << QVariant::fromValue<qint16>(62);
    QTest::newRow("colour") << "txtBackColor"
                            << "255"
                            << "BackColor" << QVariant::fromValue<qint32>(255);
    QTest::newRow("negative key") << "txtVAccess_IndexNumber"
                                  << "-1"
                                  << "VAccess_IndexNumber" << QVariant::fromValue<qint32>(-1);
    // 70000 does not fit in 16 bits, so the delay has to be converted as a 32-bit number.
    QTest::newRow("long delay") << "txtAutoSearch_Milliseconds"
                                << "70000"
                                << "AutoSearch_Milliseconds" << QVariant::fromValue<qint32>(70000);
    // An empty text box is a value like the others: it replaces the sample caption instead of
    // leaving it alone.
    QTest::newRow("empty caption") << "txtCaption"
                                   << ""
                                   << "Caption" << QVariant(QString());
}

void SeekpanePropertyPageTest::boxesConvertToPropertyTypes()
{
    QFETCH(QString, boxName);
    QFETCH(QString, text);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    Seekpane control;
    setSample(control);
    Properties page;
    page.SelectionChanged({&control});
    // Replaces one box after the load. The others keep the control's own values and so convert
    // without trouble.
    box(page, boxName.toLatin1())->setText(text);
    page.ApplyChanges();
    QCOMPARE(control.property(property.toLatin1()), value);
}

// Applying goes box by box and stops at the first text that does not convert. What was written
// before stays written, and what comes after is left as it was.
void SeekpanePropertyPageTest::boxThatDoesNotConvertIsReported()
{
    Seekpane control;
    setSample(control);
    // Must exist before the apply, as it takes the message that would otherwise open a box and
    // wait for a user.
    MessageLog log;
    PropertiesDialog dialog({&control});
    Properties &page = *dialog.page();
    box(page, "txtFieldList")->setText("ProductKey");
    box(page, "txtCaption")->setText("New");
    box(page, "txtBackColor")->setText("red");
    box(page, "txtVAccess_IndexNumber")->setText("0");
    QVERIFY(!dialog.apply());
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(log.messages[0].title, QString("Error"));
    QVERIFY2(log.messages[0].text.contains("BackColor") && log.messages[0].text.contains("\"red\""),
             qPrintable(log.messages[0].text));
    // Applied before the colour: kept. After it: not reached.
    QCOMPARE(control.FieldList(), QString("ProductKey"));
    QCOMPARE(control.Caption(), QString("New"));
    // The bad colour leaves the sample's colour, and the index keeps 1 although its own box held a
    // valid 0.
    QCOMPARE(control.BackColor(), 0x80FFFF);
    QCOMPARE(control.VAccess_IndexNumber(), 1);
    // The page still counts as changed, so the user can correct the box and apply again.
    QVERIFY(page.Changed());

    // A valid colour now, so the apply gets one step further and stops at the index. The same
    // number passes for the 32-bit colour and fails for the index, whose box takes 16 bits.
    box(page, "txtBackColor")->setText("40000");
    box(page, "txtVAccess_IndexNumber")->setText("40000"); // more than 16 bits
    QVERIFY(!dialog.apply());
    QCOMPARE(control.BackColor(), 40000);
    QCOMPARE(control.VAccess_IndexNumber(), 1);
    QVERIFY(log.messages[1].text.contains("VAccess_IndexNumber"));
}

// With two controls selected, the first one is both the source of the boxes and the target of the
// apply. The second gets no signal at all.
void SeekpanePropertyPageTest::dialogAppliesToFirstSelectedControl()
{
    Seekpane first, second;
    setSample(first);
    PropertiesDialog dialog({&first, &second});
    auto *apply = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply);
    QVERIFY(apply->isEnabled()); // loading counts as a change
    QSignalSpy firstSpy(&first, &Seekpane::propertyChanged);
    QSignalSpy secondSpy(&second, &Seekpane::propertyChanged);
    box(*dialog.page(), "txtHeightPercent")->setText("50");
    apply->click();
    QVERIFY(!apply->isEnabled());
    QCOMPARE(first.HeightPercent(), 50);
    // One box was edited but the whole page is written back, so all eight notifying properties
    // report.
    QCOMPARE(firstSpy.count(), 8);
    QCOMPARE(secondSpy.count(), 0);
    box(*dialog.page(), "txtWidthPercent")->setText("40");
    // Accepting applies what is still pending, so the width arrives without a click on Apply.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(first.WidthPercent(), 40);
}

void SeekpanePropertyPageTest::helpAndAbout()
{
    MessageLog log;
    Properties page;
    pageControl<QPushButton>(page, "cmdHelpTimer")->click();
    QCOMPARE(log.messages.size(), 1);
    QCOMPARE(log.messages[0].text,
             QString("If you wish to have the search control automatically start searching as the user is typeing "
                     "you can choose this option and enter the milliseconds."));
    QCOMPARE(log.messages[0].title, QString("Auto Fill Option"));

    // A child of a hidden window never counts as visible, so without this the frame would seem
    // hidden even after the About button.
    page.show();
    auto *about = pageControl<QGroupBox>(page, "fraAbout");
    QVERIFY(!about->isVisible());
    pageControl<QPushButton>(page, "cmdAbout")->click();
    QVERIFY(about->isVisible());
    QVERIFY(about->findChild<QLabel *>()->text().contains("Seekpane"));
    pageControl<QPushButton>(page, "cmdClose")->click();
    QVERIFY(!about->isVisible());
}

QTEST_MAIN(SeekpanePropertyPageTest)
#include "test_seekpane_property_page.moc"
