// The search window's paging scroll bar. A held arrow or track repeats its
// page, a held key repeats its press, a swipe sends a train of wheel events:
// each is one user action. stopRepeating() ends the action in progress, so
// that a page that failed and told so is not tried again until the user
// presses anew.
#pragma once

#include <QScrollBar>

namespace seekpane {

class PageBar : public QScrollBar {
    Q_OBJECT
public:
    explicit PageBar(QWidget *parent = nullptr);

    void stopRepeating();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_stopped = false; // the action in progress pages no more
};

} // namespace seekpane
