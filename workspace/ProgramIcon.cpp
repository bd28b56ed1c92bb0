/*
 * Paints the icon from plain shapes, back to front, on a transparent pixmap.
 */
#include "ProgramIcon.h"

#include <QPainter>

QPixmap programIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are laid out on a 32 by 32 grid and scaled: at size 64, u is 2 and the sheet's left
    // edge falls at pixel 12.
    const qreal u = size / 32.0;
    // The sheet with a folded corner.
    QPolygonF sheet({{6 * u, 2 * u}, {21 * u, 2 * u}, {27 * u, 8 * u}, {27 * u, 30 * u}, {6 * u, 30 * u}});
    p.setPen(QPen(QColor(40, 60, 110), 1.2 * u));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygonF({{21 * u, 2 * u}, {21 * u, 8 * u}, {27 * u, 8 * u}}));
    // Line items and the yellow total.
    p.setPen(QPen(QColor(120, 130, 150), 1.0 * u));
    // The lines lie at 12, 15.5, 19 and 22.5 units, above the bar that starts at 25.
    for (int row = 0; row < 4; ++row)
        p.drawLine(QPointF(9 * u, (12 + 3.5 * row) * u), QPointF(24 * u, (12 + 3.5 * row) * u));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 40));
    p.drawRect(QRectF(14 * u, 25 * u, 10 * u, 3 * u));
    return pixmap;
}
