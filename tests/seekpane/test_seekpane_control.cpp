// The search control as its host sees it: ten properties in one store shared
// by every control, change notification, the 16-bit key number, persistence
// through the host's property bag, and the control's face.
#include "SeekpaneTestSupport.h"

#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

using seekpane::Seekpane;
using support::allProperties;

namespace {

// A host's property bag: values equal to their default are left out.
class MemoryBag : public seekpane::PropertyBag {
public:
    // An absent name yields the caller's default, which is how a value left out on saving comes
    // back.
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue) const override
    {
        return values.value(name, defaultValue);
    }
    // Removing on a default also drops an older value saved under that name, which would otherwise
    // return on the next load.
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) override
    {
        if (value == defaultValue)
            values.remove(name);
        else
            values.insert(name, value);
    }
    // A QVariantMap keeps its keys sorted, so the list of saved names can be compared in
    // alphabetical order.
    QVariantMap values;
};

} // namespace

// Exercises the control through its getters, setters, property system and property bag. The values
// live in one store common to all controls, so they outlast the control that set them and pass
// from one test to the next. Slots run in the order declared: storeStartsEmpty must stay first,
// and later tests set the values they depend on. A MemoryBag stands in for the host when
// properties are saved and loaded.
class SeekpaneControlTest : public QObject {
    Q_OBJECT
private slots:
    void storeStartsEmpty();
    void newControlTakesDefaultsButKeepsTitles();
    void propertiesAreSharedAndNotified_data();
    void propertiesAreSharedAndNotified();
    void indexNumberIsSixteenBits_data();
    void indexNumberIsSixteenBits();
    void savedPropertiesLoadBack();
    void loadingTakesDefaultsForAbsentOrUnfitValues();
    void faceShowsPictureOnWhite();
};

// Runs first, before any control has initialised the store.
void SeekpaneControlTest::storeStartsEmpty()
{
    // Constructing a control fills in no defaults: the percentages are 0 here and become 100 only
    // through InitProperties.
    Seekpane control;
    QCOMPARE(control.Caption(), QString());
    QCOMPARE(control.HeightPercent(), 0);
    QCOMPARE(control.WidthPercent(), 0);
    QCOMPARE(control.FieldList(), QString());
    QCOMPARE(control.FieldTitleList(), QString());
    QCOMPARE(control.NumericFormat(), QString());
    QCOMPARE(control.BackColor(), 0);
    QCOMPARE(control.VAccess_IndexNumber(), 0);
    QCOMPARE(control.AutoSearch(), false);
    QCOMPARE(control.AutoSearch_Milliseconds(), 0);
}

// Changes three values and then initialises: the caption and the automatic search fall back, while
// the titles stay. 16777215 is 0xFFFFFF, white.
void SeekpaneControlTest::newControlTakesDefaultsButKeepsTitles()
{
    Seekpane control;
    control.SetFieldTitleList("Key, Name");
    control.SetCaption("Old");
    control.SetAutoSearch(true);
    control.InitProperties();
    QCOMPARE(control.HeightPercent(), 100);
    QCOMPARE(control.WidthPercent(), 100);
    QCOMPARE(control.Caption(), QString());
    QCOMPARE(control.FieldList(), QString());
    QCOMPARE(control.NumericFormat(), QString("###,###,###.00"));
    QCOMPARE(control.BackColor(), 16777215);
    QCOMPARE(control.VAccess_IndexNumber(), 0);
    QCOMPARE(control.AutoSearch(), false);
    QCOMPARE(control.AutoSearch_Milliseconds(), 0);
    QCOMPARE(control.FieldTitleList(), QString("Key, Name"));
}

