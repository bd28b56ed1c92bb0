// FlexGrid's typing search: typed text finds the next row whose cell in the column starts with it.
#include "FlexGrid.h"

#include <QKeyEvent>

#include <algorithm>

void FlexGrid::setTypeSearchMode(int mode)
{
    // A mode other than 0 is kept as 2, so the modes 1 and 2 search alike.
    m_typeSearchMode = mode == 0 ? 0 : 2;
    m_searchText.clear();
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    // Keys that gridKeyPressed() reports as handled stop here and never reach the search text.
    if (gridKeyPressed(event))
        return;
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (m_typeSearchMode != 0 && !text.isEmpty() && text.at(0).isPrint() && !command) {
        typeSearch(text);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::keyboardSearch(const QString &)
{
    // Typing searches only in TypeSearchMode, by keyPressEvent.
}

void FlexGrid::typeSearch(const QString &typed)
{
    // A pause longer than TypeSearchPauseMs starts a new word; "a" and then "b" without such a
    // pause look for "ab".
    if (!m_searchClock.isValid() || m_searchClock.elapsed() > TypeSearchPauseMs)
        m_searchText.clear();
    m_searchText += typed;
    m_searchClock.start();
    int col = CursorColumn();
    if (col < 1 || ColumnHidden(col))
        col = firstVisibleColumn();
    if (col < 1)
        return;
    // The cursor's own row is tried first, so a row that still matches the longer text keeps the
    // cursor. Without a match the cursor stays where it is.
    for (int row = std::max(CursorRow(), 1); row < RowTotal(); ++row) {
        if (CellValue(row, col).startsWith(m_searchText, Qt::CaseInsensitive)) {
            setCurrentIndex(indexOf(row, col));
            return;
        }
    }
}
