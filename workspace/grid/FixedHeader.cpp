/*
 * Paints the grid's fixed cells and turns a mouse drag on the vertical header into a row move
 * request. Sections count from 0 while grid rows and columns count the fixed ones too, so painting
 * adds 1 to a section. A press stores the source section, moves update the target, and release
 * clears both before reporting them; the header itself reorders nothing.
 */
#include "FixedHeader.h"

#include "FlexGridModel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

FixedHeader::FixedHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
}

void FixedHeader::setRowDragging(bool on)
{
    m_rowDragging = on;
    if (on)
        viewport()->setCursor(Qt::OpenHandCursor); // the fixed cells are handles
    else
        viewport()->unsetCursor();
}

void FixedHeader::paintCell(QPainter *painter, const QRect &rect, const FlexGridModel &model, int row, int col,
                            const QWidget *widget)
{
    QStyleOptionHeader bevel;
    bevel.initFrom(widget);
    bevel.rect = rect;
    bevel.state |= QStyle::State_Raised;
    bevel.orientation = row == 0 ? Qt::Horizontal : Qt::Vertical;
    widget->style()->drawControl(QStyle::CE_HeaderSection, &bevel, painter, widget);
    if (!model.contains(row, col))
        return;

    const GridCell &cell = model.cell(row, col);
    // Save and restore keep this cell's clip and pen from reaching whatever the same painter draws
    // next.
    painter->save();
    painter->setClipRect(rect);
    if (cell.fill.isValid())
        painter->fillRect(rect.adjusted(0, 0, -1, -1), cell.fill); // keeps the cell's lines
    const QRect inner = rect.adjusted(2, 1, -2, -1);               // narrow fixed columns need the room
    if (!cell.image.isNull()) {
        // Size in logical pixels: a 32-pixel image with a device ratio of 2 takes 16.
        const QSize size = cell.image.deviceIndependentSize().toSize();
        painter->drawPixmap(QStyle::alignedRect(widget->layoutDirection(), cell.imageAlign, size, inner), cell.image);
    }
    painter->setPen(cell.textColor.isValid() ? cell.textColor : bevel.palette.color(QPalette::ButtonText));
    const QString text = painter->fontMetrics().elidedText(cell.text, Qt::ElideRight, inner.width());
    painter->drawText(inner, int(model.textAlignment(row, col)), text);
    painter->restore();
}

void FixedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const auto *grid = qobject_cast<const FlexGridModel *>(model());
    if (!grid || !rect.isValid())
        return;
    if (orientation() == Qt::Horizontal)
        paintCell(painter, rect, *grid, 0, logicalIndex + 1, this);
    else
        paintCell(painter, rect, *grid, logicalIndex + 1, 0, this);
}

void FixedHeader::paintEvent(QPaintEvent *event)
{
    // The sections are painted first, so the drop line lies on top of them.
    QHeaderView::paintEvent(event);
    const int y = dropLineY();
    if (y < 0)
        return;
    QPainter painter(viewport());
    painter.fillRect(QRect(0, y, viewport()->width(), 2), palette().color(QPalette::Highlight));
}

int FixedHeader::dropLineY() const
{
    if (m_dropOn < 0 || m_dropOn == m_dragFrom)
        return -1;
    // The edge of the row whose place the dragged row takes that faces the dragged row.
    const int top = sectionViewportPosition(m_dropOn);
    // With rows 20 high and unscrolled, dragging section 3 onto 1 gives y = 20, the target's top;
    // dragging 1 onto 3 gives 60 + 20 - 2 = 78, so the two-pixel line stays inside the target.
    return m_dropOn < m_dragFrom ? top : top + sectionSize(m_dropOn) - 2;
}

int FixedHeader::dropSectionAt(int y) const
{
    const int section = logicalIndexAt(y);
    if (section >= 0)
        return section;
    // Above the header the first section is the target, below the last row the last one, so a drag
    // past either end still has a place to land.
    return y < 0 ? logicalIndex(0) : logicalIndex(count() - 1);
}

void FixedHeader::mousePressEvent(QMouseEvent *event)
{
    const int section = logicalIndexAt(event->position().toPoint());
    if (!m_rowDragging || orientation() != Qt::Vertical || event->button() != Qt::LeftButton || section < 0) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    m_dragFrom = section;
    m_dropOn = -1;
    m_pressPos = event->position().toPoint();
    event->accept();
}

void FixedHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom < 0) {
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // The distance counts only until a first target is set; after that the row can return to its
    // own place, which shows no line and drops nothing.
    if (m_dropOn < 0 && (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    if (m_dropOn < 0)
        viewport()->setCursor(Qt::ClosedHandCursor);
    const int section = dropSectionAt(pos.y());
    if (section != m_dropOn) {
        m_dropOn = section;
        viewport()->update();
        emit dropLineMoved();
    }
}

void FixedHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragFrom < 0) {
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    // Copied first because endDrag resets both, so handlers of rowDragged run with the drag
    // already over.
    const int from = m_dragFrom;
    const int to = m_dropOn;
    endDrag();
    if (to >= 0 && to != from)
        emit rowDragged(from, to);
}

void FixedHeader::endDrag()
{
    m_dragFrom = -1;
    m_dropOn = -1;
    // Setting the unchanged flag again replaces the closed hand with the cursor that fits it.
    setRowDragging(m_rowDragging);
    viewport()->update();
    emit dropLineMoved();
}