void SeekpaneControlTest::propertiesAreSharedAndNotified_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("notifies");
    QTest::newRow("Caption") << "Caption" << QVariant("Product Search") << false;
    QTest::newRow("HeightPercent") << "HeightPercent" << QVariant::fromValue<qint16>(80) << true;
    // Negative percentages are stored as given, and the title list below keeps its odd blanks: the
    // setters neither limit nor trim.
    QTest::newRow("WidthPercent") << "WidthPercent" << QVariant::fromValue<qint16>(-5) << true;
    QTest::newRow("FieldList") << "FieldList" << QVariant("ProductKey, ProductDescription") << true;
    QTest::newRow("FieldTitleList") << "FieldTitleList" << QVariant(" Key ,Name") << true;
    QTest::newRow("NumericFormat") << "NumericFormat" << QVariant("#####.00") << true;
    QTest::newRow("BackColor") << "BackColor" << QVariant::fromValue<qint32>(0x00C0FF) << true;
    QTest::newRow("VAccess_IndexNumber") << "VAccess_IndexNumber" << QVariant::fromValue<qint32>(2) << true;
    QTest::newRow("AutoSearch") << "AutoSearch" << QVariant(true) << true;
    // 70000 does not fit in 16 bits, so this value needs a wider type than the key number.
    QTest::newRow("AutoSearch_Milliseconds") << "AutoSearch_Milliseconds" << QVariant::fromValue<qint32>(70000) << true;
}

// Set on one control, read on another; every setter but Caption's tells the
// host which property changed, even when the value stays the same.
void SeekpaneControlTest::propertiesAreSharedAndNotified()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, notifies);
    Seekpane first, second;
    // Each spy listens to one control, which tells the setter's own signal apart from one sent by
    // another user of the store.
    QSignalSpy firstSpy(&first, &Seekpane::propertyChanged);
    QSignalSpy secondSpy(&second, &Seekpane::propertyChanged);
    // The second round sets the value already there, so a count of 2 shows that the signal does
    // not depend on a change. setProperty returns true only for a declared property, so a misspelt
    // name fails here.
    for (int round = 0; round < 2; ++round)
        QVERIFY(first.setProperty(name.toLatin1(), value));
    QCOMPARE(second.property(name.toLatin1()), value);
    QCOMPARE(firstSpy.count(), notifies ? 2 : 0);
    if (notifies)
        QCOMPARE(firstSpy.at(0).at(0).toString(), name);
    // The second control's value has changed too, yet it stays silent: only the control whose
    // setter ran sends the signal.
    QCOMPARE(secondSpy.count(), 0);
}

// The setter takes 32 bits but accepts only -32768 to 32767; both limits and their nearest
// neighbours outside are tried.
void SeekpaneControlTest::indexNumberIsSixteenBits_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<bool>("overflows");
    QTest::newRow("largest") << 32767 << false;
    QTest::newRow("smallest") << -32768 << false;
    QTest::newRow("one too large") << 32768 << true;
    QTest::newRow("one too small") << -32769 << true;
    QTest::newRow("far too large") << 100000 << true;
}

void SeekpaneControlTest::indexNumberIsSixteenBits()
{
    QFETCH(qint32, value);
    QFETCH(bool, overflows);
    Seekpane control;
    // A known value to look for afterwards. Being neither 0 nor a row's value, it shows that a
    // rejected number left the store untouched.
    control.SetVAccess_IndexNumber(3);
    QSignalSpy spy(&control, &Seekpane::propertyChanged);
    if (overflows) {
        // The range check has to come before both the store and the signal, so a host that catches
        // the exception sees no half-made change.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, control.SetVAccess_IndexNumber(value));
        QCOMPARE(control.VAccess_IndexNumber(), 3);
        QCOMPARE(spy.count(), 0);
    } else {
        control.SetVAccess_IndexNumber(value);
        QCOMPARE(control.VAccess_IndexNumber(), value);
        QCOMPARE(spy.count(), 1);
    }
}

