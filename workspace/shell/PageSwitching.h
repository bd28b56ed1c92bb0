// Moving between pages from the keyboard, anywhere in the window: Ctrl+Tab
// and Ctrl+Shift+Tab the next and previous page, on into the next or back to
// the previous step at a step's ends (around from the last to the first);
// Ctrl+PageDown and Ctrl+PageUp the next and previous step. Each move first
// asks whether the page on show may be left, and is not made when it may not.
#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QTabWidget;

class PageSwitching : public QObject {
    Q_OBJECT
public:
    // `pagesOfStep` holds each step's tab set of pages, or nullptr for a step of
    // one page; `mayLeave` finishes what the page on show is editing.
    PageSwitching(QTabWidget *steps, const QList<QTabWidget *> &pagesOfStep, std::function<bool()> mayLeave,
                  QMenu *menu);

    void movePage(int by);
    void moveStep(int by);

private:
    // The page shown and the focus on its tab, where the reader reads where it is.
    void show(int step, int page);

    QTabWidget *m_steps;
    QList<QTabWidget *> m_pagesOfStep;
    std::function<bool()> m_mayLeave;
};
