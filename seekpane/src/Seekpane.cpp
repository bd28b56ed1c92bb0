/*
 * Implements the embeddable control: a small painted face whose properties live in the
 * process-wide store, so that all controls read and change the same values. Setters store first
 * and then signal the host, Caption excepted, while InitProperties and ReadProperties write the
 * store directly and send no signal. Search turns the current properties into a window, loads the
 * keys, builds the boxes, shows the window and fills the first page. From then on the window works
 * from the search state in the store.
 */
#include "Seekpane.h"

#include "ControlFace.h"
#include "PageBar.h"
#include "SearchEngine.h"
#include "Store.h"
#include "frmSearch.h"
#include "seekpane/src/Twips.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>

#include <limits>
#include <stdexcept>

namespace seekpane {

namespace {

// What a new control sets (FieldTitleList aside) and what load and save take
// as each property's default.
const PropertyValues Defaults{"", 100, 100, "", "", "###,###,###.00", 16777215, 0, false, 0};

constexpr double FaceWidth = 510, FaceHeight = 495; // twips
constexpr double WindowMarginWidth = 600;           // twips the grid is narrower than the window

// Converts a stored value to the property's own type. A number is read as 64 bits and then checked
// against T, so a saved HeightPercent of 40000, above the 32767 a qint16 can hold, gives the
// default 100 instead of wrapping to a negative number.
template <typename T>
T readProperty(const PropertyBag &bag, const char *name, T defaultValue)
{
    const QVariant value = bag.ReadProperty(name, QVariant::fromValue(defaultValue));
    if constexpr (std::is_same_v<T, QString>) {
        return value.toString();
    } else if constexpr (std::is_same_v<T, bool>) {
        return value.toBool();
    } else {
        // A value the type cannot hold takes the default.
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!ok || number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
            return defaultValue;
        return T(number);
    }
}

template <typename T>
void writeProperty(PropertyBag &bag, const char *name, T value, T defaultValue)
{
    bag.WriteProperty(name, QVariant::fromValue(value), QVariant::fromValue(defaultValue));
}

PropertyValues &values() { return store().properties; }

// Stores a property and tells the host which one changed.
template <typename T, typename V>
void storeAndNotify(Seekpane *control, T PropertyValues::*property, const V &value, const char *name)
{
    // Assigned before the signal, so a handler that reads the property back gets the new value.
    // The signal is sent even when the value is unchanged.
    values().*property = value;
    emit control->propertyChanged(name);
}

} // namespace

Seekpane::Seekpane(QWidget *parent) : QWidget(parent) { resize(sizeHint()); }

QSize Seekpane::sizeHint() const { return {twips::toPixels(FaceWidth), twips::toPixels(FaceHeight)}; }

void Seekpane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // At 96 dpi the face is 34 by 33 pixels, which gives a centred picture of 29 by 29. The lower
    // bound of 1 keeps the side positive when the control is squeezed to 4 pixels or less.
    const int side = std::max(std::min(width(), height()) - 4, 1);
    painter.drawPixmap((width() - side) / 2, (height() - side) / 2, controlPicture(side));
}

QString Seekpane::Caption() const { return values().Caption; }
void Seekpane::SetCaption(const QString &value) { values().Caption = value; } // no notification

qint16 Seekpane::HeightPercent() const { return values().HeightPercent; }
void Seekpane::SetHeightPercent(qint16 value)
{
    storeAndNotify(this, &PropertyValues::HeightPercent, value, "HeightPercent");
}

qint16 Seekpane::WidthPercent() const { return values().WidthPercent; }
void Seekpane::SetWidthPercent(qint16 value)
{
    storeAndNotify(this, &PropertyValues::WidthPercent, value, "WidthPercent");
}

QString Seekpane::FieldList() const { return values().FieldList; }
void Seekpane::SetFieldList(const QString &value)
{
    storeAndNotify(this, &PropertyValues::FieldList, value, "FieldList");
}

QString Seekpane::FieldTitleList() const { return values().FieldTitleList; }
void Seekpane::SetFieldTitleList(const QString &value)
{
    storeAndNotify(this, &PropertyValues::FieldTitleList, value, "FieldTitleList");
}

QString Seekpane::NumericFormat() const { return values().NumericFormat; }
void Seekpane::SetNumericFormat(const QString &value)
{
    storeAndNotify(this, &PropertyValues::NumericFormat, value, "NumericFormat");
}

qint32 Seekpane::BackColor() const { return values().BackColor; }
void Seekpane::SetBackColor(qint32 value) { storeAndNotify(this, &PropertyValues::BackColor, value, "BackColor"); }

qint32 Seekpane::VAccess_IndexNumber() const { return values().VAccess_IndexNumber; }
void Seekpane::SetVAccess_IndexNumber(qint32 value)
{
    // The parameter is wider than the stored qint16. Checking before the cast means that 40000
    // throws and leaves the old value in place, with no signal sent.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw std::overflow_error("Overflow: VAccess_IndexNumber takes a number from -32768 to 32767.");
    storeAndNotify(this, &PropertyValues::VAccess_IndexNumber, qint16(value), "VAccess_IndexNumber");
}

bool Seekpane::AutoSearch() const { return values().AutoSearch; }
void Seekpane::SetAutoSearch(bool value) { storeAndNotify(this, &PropertyValues::AutoSearch, value, "AutoSearch"); }

qint32 Seekpane::AutoSearch_Milliseconds() const { return values().AutoSearch_Milliseconds; }
void Seekpane::SetAutoSearch_Milliseconds(qint32 value)
{
    storeAndNotify(this, &PropertyValues::AutoSearch_Milliseconds, value, "AutoSearch_Milliseconds");
}

