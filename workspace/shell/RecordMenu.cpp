/*
 * Builds the menu once and then keeps its items in step with whatever page is on show. The page is
 * asked for its buttons and calls afresh, through m_pageOnShow, each time follow or perform runs,
 * so nothing about it is remembered between them. Besides the menu's opening, a change in a
 * watched button's enabled state runs follow, and perform runs it after an action.
 */
#include "RecordMenu.h"

#include "RecordPageActions.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QMenu>

RecordMenu::RecordMenu(QMenu *menu, std::function<PageButtons()> pageOnShow, Dialogs &dialogs)
    : QObject(menu), m_pageOnShow(std::move(pageOnShow)), m_dialogs(dialogs)
{
    const QList<QPair<PageCommand, QString>> items{{PageCommand::First, "&First Record"},
                                                   {PageCommand::Previous, "&Previous Record"},
                                                   {PageCommand::Next, "&Next Record"},
                                                   {PageCommand::Last, "&Last Record"},
                                                   {PageCommand::Search, "&Search..."},
                                                   {PageCommand::New, "Ne&w Record"},
                                                   {PageCommand::Edit, "&Edit Record"},
                                                   {PageCommand::Save, "S&ave Record"},
                                                   {PageCommand::Delete, "&Delete Record"},
                                                   {PageCommand::CopyInvoice, "C&opy Invoice"},
                                                   {PageCommand::CreditNote, "&Credit Note for This Invoice"},
                                                   {PageCommand::Generate, "&Generate Invoice"},
                                                   {PageCommand::Print, "P&rint..."}};
    for (const auto &[command, text] : items) {
        // These four commands each begin a group. The first gets no separator while the menu is
        // still empty.
        if (command == PageCommand::First || command == PageCommand::Search || command == PageCommand::CopyInvoice
            || command == PageCommand::Generate)
            if (!menu->isEmpty())
                menu->addSeparator();
        QAction *action = menu->addAction(text);
        action->setShortcuts(shortcutsFor(command));
        connect(action, &QAction::triggered, this, [this, command = command] { perform(command); });
        m_actions[command] = action;
    }
    // Opening the menu is not enough on its own: the shortcuts work with the menu closed, and a
    // disabled action ignores its keys.
    connect(menu, &QMenu::aboutToShow, this, &RecordMenu::follow);
}

void RecordMenu::follow()
{
    const PageButtons page = m_pageOnShow();
    for (auto [command, action] : m_actions.asKeyValueRange()) {
        QAbstractButton *button = page.buttons.value(command);
        const auto call = page.calls.constFind(command);
        // A command the page offers neither as a button nor as a call leaves its item disabled.
        action->setEnabled((button && button->isEnabled()) || (call != page.calls.cend() && call->available()));
    }
    // Buttons are met as their pages come on show, and each is given the filter once. The list
    // holds QPointers, so a destroyed button leaves a null entry, not a dangling one.
    for (QAbstractButton *button : page.buttons) {
        if (m_watched.contains(button))
            continue;
        button->installEventFilter(this);
        m_watched.append(button);
    }
}

bool RecordMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends this event after the state has changed, so follow reads the new one. The event
    // itself is passed on.
    if (event->type() == QEvent::EnabledChange)
        follow();
    return QObject::eventFilter(watched, event);
}

void RecordMenu::perform(PageCommand command)
{
    const PageButtons page = m_pageOnShow();
    // A call takes precedence over a button for the same command. Its availability is tested again
    // here, as it can have changed since the items were last updated.
    if (const auto call = page.calls.constFind(command); call != page.calls.cend()) {
        if (call->available())
            call->perform();
        follow();
        return;
    }
    QAbstractButton *button = page.buttons.value(command);
    if (!button || !button->isEnabled())
        return;
    // A button that deletes without asking is asked for here, Enter or Esc answering No.
    if (command == PageCommand::Delete && !page.deleteAsks && !confirmDeletion(m_dialogs))
        return;
    // click emits the button's own signals, so the menu takes the same path as the mouse. What
    // runs there can change which commands are possible, hence the update after it.
    button->click();
    follow();
}