// Saves one control's values to a bag, disturbs the common store, loads the bag through another
// control and expects all ten values back.
void SeekpaneControlTest::savedPropertiesLoadBack()
{
    Seekpane control;
    control.InitProperties();
    control.SetCaption("Find a product");
    control.SetHeightPercent(80);
    control.SetFieldList("ProductKey , ProductDescription ");
    control.SetFieldTitleList(" Key, Name ");
    control.SetBackColor(0x80FFFF);
    control.SetVAccess_IndexNumber(-2);
    control.SetAutoSearch(true);
    control.SetAutoSearch_Milliseconds(1000);
    // Taken now because the store is overwritten below; reading this control later would give the
    // new values.
    const QVariantMap saved = allProperties(control);

    MemoryBag bag;
    // Width and numeric format are still at their defaults, so eight of the ten names end up in
    // the bag.
    control.WriteProperties(bag);
    // Values left at their default are not stored; the rest keep their types.
    QCOMPARE(bag.values.keys(),
             QStringList({"AutoSearch", "AutoSearch_Milliseconds", "BackColor", "Caption", "FieldList",
                          "FieldTitleList", "HeightPercent", "VAccess_IndexNumber"}));
    // Compares the exact stored type, which comparing values would not reveal. The key number is
    // saved in 16 bits although its setter takes 32.
    QCOMPARE(bag.values["HeightPercent"].metaType(), QMetaType::fromType<qint16>());
    QCOMPARE(bag.values["VAccess_IndexNumber"].metaType(), QMetaType::fromType<qint16>());
    QCOMPARE(bag.values["BackColor"].metaType(), QMetaType::fromType<qint32>());
    QCOMPARE(bag.values["AutoSearch"].metaType(), QMetaType::fromType<bool>());

    Seekpane other;
    // Both controls read the same store, so without these two steps the comparison would pass even
    // if loading did nothing. The titles are changed by hand because InitProperties leaves them
    // alone.
    other.SetFieldTitleList("changed");
    other.InitProperties();
    other.ReadProperties(bag);
    QCOMPARE(allProperties(other), saved);
}

void SeekpaneControlTest::loadingTakesDefaultsForAbsentOrUnfitValues()
{
    Seekpane control;
    control.SetFieldTitleList("Key, Name");
    // Absent from the bag, so the 5 must give way to the default 100 and not survive the load.
    control.SetWidthPercent(5);
    MemoryBag bag;
    bag.values.insert("HeightPercent", 70000); // more than 16 bits hold
    bag.values.insert("BackColor", "not a number");
    bag.values.insert("NumericFormat", "0.0");
    QSignalSpy spy(&control, &Seekpane::propertyChanged);
    // A value that does not convert falls back to its own default without stopping the others:
    // 70000 gives 100 and not 4464, its lowest 16 bits, and "0.0" is still read.
    control.ReadProperties(bag);
    QCOMPARE(control.HeightPercent(), 100);
    QCOMPARE(control.WidthPercent(), 100);
    QCOMPARE(control.BackColor(), 16777215);
    QCOMPARE(control.NumericFormat(), QString("0.0"));
    QCOMPARE(control.FieldTitleList(), QString()); // loading, unlike a new control, reads it too
    // Loading changes several values without a signal, unlike the setters.
    QCOMPARE(spy.count(), 0);
}

void SeekpaneControlTest::faceShowsPictureOnWhite()
{
    Seekpane control;
    // 510 x 495 twips at the screen's logical resolution.
    const double dpi = control.screen()->logicalDotsPerInchY();
    // An inch has 1440 twips, so at 96 dots per inch the face is 510 * 96 / 1440 = 34 pixels wide
    // and 33 high.
    QCOMPARE(control.size(), QSize(qRound(510 * dpi / 1440), qRound(495 * dpi / 1440)));
    const QImage face = control.grab().toImage();
    // Two opposite corners must be white and the middle row must hold at least one other colour.
    // That shows a picture was drawn without tying the test to its exact pixels.
    QCOMPARE(face.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(face.pixelColor(face.width() - 1, face.height() - 1), QColor(Qt::white));
    bool drawn = false;
    for (int x = 0; x < face.width() && !drawn; ++x)
        drawn = face.pixelColor(x, face.height() / 2) != QColor(Qt::white);
    QVERIFY(drawn);
}

// Creates a QApplication, which widgets need; the variant without a GUI would not do here.
QTEST_MAIN(SeekpaneControlTest)
#include "test_seekpane_control.moc"
