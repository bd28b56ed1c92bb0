// The user's own ways of changing a tab set's page - a click or double-click
// on another tab, the wheel, the arrow keys on the tabs, a tab's Alt letter -
// ask first whether the page on show may be left. The question finishes what
// the page is editing; when it answers no, the event does nothing and the
// page stays on show.
#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QTabBar;
class QTabWidget;

class PageLeaving : public QObject {
    Q_OBJECT
public:
    PageLeaving(const QList<QTabWidget *> &tabSets, std::function<bool()> mayLeave, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether `event` is one with which the tab bar changes its current tab.
    static bool changesPage(const QTabBar &tabs, const QEvent &event);

    std::function<bool()> m_mayLeave;
};
