// A line edit bound to one field of a record-access object: it shows the
// buffer's field after every positioning and Refresh, and text typed or set
// into it becomes the buffer's value. It takes no more than the field holds;
// a longer paste is cut to what fits, and pasteCut says so.
#pragma once

#include <QLineEdit>
#include <QPointer>

#include <functional>

#include "RecordLayout.h"

class RecordAccessObject;

class BoundTextBox : public QLineEdit {
    Q_OBJECT
public:
    BoundTextBox(RecordAccessObject *source, const QString &fieldName, QWidget *parent = nullptr);

    QString fieldName() const { return m_fieldName; }
    // False while the text is one the field cannot take (a date that is not a
    // date, a number that is not a number); the buffer then keeps its last
    // good value and invalidTextMessage() says why.
    bool holdsValidText() const { return m_invalidMessage.isEmpty(); }
    QString invalidTextMessage() const { return m_invalidMessage; }
    // What the field takes, for messages: "a date written MM-DD-YYYY", ...
    QString expectedForm() const;
    // Shows the stored text through `shown` (for example as empty when the
    // stored bytes hold no valid value); the buffer keeps its bytes until the
    // user types.
    void showStoredAs(std::function<QString(const QString &)> shown);

signals:
    // A paste longer than the field holds was cut to what fits: what to tell the user.
    void pasteCut(const QString &message);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void showBuffer();
    void storeText(const QString &text);

    QPointer<RecordAccessObject> m_source;
    QString m_fieldName;
    records::FieldType m_type;
    QString m_invalidMessage;
    std::function<QString(const QString &)> m_shown;
    bool m_showing = false;
};
