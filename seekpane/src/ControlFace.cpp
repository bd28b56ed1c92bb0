/*
 * Paints the control's picture into a transparent pixmap of the size asked for: first the list,
 * then the handle and the lens, since later strokes cover earlier ones.
 */
#include "ControlFace.h"

#include <QPainter>

namespace seekpane {

QPixmap controlPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are laid out on a 32 by 32 grid and scaled by u: a size of 16 gives 0.5, which halves
    // coordinates and pen widths alike.
    const qreal u = size / 32.0;
    // The list: a header bar and ruled rows.
    p.setPen(QPen(QColor(40, 60, 110), 1.2 * u));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2 * u, 3 * u, 22 * u, 22 * u));
    p.fillRect(QRectF(2.6 * u, 3.6 * u, 20.8 * u, 4 * u), QColor(40, 60, 110));
    p.setPen(QPen(QColor(130, 140, 160), 1.0 * u));
    for (int row = 0; row < 4; ++row)
        p.drawLine(QPointF(5 * u, (11 + 3.5 * row) * u), QPointF(20 * u, (11 + 3.5 * row) * u));
    // The magnifying glass over its lower right corner.
    p.setPen(QPen(QColor(160, 90, 20), 3 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24 * u, 24 * u), QPointF(30 * u, 30 * u));
    p.setPen(QPen(QColor(30, 30, 30), 2 * u));
    p.setBrush(QColor(200, 225, 255, 200));
    p.drawEllipse(QPointF(19 * u, 19 * u), 6.5 * u, 6.5 * u);
    return pixmap;
}

} // namespace seekpane
