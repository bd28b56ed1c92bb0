#include "PageBar.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace seekpane {

PageBar::PageBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent) {}

void PageBar::stopRepeating()
{
    m_stopped = true;
    setRepeatAction(SliderNoAction);
}

void PageBar::mousePressEvent(QMouseEvent *event)
{
    m_stopped = false;
    QScrollBar::mousePressEvent(event);
}

void PageBar::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat()) {
        m_stopped = false;
    } else if (m_stopped) {
        event->accept(); // still the held key of the stopped action
        return;
    }
    QScrollBar::keyPressEvent(event);
}

void PageBar::wheelEvent(QWheelEvent *event)
{
    // A wheel's notch comes alone; a swipe begins, goes on and coasts.
    const Qt::ScrollPhase phase = event->phase();
    if (phase == Qt::NoScrollPhase || phase == Qt::ScrollBegin) {
        m_stopped = false;
    } else if (m_stopped) {
        event->accept();
        return;
    }
    QScrollBar::wheelEvent(event);
}

} // namespace seekpane
