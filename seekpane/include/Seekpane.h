// The search pop-up control. A host window carries one or more Seekpane
// controls, sets their properties and calls Search with one of its
// record-access objects: a window opens over that record file, the user picks
// a key, types the start of its values, pages through the matching records
// and double-clicks one, which is then loaded into the host's object.
//
// The ten properties live in one store shared by every control of the
// process, so setting a property on one control changes what all return.
#pragma once

#include "seekpane_export.h"
#include <RecordAccess.h>

#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace seekpane {

// Named values with defaults, kept by the host (in its form file, its
// settings...). A host may leave out values equal to their default.
class SEEKPANE_EXPORT PropertyBag {
public:
    virtual ~PropertyBag() = default;
    // The stored value, or defaultValue when there is none.
    virtual QVariant ReadProperty(const QString &name, const QVariant &defaultValue) const = 0;
    virtual void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) = 0;
};

// Every message box the control shows goes through this hook: the search
// window's "Error " messages, the invalid-fieldname message, the property
// page's help and its conversion errors. An empty title means the message has
// no title of its own. The default shows a message box over `parent`, titled
// with the application's name when the message has no title.
using MessageHook = std::function<void(QWidget *parent, const QString &text, const QString &title)>;
// Installs `hook` (an empty one restores the default); returns the previous hook.
SEEKPANE_EXPORT MessageHook setMessageHook(MessageHook hook);

// The state of the open search (or of the last one), shared by the process.
// Numbered as the search window numbers them: Titles 1 to 500, RowPositions
// 1 to 40 (grid row r is described by RowPositions[r]). Element 0 of Titles
// is unused; RowPositions[0] holds the record a dragged thumb reached while
// the page is empty (the last row of an empty page is row 0).
struct SearchState {
    std::shared_ptr<RecordAccess> SearchTarget; // held until the next Search
    QString ActiveFieldList;
    QString ActiveNumericFormat;
    std::array<QString, 501> Titles;
    std::array<qint32, 41> RowPositions{};
    qint16 PageRows = 0; // row capacity of the grid; a page shows PageRows - 1 records, 40 at most
    qint16 LastScrollValue = 0;
    bool Loading = false;        // Search is setting the window up
    bool ScrollUpdating = false; // the window sets its scroll bar itself
    bool Paging = false;         // a page move fills from the record the file stands on
    // The position the last search loaded by a double-click; 0 until one is
    // chosen. With searchWindowOpen(), lets a host that polls its object tell
    // a chosen record from one a key choice or a page move left there.
    qint32 ChosenPosition = 0;
};
SEEKPANE_EXPORT const SearchState &searchState();
// True while a search window is open.
SEEKPANE_EXPORT bool searchWindowOpen();

// Row capacity of a grid of that height whose header row is that high (both
// in twips): height / row height - 2, rounded to the nearest whole number,
// halves to the even neighbour.
SEEKPANE_EXPORT qint16 pageRowsFor(double gridHeight, double headerRowHeight);

class SEEKPANE_EXPORT Seekpane : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(qint16 HeightPercent READ HeightPercent WRITE SetHeightPercent)
    Q_PROPERTY(qint16 WidthPercent READ WidthPercent WRITE SetWidthPercent)
    Q_PROPERTY(QString FieldList READ FieldList WRITE SetFieldList)
    Q_PROPERTY(QString FieldTitleList READ FieldTitleList WRITE SetFieldTitleList)
    Q_PROPERTY(QString NumericFormat READ NumericFormat WRITE SetNumericFormat)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(qint32 VAccess_IndexNumber READ VAccess_IndexNumber WRITE SetVAccess_IndexNumber)
    Q_PROPERTY(bool AutoSearch READ AutoSearch WRITE SetAutoSearch)
    Q_PROPERTY(qint32 AutoSearch_Milliseconds READ AutoSearch_Milliseconds WRITE SetAutoSearch_Milliseconds)

public:
    explicit Seekpane(QWidget *parent = nullptr);

    // Opens the search window over the file of `vafilename` and returns with
    // the window shown, its first page filled, the object's buffer cleared and
    // the focus in the first key-field box. The control keeps the reference
    // until the next Search. Throws RecordAccessError: TypeMismatch for a null
    // object, InvalidPropertyValue when VAccess_IndexNumber names no key, and
    // whatever the object raises while the key list and boxes are built; the
    // window is not shown then.
    void Search(std::shared_ptr<RecordAccess> vafilename);

    // Title bar text of the search window. Its setter sends no change notification.
    QString Caption() const;
    void SetCaption(const QString &value);
    // Window size in percent of the screen's; the window is centred.
    qint16 HeightPercent() const;
    void SetHeightPercent(qint16 value);
    qint16 WidthPercent() const;
    void SetWidthPercent(qint16 value);
    // Comma-separated field names shown as columns; empty shows every field.
    QString FieldList() const;
    void SetFieldList(const QString &value);
    // Comma-separated column titles; empty at Search takes FieldList.
    QString FieldTitleList() const;
    void SetFieldTitleList(const QString &value);
    // Display pattern of floating-point fields when every field is shown.
    QString NumericFormat() const;
    void SetNumericFormat(const QString &value);
    // Back colour of the search window as an RGB value: red in the low byte.
    qint32 BackColor() const;
    void SetBackColor(qint32 value);
    // The key the key list offers first. Stored in 16 bits: a value outside
    // -32768 to 32767 throws std::overflow_error and leaves the stored value.
    qint32 VAccess_IndexNumber() const;
    void SetVAccess_IndexNumber(qint32 value);
    // Typing in a key-field box searches by itself, AutoSearch_Milliseconds
    // after the first change; 0 milliseconds never searches by itself.
    bool AutoSearch() const;
    void SetAutoSearch(bool value);
    qint32 AutoSearch_Milliseconds() const;
    void SetAutoSearch_Milliseconds(qint32 value);

    // Persistence through the host's property bag: a new control takes the
    // defaults (FieldTitleList keeps its value), a loaded one reads every
    // property with its default, a saved one writes every property.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    QSize sizeHint() const override;

signals:
    // The host's notice that a property changed, so that a designer marks its
    // form as modified. Sent by every setter except SetCaption.
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace seekpane
