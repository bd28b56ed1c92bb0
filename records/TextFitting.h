// A line edit kept to the text that fits its field: typing that would not
// fit is refused, as the field's validator does, and a paste is cut to fit.
// A line edit left to itself drops a paste its validator refuses without a
// word, or cuts it silently at its length limit; this pastes the longest
// start of the text that fits, never ending inside a character, and says
// that the rest was cut. It watches Ctrl+V (and the platform's other paste
// keys), the context menu's Paste and the middle button's paste of the selection.
#pragma once

#include <QClipboard>
#include <QObject>

#include <functional>

class QLineEdit;

// Whether a line edit's whole text can be kept (a field's width in stored bytes).
using TextFits = std::function<bool(const QString &)>;

// The longest start of `pasted` with which `before + start + after` fits,
// ending between characters as a reader sees them (never inside a UTF-8
// sequence or between a letter and its accent). `fits` holds for shorter
// texts whenever it holds for a longer one, as a width does.
QString startThatFits(const QString &before, const QString &pasted, const QString &after, const TextFits &fits);

class TextFitting : public QObject {
    Q_OBJECT
public:
    // Watches `box` (its parent) and, given `fits`, makes it refuse typing
    // that would not fit; `fits` adds to the box's own length limit.
    TextFitting(QLineEdit *box, TextFits fits);

signals:
    // A paste was cut to fit: what to tell the user, naming the box.
    void cut(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool wholeTextFits(const QString &text) const;
    // Pastes the clipboard's text over the selection; false, pasting nothing,
    // when the whole text fits and the line edit can paste it itself.
    bool pasteWhatFits(QClipboard::Mode mode);
    void paste(QClipboard::Mode mode);

    QLineEdit *const m_box; // the parent: it outlives this filter
    TextFits m_fits;
};
