/*
 * Paints each button icon in code on a transparent square canvas. Each public function hands
 * picture() a lambda with its drawing steps; picture() prepares the pixmap and the painter, runs
 * the lambda and wraps the result as an icon. Later steps cover earlier ones, so the order of the
 * calls decides what lies in front.
 */
#include "ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

constexpr int Size = 64;

// Paints on a 64 x 64 canvas with a pen two units wide in `colour`.
QIcon picture(const std::function<void(QPainter &)> &paint)
{
    // The drawing functions use fixed coordinates from 0 to 64, so another Size would need them
    // all rescaled.
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return QIcon(pixmap);
}

QPen pen(QColor colour, qreal width = 5) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

const QColor Ink(40, 60, 110);

// Leaves its own pen and white brush set on the painter; callers choose new ones before they draw
// on.
void sheet(QPainter &p, QRectF r)
{
    p.setPen(pen(Ink, 4));
    p.setBrush(Qt::white);
    p.drawRect(r);
}

} // namespace

namespace ButtonPictures {

QIcon search()
{
    return picture([](QPainter &p) {
        p.setPen(pen(Ink, 6));
        p.setBrush(QColor(200, 225, 255));
        p.drawEllipse(QRectF(8, 8, 32, 32));
        // The lens has its centre at (24, 24) and radius 16, so its rim crosses the diagonal near
        // (35, 35); the thick handle starting at (37, 37) joins it.
        p.setPen(pen(Ink, 9));
        p.drawLine(QPointF(37, 37), QPointF(56, 56));
    });
}

QIcon newRecord()
{
    return picture([](QPainter &p) {
        sheet(p, QRectF(12, 6, 36, 50));
        p.setPen(pen(QColor(20, 140, 40), 7));
        p.drawLine(QPointF(44, 30), QPointF(44, 58));
        p.drawLine(QPointF(30, 44), QPointF(58, 44));
    });
}

QIcon edit()
{
    return picture([](QPainter &p) {
        p.setPen(pen(Ink, 3));
        p.setBrush(QColor(250, 200, 60));
        QPolygonF pencil({{14, 50}, {44, 12}, {54, 20}, {24, 58}, {12, 60}});
        p.drawPolygon(pencil);
    });
}

QIcon save()
{
    return picture([](QPainter &p) {
        p.setPen(pen(Ink, 4));
        p.setBrush(QColor(70, 110, 190));
        p.drawRoundedRect(QRectF(8, 8, 48, 48), 4, 4);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(18, 8, 28, 18));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(16, 36, 32, 20));
    });
}

QIcon remove()
{
    return picture([](QPainter &p) {
        p.setPen(pen(QColor(200, 30, 30), 9));
        p.drawLine(QPointF(14, 14), QPointF(50, 50));
        p.drawLine(QPointF(50, 14), QPointF(14, 50));
    });
}

QIcon copy()
{
    return picture([](QPainter &p) {
        sheet(p, QRectF(6, 6, 28, 36));
        // Painted second, its white fill hides the part of the first sheet from x 30 to 34.
        sheet(p, QRectF(30, 22, 28, 36));
        p.setPen(pen(QColor(20, 140, 40), 5));
        p.drawLine(QPointF(16, 50), QPointF(26, 50));
        p.drawLine(QPointF(22, 45), QPointF(27, 50));
        p.drawLine(QPointF(22, 55), QPointF(27, 50));
    });
}

QIcon refresh()
{
    return picture([](QPainter &p) {
        p.setPen(pen(QColor(20, 140, 40), 7));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // from 60 degrees over 280 to 340, which leaves a gap on the right.
        p.drawArc(QRectF(12, 12, 40, 40), 60 * 16, 280 * 16);
        QPainterPath head;
        // The arrow head sits over the arc's 60 degree end, near (42, 15).
        head.addPolygon(QPolygonF({{44, 4}, {56, 20}, {38, 22}}));
        p.fillPath(head, QColor(20, 140, 40));
    });
}

QIcon searchMode()
{
    return picture([](QPainter &p) {
        sheet(p, QRectF(6, 10, 40, 44));
        p.setPen(pen(Ink, 5));
        p.setBrush(QColor(200, 225, 255));
        p.drawEllipse(QRectF(26, 26, 22, 22));
        p.setPen(pen(Ink, 7));
        p.drawLine(QPointF(46, 46), QPointF(58, 58));
    });
}

QIcon editMode()
{
    return picture([](QPainter &p) {
        sheet(p, QRectF(6, 10, 40, 44));
        p.setPen(pen(Ink, 3));
        p.setBrush(QColor(250, 200, 60));
        p.drawPolygon(QPolygonF({{26, 50}, {50, 20}, {58, 27}, {34, 57}, {24, 60}}));
    });
}

} // namespace ButtonPictures
