#pragma once

#include <QMap>
#include <QToolButton>
#include <QWidget>

// The row of record buttons of the header and company pages, indexed by the
// operation code each performs: first, previous, next, last, search, new,
// edit, save, delete, left to right.
class RecordButtons : public QWidget {
    Q_OBJECT
public:
    explicit RecordButtons(QWidget *parent = nullptr);

    // The button of that index, or nullptr (indexes without a button).
    QToolButton *button(int index) const { return m_buttons.value(index); }
    const QMap<int, QToolButton *> &buttons() const { return m_buttons; }
    // The buttons as they stand, left to right.
    const QList<QToolButton *> &leftToRight() const { return m_leftToRight; }

signals:
    void clicked(int index);

private:
    QMap<int, QToolButton *> m_buttons;
    QList<QToolButton *> m_leftToRight;
};

// A 420 x 420 twip picture or face button with a tool-tip; `name` is what a
// screen reader says for it, the tool-tip its description.
QToolButton *recordButton(const QString &face, const QIcon &picture, const QString &name, const QString &toolTip,
                          QWidget *parent);
