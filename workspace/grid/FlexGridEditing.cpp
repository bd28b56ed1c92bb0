// A FlexGrid cell edit's whole life: EditStarting, text limit, keys, ValidateEdit, EditDone, CellLeaving.
#include "FlexGrid.h"

#include "TextFitting.h"

#include <QApplication>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace {

// The text an editor holds, whatever kind of editor it is.
QString editorText(const QWidget *editor)
{
    const QMetaProperty user = editor->metaObject()->userProperty();
    return user.isValid() ? user.read(editor).toString() : QString();
}

} // namespace

void FlexGrid::setEditingMode(int mode)
{
    m_editingMode = mode == 0 ? 0 : 2;
    setEditTriggers(m_editingMode ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

void FlexGrid::setColumnTextFits(int col, std::function<bool(const QString &)> fits)
{
    if (col >= 0 && col < ColumnTotal())
        m_textFits[col] = std::move(fits);
}

void FlexGrid::setColumnChoices(int col, const QList<Choice> &choices)
{
    if (col >= 0 && col < ColumnTotal())
        m_choices[col] = choices;
}

namespace {

// Offers `choices` under the editor as its text begins one, each value with its meaning beside it.
void offerChoices(QLineEdit *line, const QList<FlexGrid::Choice> &choices)
{
    auto *model = new QStandardItemModel(int(choices.size()), 2, line);
    for (int i = 0; i < choices.size(); ++i) {
        model->setItem(i, 0, new QStandardItem(choices[i].value));
        model->setItem(i, 1, new QStandardItem(choices[i].meaning));
    }
    auto *completer = new QCompleter(model, line);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionColumn(0);
    auto *list = new QTreeView;
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wide enough for every value with its meaning, however narrow the cell.
    const QFontMetrics metrics(line->font());
    int widest = 0;
    for (const FlexGrid::Choice &choice : choices)
        widest = std::max(widest, metrics.horizontalAdvance(choice.value + "    " + choice.meaning));
    list->setMinimumWidth(widest + 4 * metrics.averageCharWidth()
                          + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    completer->setPopup(list);
    line->setCompleter(completer);
}

} // namespace

// ---- opening

bool FlexGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only the current cell is ever edited, and only when the mode allows it.
    if (m_editingMode == 0 || !index.isValid() || index != currentIndex() || state() == EditingState)
        return false;
    if (trigger != AllEditTriggers && !(editTriggers() & trigger))
        return false;
    // A key typed on a button cell is no text for it (Space presses the button).
    if (trigger == AnyKeyPressed && hasButton(index))
        return false;
    const QPersistentModelIndex cell(index);
    bool cancel = false;
    {
        ActorScope program(*this, Actor::Program);
        emit EditStarting(index.row() + 1, index.column() + 1, cancel);
    }
    if (cancel || !cell.isValid() || cell != currentIndex())
        return false;
    return QTableView::edit(cell, trigger, event);
}

void FlexGrid::editorOpened(QWidget *editor, const QModelIndex &index)
{
    m_editor = editor;
    m_editIndex = index;
    editor->setAccessibleName(m_model->cell(0, index.column() + 1).text); // the column's title
    const auto &fits = m_textFits.value(index.column() + 1);
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && fits) {
        const QPersistentModelIndex cell = index;
        connect(new TextFitting(line, fits), &TextFitting::cut, this, [this, cell](const QString &message) {
            ActorScope program(*this, Actor::Program);
            emit PasteCut(cell.row() + 1, cell.column() + 1, message);
        });
    }
    const auto &choices = m_choices.value(index.column() + 1);
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && !choices.isEmpty())
        offerChoices(line, choices);
}

// ---- the editor's keys and focus