void Seekpane::InitProperties()
{
    const QString titles = values().FieldTitleList; // a new control leaves it as the store has it
    values() = Defaults;
    values().FieldTitleList = titles;
}

void Seekpane::ReadProperties(const PropertyBag &bag)
{
    PropertyValues &v = values();
    const PropertyValues &d = Defaults;
    v.HeightPercent = readProperty(bag, "HeightPercent", d.HeightPercent);
    v.WidthPercent = readProperty(bag, "WidthPercent", d.WidthPercent);
    v.Caption = readProperty(bag, "Caption", d.Caption);
    v.FieldList = readProperty(bag, "FieldList", d.FieldList);
    v.FieldTitleList = readProperty(bag, "FieldTitleList", d.FieldTitleList);
    v.NumericFormat = readProperty(bag, "NumericFormat", d.NumericFormat);
    v.BackColor = readProperty(bag, "BackColor", d.BackColor);
    v.VAccess_IndexNumber = readProperty(bag, "VAccess_IndexNumber", d.VAccess_IndexNumber);
    v.AutoSearch = readProperty(bag, "AutoSearch", d.AutoSearch);
    v.AutoSearch_Milliseconds = readProperty(bag, "AutoSearch_Milliseconds", d.AutoSearch_Milliseconds);
}

void Seekpane::WriteProperties(PropertyBag &bag) const
{
    const PropertyValues &v = values();
    const PropertyValues &d = Defaults;
    writeProperty(bag, "HeightPercent", v.HeightPercent, d.HeightPercent);
    writeProperty(bag, "WidthPercent", v.WidthPercent, d.WidthPercent);
    writeProperty(bag, "Caption", v.Caption, d.Caption);
    writeProperty(bag, "FieldList", v.FieldList, d.FieldList);
    writeProperty(bag, "FieldTitleList", v.FieldTitleList, d.FieldTitleList);
    writeProperty(bag, "NumericFormat", v.NumericFormat, d.NumericFormat);
    writeProperty(bag, "BackColor", v.BackColor, d.BackColor);
    writeProperty(bag, "VAccess_IndexNumber", v.VAccess_IndexNumber, d.VAccess_IndexNumber);
    writeProperty(bag, "AutoSearch", v.AutoSearch, d.AutoSearch);
    writeProperty(bag, "AutoSearch_Milliseconds", v.AutoSearch_Milliseconds, d.AutoSearch_Milliseconds);
}

// Returns once the first page is shown; the user's choice comes later, through the window. A null
// record object throws only after an open window was closed and the titles were stored; the new
// form is still owned here at that point and is destroyed.
void Seekpane::Search(std::shared_ptr<RecordAccess> vafilename)
{
    Store &st = store();
    const PropertyValues &p = st.properties;
    SearchState &s = st.state;
    // One search window at a time: a new search replaces an open one.
    if (st.window)
        st.window->close();
    auto form = std::make_unique<frmSearch>();

    // 1-2. Size in percent of the whole screen, centred by the size taken.
    const QSizeF screen = twips::screenSize();
    // Dividing by 100.0 keeps the fraction that integer division would drop: 75 percent of a
    // screen 28800 twips wide is 21600.
    form->SetSize(float(p.WidthPercent / 100.0 * screen.width()), float(p.HeightPercent / 100.0 * screen.height()));
    // Width and Height return the size after rounding to whole pixels, at least one, so SetSize
    // has to come first.
    form->SetPlace((screen.width() - form->Width()) / 2, (screen.height() - form->Height()) / 2);
    // 3-4.
    form->setWindowTitle(p.Caption);
    form->SetBackColor(p.BackColor);
    s.ActiveNumericFormat = p.NumericFormat;
    // 5-6. Titles default to the field names, and that choice is kept.
    if (p.FieldTitleList.isEmpty())
        SetFieldTitleList(p.FieldList);
    engine::cutTitles(p.FieldTitleList);
    // 7.
    if (!vafilename)
        throw RecordAccessError(RecordAccessError::TypeMismatch, "Search needs a record-access object.");
    s.SearchTarget = std::move(vafilename);
    // Stays 0 until the user picks a row, when the window stores that record's position here.
    s.ChosenPosition = 0;

    // Declared outside the block, whose end clears the Loading flag before events are processed
    // below. While the flag is set, cbo1_Click returns at once.
    frmSearch *window;
    {
        // 8-15. Selecting the default key while loading starts no search.
        FlagScope loading(s.Loading);
        // Refreshing and paging use this copy, so a FieldList changed while the window is open
        // takes effect at the next Search.
        s.ActiveFieldList = p.FieldList;
        form->SetGridWidth(form->Width() - WindowMarginWidth);
        engine::subLoadKeyList(*form);
        engine::subBuildKeyFields(*form);
        // From here the window deletes itself on close, and the store's QPointer then turns null.
        // Up to this line an exception destroys the form through the unique_ptr.
        window = form.release();
        st.window = window;
        window->showWindow();
        engine::subSearch(*window, s.ActiveFieldList);
        // The first scroll is compared with this page, not an earlier window's.
        s.LastScrollValue = qint16(window->vS->value());
    }
    // 16. Host handlers may run here, and may even close or replace the window.
    QCoreApplication::processEvents();
    // The window may be gone by now, so only the pointers are compared before anything is read
    // through it.
    if (st.window != window)
        return;
    // 17-19.
    s.SearchTarget->Clear();
    s.SearchTarget->Refresh();
    // A closed window can still exist while its deletion is pending, hence the visibility test.
    if (window->isVisible())
        window->focusFirstKeyField();
    // Replaces the window's initial 1000 ms. Negative values become 0, at which txtSearch_Change
    // does not start the timer.
    window->Timer1->setInterval(std::max(p.AutoSearch_Milliseconds, 0));
}

} // namespace seekpane
