/*
 * Ties the buttons of a record page to commands, and commands to keys. recordPageButtons turns a
 * page's operation codes into a map keyed by command; showShortcutsInToolTips walks such a map and
 * asks shortcutsFor for the keys to write into each tool-tip. The keys are listed only in
 * shortcutsFor, so the tool-tips follow a change made there.
 */
#include "PageCommands.h"

#include "RecordAccess.h"

#include <QAbstractButton>
#include <QStringList>

PageButtons recordPageButtons(const QMap<int, QAbstractButton *> &byOperation)
{
    static const QMap<int, PageCommand> commands{{RecordOperation::GetFirst, PageCommand::First},
                                                 {RecordOperation::GetPrevious, PageCommand::Previous},
                                                 {RecordOperation::GetNext, PageCommand::Next},
                                                 {RecordOperation::GetLast, PageCommand::Last},
                                                 {RecordOperation::GetGreaterOrEqual, PageCommand::Search},
                                                 {RecordOperation::Insert, PageCommand::New},
                                                 {RecordOperation::Edit, PageCommand::Edit},
                                                 {RecordOperation::Update, PageCommand::Save},
                                                 {RecordOperation::Delete, PageCommand::Delete}};
    PageButtons page;
    // value() gives null for an operation the page has no button for, and the test keeps that null
    // out of the map; showShortcutsInToolTips uses each button unchecked and relies on this.
    for (auto [operation, command] : commands.asKeyValueRange())
        if (QAbstractButton *button = byOperation.value(operation))
            page.buttons[command] = button;
    return page;
}

QList<QKeySequence> shortcutsFor(PageCommand command)
{
    switch (command) {
    case PageCommand::First:
        return {QKeySequence(Qt::CTRL | Qt::Key_Home), QKeySequence(Qt::ALT | Qt::Key_Home)};
    case PageCommand::Previous:
        return {QKeySequence(Qt::ALT | Qt::Key_PageUp)};
    case PageCommand::Next:
        return {QKeySequence(Qt::ALT | Qt::Key_PageDown)};
    case PageCommand::Last:
        return {QKeySequence(Qt::CTRL | Qt::Key_End), QKeySequence(Qt::ALT | Qt::Key_End)};
    case PageCommand::Search:
        return {QKeySequence(Qt::CTRL | Qt::Key_F)};
    case PageCommand::New:
        return {QKeySequence(Qt::CTRL | Qt::Key_N)};
    case PageCommand::Edit:
        return {QKeySequence(Qt::CTRL | Qt::Key_E)};
    case PageCommand::Save:
        return {QKeySequence(Qt::CTRL | Qt::Key_S)};
    case PageCommand::Delete:
        return {QKeySequence(Qt::Key_Delete)};
    case PageCommand::CopyInvoice: // a new record like the one on show
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)};
    case PageCommand::CreditNote:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)};
    case PageCommand::Generate:
        return {QKeySequence(Qt::CTRL | Qt::Key_G)};
    case PageCommand::Print:
        return {QKeySequence(Qt::CTRL | Qt::Key_P)};
    }
    // The cases above cover the whole enumeration, so only a value outside it gets here. Without a
    // default, a compiler can warn when a new command has no case.
    return {};
}

void showShortcutsInToolTips(const PageButtons &page)
{
    for (auto [command, button] : page.buttons.asKeyValueRange()) {
        // The present tool-tip is taken as the plain text, so this runs once per button: a second
        // run would give "Save Record (Ctrl+S) (Ctrl+S)" and put the keys into the accessible
        // description.
        const QString own = button->toolTip();
        if (own.isEmpty())
            continue; // a button with a caption says what it does
        QStringList keys;
        for (const QKeySequence &key : shortcutsFor(command))
            keys << key.toString(QKeySequence::NativeText);
        button->setAccessibleDescription(own);
        button->setToolTip(QStringLiteral("%1 (%2)").arg(own, keys.join(QStringLiteral(", "))));
    }
}