bool FlexGrid::editorEvent(QWidget *editor, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress;
    if (editor != m_editor || !m_editIndex.isValid())
        return key; // an editor on its way out takes no more keys, and its focus loss ends nothing
    ActorScope user(*this, Actor::User);
    if (!key) {
        // Focus that goes into the grid comes with a click whose move finishes
        // the edit; focus taken by another window (a message box) leaves it open.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *to = QApplication::focusWidget();
        const bool intoGrid = to && (to == this || isAncestorOf(to));
        if (!m_checkingEdit && !intoGrid && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            finishEdit(QAbstractItemDelegate::NoHint);
        return false;
    }
    const auto *press = static_cast<QKeyEvent *>(event);
    const int refusals = m_refusals;
    editorKeyPressed(press->key(), press->modifiers());
    if (editor != m_editor || m_refusals != refusals)
        return true; // a handler ended the edit or refused its text
    if (pageKey(press))
        return false; // the editor has no use for them: they go on to the pages
    if (editorKeyBeyondCell(press))
        return true;
    switch (press->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finishEdit(QAbstractItemDelegate::SubmitModelCache);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        finishEdit(tabBackwards(press) ? QAbstractItemDelegate::EditPreviousItem : QAbstractItemDelegate::EditNextItem);
        return true;
    case Qt::Key_Escape:
        cancelEdit();
        return true;
    default:
        return false;
    }
}

void FlexGrid::editorKeyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_editIndex.isValid())
        return;
    const int code = key == Qt::Key_Return || key == Qt::Key_Enter ? KeyEnter : key;
    ActorScope program(*this, Actor::Program);
    emit EditorKeyDown(m_editIndex.row() + 1, m_editIndex.column() + 1, code, modifiers);
}

// ---- checking, committing, cancelling

bool FlexGrid::editAccepted(QWidget *editor)
{
    if (m_checkingEdit)
        return false; // still answering the last check
    const QPersistentModelIndex cell = m_editIndex;
    const QString text = editorText(editor);
    if (text == m_model->cell(cell.row() + 1, cell.column() + 1).text)
        return true;
    bool cancel = false;
    {
        QScopedValueRollback checking(m_checkingEdit, true);
        ActorScope program(*this, Actor::Program);
        emit ValidateEdit(cell.row() + 1, cell.column() + 1, text, cancel);
    }
    if (!cancel)
        return true;
    ++m_refusals;
    if (editor == m_editor) {
        // Back to the cell to correct, even if the check's message moved the focus.
        editor->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

bool FlexGrid::finishEdit(QAbstractItemDelegate::EndEditHint hint)
{
    const QPointer<QWidget> editor = m_editor;
    if (!editor || !m_editIndex.isValid())
        return true;
    const QPersistentModelIndex cell = m_editIndex;
    if (!editAccepted(editor))
        return false;
    if (!editor || editor != m_editor || !cell.isValid())
        return true;    // the check's handler ended the edit itself
    m_editor = nullptr; // from here on no edit is open
    QTableView::commitData(editor);
    if (m_actor == Actor::User) {
        ActorScope program(*this, Actor::Program);
        emit EditDone(cell.row() + 1, cell.column() + 1);
    }
    // A handler that reloaded the grid has already taken the editor away.
    if (editor && cell.isValid())
        QTableView::closeEditor(editor, hint);
    return true;
}

void FlexGrid::cancelEdit()
{
    const QPointer<QWidget> editor = m_editor;
    m_editor = nullptr;
    if (editor && m_editIndex.isValid())
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// An edit ended by a move the program makes passes silently.
void FlexGrid::commitData(QWidget *editor) { QTableView::commitData(editor); }

bool FlexGrid::commitEdit()
{
    if (!m_editor || !m_editIndex.isValid())
        return true;
    const QPointer<QWidget> editor = m_editor;
    if (!editAccepted(editor))
        return false;
    if (editor && editor == m_editor) {
        ActorScope program(*this, Actor::Program);
        QTableView::commitData(editor);
    }
    return true;
}

bool FlexGrid::leaveEdit()
{
    ActorScope user(*this, Actor::User);
    return finishEdit(QAbstractItemDelegate::NoHint);
}

void FlexGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == m_editor)
        m_editor = nullptr; // from here on no edit is open, even while the view moves on (Tab)
    QTableView::closeEditor(editor, hint);
}

// ---- the user's moves end the edit first

bool FlexGrid::userMayMove(const QModelIndex &to)
{
    if (m_actor == Actor::Program || !to.isValid())
        return true;
    const int oldRow = CursorRow();
    const int oldCol = CursorColumn();
    const int newRow = to.row() + 1;
    const int newCol = to.column() + 1;
    if (oldRow == newRow && oldCol == newCol)
        return true;
    const QPersistentModelIndex target(to);
    // The open edit ends first; a refused text keeps the current cell.
    if (m_editor && !finishEdit(QAbstractItemDelegate::NoHint))
        return false;
    if (!target.isValid())
        return false;
    bool cancel = false;
    {
        ActorScope program(*this, Actor::Program);
        emit CellLeaving(oldRow, oldCol, newRow, newCol, cancel);
    }
    return !cancel && target.isValid();
}
