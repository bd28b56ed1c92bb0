/*
 * Filters the events of the given tab bars before the bars handle them, and swallows a
 * page-changing one when m_mayLeave answers no. Pages changed by code, through setCurrentIndex, do
 * not pass through here and are not asked about.
 */
#include "PageLeaving.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

PageLeaving::PageLeaving(const QList<QTabWidget *> &tabSets, std::function<bool()> mayLeave, QObject *parent)
    : QObject(parent), m_mayLeave(std::move(mayLeave))
{
    for (QTabWidget *tabs : tabSets)
        tabs->tabBar()->installEventFilter(this);
}

bool PageLeaving::changesPage(const QTabBar &tabs, const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto &mouse = static_cast<const QMouseEvent &>(event);
        const int tab = tabs.tabAt(mouse.position().toPoint());
        // tabAt gives -1 beside the tabs. A press on the current tab changes nothing, so it goes
        // through without the question.
        return mouse.button() == Qt::LeftButton && tab >= 0 && tab != tabs.currentIndex();
    }
    case QEvent::Wheel:
    case QEvent::Shortcut: // a tab's Alt letter
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent &>(event).key();
        return key == Qt::Key_Left || key == Qt::Key_Right;
    }
    default:
        return false;
    }
}

bool PageLeaving::eventFilter(QObject *watched, QEvent *event)
{
    const auto *tabs = qobject_cast<QTabBar *>(watched);
    // The order matters: m_mayLeave finishes edits, so it must run only for an event that can
    // change the page.
    if (tabs && changesPage(*tabs, *event) && !m_mayLeave())
        return true; // refused, and told why: the page on show stays
    return QObject::eventFilter(watched, event);
}
