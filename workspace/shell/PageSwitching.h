// Moving between pages from the keyboard, anywhere in the window: Ctrl+Tab
// and Ctrl+Shift+Tab the next and previous page, on into the next or back to
// the previous step at a step's ends (around from the last to the first);
// Ctrl+PageDown and Ctrl+PageUp the next and previous step.
#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QTabWidget;

class PageSwitching : public QObject {
    Q_OBJECT
public:
    // `pagesOfStep` holds each step's tab set of pages, or nullptr for a step of one page.
    PageSwitching(QTabWidget *steps, const QList<QTabWidget *> &pagesOfStep, QMenu *menu);

    void movePage(int by);
    void moveStep(int by);

private:
    // The page shown and the focus on its tab, where the reader reads where it is.
    void show(int step, int page);

    QTabWidget *m_steps;
    QList<QTabWidget *> m_pagesOfStep;
};
