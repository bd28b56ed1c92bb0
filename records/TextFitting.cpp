#include "TextFitting.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <QValidator>

namespace {

// Refuses any text that does not fit.
class TextFitsValidator : public QValidator {
public:
    TextFitsValidator(TextFits fits, QObject *parent) : QValidator(parent), m_fits(std::move(fits)) {}
    State validate(QString &input, int &) const override { return m_fits(input) ? Acceptable : Invalid; }

private:
    TextFits m_fits;
};

// Where a start of `text` may end, shortest first: between characters as a reader sees them.
QList<qsizetype> characterEnds(const QString &text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0; at = characters.toNextBoundary())
        ends.append(at);
    return ends;
}

} // namespace

QString startThatFits(const QString &before, const QString &pasted, const QString &after, const TextFits &fits)
{
    const QList<qsizetype> ends = characterEnds(pasted);
    // The longest end that fits, found in halves: a pasted text may be long.
    qsizetype fitting = 0, tooLong = ends.size();
    while (tooLong - fitting > 1) {
        const qsizetype middle = fitting + (tooLong - fitting) / 2;
        if (fits(before + pasted.left(ends[middle]) + after))
            fitting = middle;
        else
            tooLong = middle;
    }
    return pasted.left(ends[fitting]);
}

TextFitting::TextFitting(QLineEdit *box, TextFits fits) : QObject(box), m_box(box), m_fits(std::move(fits))
{
    if (m_fits)
        box->setValidator(new TextFitsValidator(m_fits, this));
    box->installEventFilter(this);
}

bool TextFitting::wholeTextFits(const QString &text) const
{
    return text.size() <= m_box->maxLength() && (!m_fits || m_fits(text));
}

bool TextFitting::pasteWhatFits(QClipboard::Mode mode)
{
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    const QString text = m_box->text();
    const qsizetype start = m_box->hasSelectedText() ? m_box->selectionStart() : m_box->cursorPosition();
    const qsizetype end = m_box->hasSelectedText() ? m_box->selectionEnd() : start;
    const QString before = text.left(start), after = text.mid(end);
    if (wholeTextFits(before + pasted + after))
        return false;
    const QString kept = startThatFits(before, pasted, after, [this](const QString &t) { return wholeTextFits(t); });
    m_box->insert(kept);                    // over the selection, as a paste goes
    QString name = m_box->accessibleName(); // the box's name as a screen reader says it ("Name:")
    if (name.endsWith(u':'))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("the box");
    const qsizetype leftOut = characterEnds(pasted.mid(kept.size())).size() - 1;
    emit cut(QStringLiteral("The pasted text is longer than %1 holds: its last %2 %3 left out.")
                 .arg(name)
                 .arg(leftOut)
                 .arg(leftOut == 1 ? QStringLiteral("character was") : QStringLiteral("characters were")));
    return true;
}

void TextFitting::paste(QClipboard::Mode mode)
{
    if (!pasteWhatFits(mode))
        m_box->paste();
}

bool TextFitting::eventFilter(QObject *watched, QEvent *event)
{
    // Nothing while the box is being destroyed: it is a line edit no more.
    if (!qobject_cast<QLineEdit *>(watched) || watched != m_box || m_box->isReadOnly())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return pasteWhatFits(QClipboard::Clipboard);
        break;
    case QEvent::ContextMenu: {
        if (m_box->contextMenuPolicy() != Qt::DefaultContextMenu)
            break; // the owner's menu, not the line edit's
        // The line edit's own menu, its Paste going through here.
        QMenu *menu = m_box->createStandardContextMenu();
        for (QAction *action : menu->actions()) {
            // The menu's Paste, whatever its text: the action connected to the
            // line edit's paste, by name (as Qt 6.4 connects it) or by member.
            const bool isPaste = disconnect(action, SIGNAL(triggered()), m_box, SLOT(paste()))
                || disconnect(action, &QAction::triggered, m_box, &QLineEdit::paste);
            if (isPaste)
                connect(action, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
            && m_box->rect().contains(release->position().toPoint())) {
            m_box->deselect(); // the selection is pasted at the cursor, as the line edit does
            return pasteWhatFits(QClipboard::Selection);
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
