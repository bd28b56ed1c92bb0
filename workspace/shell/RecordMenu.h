// The Record menu: each item, and its keys, presses the button of the page on
// show that does the same, and only while that button can be pressed; an item
// the page has no button for (Copy Invoice) is the page's call, while it is
// available.
#pragma once

#include "PageCommands.h"

#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>

class Dialogs;
class QAction;
class QMenu;

class RecordMenu : public QObject {
    Q_OBJECT
public:
    // `pageOnShow` gives the buttons of the page the window shows now.
    RecordMenu(QMenu *menu, std::function<PageButtons()> pageOnShow, Dialogs &dialogs);

    QAction *action(PageCommand command) const { return m_actions.value(command); }
    // Each item enabled as its button on the page on show is.
    void follow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void perform(PageCommand command);

    std::function<PageButtons()> m_pageOnShow;
    Dialogs &m_dialogs;
    QMap<PageCommand, QAction *> m_actions;
    QList<QPointer<QObject>> m_watched; // the buttons whose enabling the items follow
};
