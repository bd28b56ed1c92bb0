// The fixed title row (horizontal) or fixed column (vertical) of a FlexGrid.
// It draws the grid's fixed cells like header sections, with their own
// texts, colours and pictures, and in the vertical one the user can drag a
// row by its fixed cell to another place.
#pragma once

#include <QHeaderView>

class FlexGridModel;

class FixedHeader : public QHeaderView {
    Q_OBJECT

public:
    FixedHeader(Qt::Orientation orientation, QWidget *parent);

    void setRowDragging(bool on);
    bool rowDragging() const { return m_rowDragging; }

    // Draws grid cell (row, col), a fixed one, into rect of widget.
    static void paintCell(QPainter *painter, const QRect &rect, const FlexGridModel &model, int row, int col,
                          const QWidget *widget);

    // Where the line showing the drop place runs, in viewport coordinates
    // shared with the grid's cells; -1 while no row is being dragged.
    int dropLineY() const;

signals:
    void dropLineMoved();
    // The user dropped the row of section from onto the place of section to.
    void rowDragged(int from, int to);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int dropSectionAt(int y) const;
    void endDrag();

    bool m_rowDragging = false;
    int m_dragFrom = -1; // the pressed section while the mouse is held on it
    int m_dropOn = -1;   // where the row would land, once the mouse has really moved
    QPoint m_pressPos;
};
