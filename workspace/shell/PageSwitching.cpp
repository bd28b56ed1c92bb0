/*
 * Fills a menu with four moves and carries them out on a tab widget of steps, some of which hold a
 * tab widget of pages. A triggered action calls movePage or moveStep, which asks m_mayLeave, works
 * out the target with wrap-around and hands it to show. The object is a child of the menu and so
 * lives as long as it does.
 */
#include "PageSwitching.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

PageSwitching::PageSwitching(QTabWidget *steps, const QList<QTabWidget *> &pagesOfStep, std::function<bool()> mayLeave,
                             QMenu *menu)
    : QObject(menu), m_steps(steps), m_pagesOfStep(pagesOfStep), m_mayLeave(std::move(mayLeave))
{
    struct Item {
        const char *text;
        QKeySequence key;
        int page, step;
    };
    // Exactly one of page and step is nonzero in each row; the handler tells the two kinds of move
    // apart by that.
    const Item items[] = {{"&Next Page", QKeySequence(Qt::CTRL | Qt::Key_Tab), 1, 0},
                          {"&Previous Page", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1, 0},
                          {"Next &Step", QKeySequence(Qt::CTRL | Qt::Key_PageDown), 0, 1},
                          {"Previous S&tep", QKeySequence(Qt::CTRL | Qt::Key_PageUp), 0, -1}};
    for (const Item &item : items) {
        QAction *action = menu->addAction(item.text);
        action->setShortcut(item.key);
        const int page = item.page, step = item.step;
        connect(action, &QAction::triggered, this, [this, page, step] {
            if (page != 0)
                movePage(page);
            else
                moveStep(step);
        });
    }
}

void PageSwitching::movePage(int by)
{
    if (!m_mayLeave())
        return; // refused, and told why: the page on show stays
    // Every page of every step in one row, in the order the tabs show them.
    QList<QPair<int, int>> pages;
    // Becomes the place in the row of the page on show.
    int at = 0;
    for (int step = 0; step < m_steps->count(); ++step) {
        const QTabWidget *tabs = m_pagesOfStep.value(step);
        const int count = tabs ? tabs->count() : 1;
        for (int page = 0; page < count; ++page) {
            if (step == m_steps->currentIndex() && (!tabs || page == tabs->currentIndex()))
                at = int(pages.size());
            pages.append({step, page});
        }
    }
    // Adding the size keeps the remainder from going negative: with 6 pages, one back from 0 is (0
    // - 1 + 6) % 6 = 5, the last page.
    const auto [step, page] = pages[(at + by + pages.size()) % pages.size()];
    show(step, page);
}

void PageSwitching::moveStep(int by)
{
    if (!m_mayLeave())
        return;
    const int count = m_steps->count();
    const int step = (m_steps->currentIndex() + by + count) % count;
    QTabWidget *tabs = m_pagesOfStep.value(step);
    // The step entered opens on the page its tab set already has current, not on its first.
    show(step, tabs ? tabs->currentIndex() : 0);
}

void PageSwitching::show(int step, int page)
{
    m_steps->setCurrentIndex(step);
    QTabWidget *tabs = m_pagesOfStep.value(step);
    if (tabs)
        tabs->setCurrentIndex(page);
    QTabBar *tab = tabs ? tabs->tabBar() : m_steps->tabBar();
    tab->setFocus(Qt::TabFocusReason);
}
