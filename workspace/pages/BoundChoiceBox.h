// A choice bound to one string field of a record-access object: each entry
// stands for a stored code; the entry of the buffer's code is shown after
// every positioning and Refresh, and an entry the user picks writes its code.
#pragma once

#include <QComboBox>
#include <QPointer>

#include <functional>

class RecordAccessObject;

class BoundChoiceBox : public QComboBox {
    Q_OBJECT
public:
    struct Entry {
        QString text; // what the user reads
        QString code; // what the field stores
    };
    // The first entry is shown for any stored code no entry stands for.
    BoundChoiceBox(RecordAccessObject *source, const QString &fieldName, const QList<Entry> &entries,
                   QWidget *parent = nullptr);

    QString fieldName() const { return m_fieldName; }
    // The code of the entry shown.
    QString code() const { return currentData().toString(); }
    // Shows the stored text through `shown` (for example as empty when the
    // stored bytes hold no valid code); the buffer keeps its bytes until the
    // user picks an entry.
    void showStoredAs(std::function<QString(const QString &)> shown);

private:
    void showBuffer();
    void storeCode(int index);

    QPointer<RecordAccessObject> m_source;
    QString m_fieldName;
    std::function<QString(const QString &)> m_shown;
};
