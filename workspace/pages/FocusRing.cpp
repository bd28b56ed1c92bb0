#include "FocusRing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The application style, with a ring drawn over a focused button or box.
class FocusRingStyle : public QProxyStyle {
public:
    FocusRingStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect && qobject_cast<const QAbstractButton *>(widget))
            return; // the ring stands in its place
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // A box paints its panel first and its text inside the frame: the
        // ring over the frame stays whole.
        if (element == PE_PanelLineEdit && qobject_cast<const QLineEdit *>(widget))
            drawRing(option, painter);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton)
            drawRing(option, painter);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ToolButton || control == CC_ComboBox)
            drawRing(option, painter);
    }

private:
    static void drawRing(const QStyleOption *option, QPainter *painter)
    {
        if (!(option->state & State_HasFocus))
            return;
        painter->save();
        QPen pen(option->palette.color(QPalette::Active, QPalette::Highlight), FocusRingWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const qreal half = FocusRingWidth / 2.0;
        painter->drawRect(QRectF(option->rect).adjusted(half, half, -half, -half));
        painter->restore();
    }
};

} // namespace

void ringFocusClearlyEverywhere()
{
    QApplication::setStyle(new FocusRingStyle); // the application owns it
}
