// FlexGrid's column buttons: their labels, and the clicks that press them (CellButtonPressed);
// FlexGridKeys.cpp presses them from the keyboard.
#include "FlexGrid.h"

#include <QMouseEvent>

void FlexGrid::setColumnButton(int col, const QString &text)
{
    if (col >= 0 && col < ColumnTotal())
        m_model->setButtonText(col, text);
}

bool FlexGrid::hasButton(const QModelIndex &index) const
{
    return index.isValid() && !m_model->buttonText(index.column() + 1).isEmpty();
}

void FlexGrid::pressButton(const QModelIndex &index)
{
    ActorScope program(*this, Actor::Program);
    emit CellButtonPressed(index.row() + 1, index.column() + 1);
}

bool FlexGrid::onButton(const QModelIndex &index, const QPoint &pos) const
{
    const QString text = m_model->buttonText(index.column() + 1);
    return !text.isEmpty() && FlexGridDelegate::buttonRect(visualRect(index), text, fontMetrics()).contains(pos);
}

bool FlexGrid::buttonHeld(const QModelIndex &index) const { return m_pressedButton == index; }

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event); // moves the current cell first
    if (m_editor)                       // a click that did not end the edit leaves it to the user
        m_editor->setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A button works only in the current cell: a refused move presses nothing.
    if (event->button() == Qt::LeftButton && index.isValid() && index == currentIndex() && onButton(index, pos)) {
        m_pressedButton = index;
        viewport()->update(visualRect(index));
    }
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPersistentModelIndex pressed = m_pressedButton;
    m_pressedButton = QPersistentModelIndex();
    QTableView::mouseReleaseEvent(event);
    if (!pressed.isValid())
        return;
    viewport()->update(visualRect(pressed));
    if (onButton(pressed, event->position().toPoint()))
        pressButton(pressed);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double-click on a button neither presses nor edits.
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (index.isValid() && index == currentIndex() && onButton(index, pos)) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}
