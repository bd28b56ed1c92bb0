// FlexGrid's row dragging: the user drags a row by its fixed cell (RowDropped) to a drawn drop line.
#include "FlexGrid.h"

#include "FixedHeader.h"

#include <QPainter>

void FlexGrid::setRowDragging(bool on) { m_rowHeader->setRowDragging(on); }

void FlexGrid::dropRow(int row, int newPosition)
{
    ActorScope program(*this, Actor::Program);
    if (m_model->moveGridRow(row, newPosition))
        emit RowDropped(row, newPosition);
}

void FlexGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // While a row is dragged, its drop place shows across the whole row.
    const int y = m_rowHeader->dropLineY();
    if (y >= 0) {
        QPainter painter(viewport());
        painter.fillRect(QRect(0, y, viewport()->width(), 2), palette().color(QPalette::Highlight));
    }
}
