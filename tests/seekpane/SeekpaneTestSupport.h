// What the search control's tests share: record files made through the
// record store, the messages the control showed, and the search window's
// controls found by name as a host's test finds them.
#pragma once

#include "Properties.h"
#include "RecordAccessObject.h"
#include "Seekpane.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace support {

struct Message {
    QString text;
    QString title;
};

// Collects what the control would show in message boxes while it lives.
class MessageLog {
public:
    MessageLog()
    {
        m_previous = seekpane::setMessageHook([this](QWidget *, const QString &text, const QString &title) {
            messages.append({text, title});
        });
    }
    ~MessageLog() { seekpane::setMessageHook(m_previous); }
    QList<Message> messages;

private:
    seekpane::MessageHook m_previous;
};

// The ten properties by name, as the control's meta-object lists them.
inline QVariantMap allProperties(const seekpane::Seekpane &control)
{
    QVariantMap values;
    const QMetaObject *meta = control.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        values.insert(meta->property(i).name(), control.property(meta->property(i).name()));
    return values;
}

// A control as a host's form makes one, with no titles left by an earlier
// search (the store keeps them), its window that high in percent of the screen.
inline std::unique_ptr<seekpane::Seekpane> newControl(qint16 heightPercent = 100)
{
    auto control = std::make_unique<seekpane::Seekpane>();
    control->InitProperties();
    control->SetFieldTitleList("");
    control->SetHeightPercent(heightPercent);
    return control;
}

// A record-access object over `file` in `dir`, as a host holds it.
inline std::shared_ptr<RecordAccessObject> openFile(const QTemporaryDir &dir, const char *file)
{
    return std::make_shared<RecordAccessObject>(*records::layoutForFile(file), dir.filePath(file));
}

inline QString productKey(int number) { return QString("P%1").arg(number, 4, 10, QChar('0')); }

// Products P0001 ... with descriptions in the opposite order, so that the
// description key orders them backwards.
inline std::shared_ptr<RecordAccessObject> makeProducts(const QTemporaryDir &dir, int count)
{
    auto products = openFile(dir, "Product.dat");
    for (int i = 1; i <= count; ++i) {
        products->Clear();
        products->SetFieldValue("ProductKey", productKey(i));
        products->SetFieldValue("ProductDescription", QString("Item %1").arg(count + 1 - i, 4, 10, QChar('0')));
        products->SetFieldValue("ProductUOM", "EA");
        products->SetFieldValue("ProductQty", QString::number(i));
        products->SetFieldValue("ProductCost", QString::number(1000 + i) + ".5");
        products->Insert();
        if (products->Status() != 0)
            qFatal("cannot insert product %d: status %d", i, products->Status());
    }
    products->Clear();
    return products;
}

// Deletes the product of that key through an object of its own, as another
// program would while the search window shows it.
inline void deleteProductElsewhere(const QTemporaryDir &dir, const QString &key)
{
    auto other = openFile(dir, "Product.dat");
    other->SetFieldValue("ProductKey", key);
    other->GetGreaterOrEqual();
    other->Delete();
    if (other->Status() != 0)
        qFatal("the product %s could not be deleted: status %d", qPrintable(key), other->Status());
}

// The search window that Search opened, or null.
inline QWidget *searchWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "frmSearch" && widget->isVisible())
            return widget;
    return nullptr;
}

template <typename W>
W *control(const char *name)
{
    QWidget *window = searchWindow();
    return window ? window->findChild<W *>(name) : nullptr;
}

inline QComboBox *keyList() { return control<QComboBox>("cbo1"); }
inline QTableWidget *grid() { return control<QTableWidget>("grdSearch"); }
inline QScrollBar *scrollBar() { return control<QScrollBar>("vS"); }

// Elements 1 and up of an indexed group (element 0 is the hidden template).
template <typename W>
QList<W *> group(const char *name)
{
    QList<W *> elements;
    if (QWidget *window = searchWindow())
        for (W *w : window->findChildren<W *>(name))
            if (w->property("Index").toInt() > 0)
                elements.append(w);
    std::sort(elements.begin(), elements.end(),
              [](W *a, W *b) { return a->property("Index").toInt() < b->property("Index").toInt(); });
    return elements;
}

inline QList<QLineEdit *> keyFieldBoxes() { return group<QLineEdit>("txtSearch"); }
inline QList<QLabel *> keyFieldLabels() { return group<QLabel>("lblField"); }

// Grid cell as the engine numbers it: row 0 is the header row.
inline QString cell(int row, int col)
{
    QTableWidget *g = grid();
    const QTableWidgetItem *item = row == 0 ? g->horizontalHeaderItem(col) : g->item(row - 1, col);
    return item ? item->text() : QString();
}

inline int recordRows() { return grid()->rowCount(); }

inline QStringList column(int col)
{
    QStringList texts;
    for (int row = 1; row <= recordRows(); ++row)
        texts.append(cell(row, col));
    return texts;
}

// Closes every window a test left open.
inline void closeSearchWindows()
{
    while (QWidget *window = searchWindow())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace support
