// What the window's Record menu and its keys act on: the buttons of the page
// on show, by the command each performs.
#pragma once

#include <QKeySequence>

#include <QList>
#include <QMap>
#include <functional>

class QAbstractButton;

enum class PageCommand {
    First,
    Previous,
    Next,
    Last,
    Search,
    New,
    Edit,
    Save,
    Delete,
    CopyInvoice,
    CreditNote,
    Generate,
    Print
};

// A command a page performs without a button of its own: whether it can be
// performed now, and the performing.
struct PageCall {
    std::function<bool()> available;
    std::function<void()> perform;
};

struct PageButtons {
    // A command the page has no button for is absent.
    QMap<PageCommand, QAbstractButton *> buttons;
    // Whether the page's Delete button asks before it deletes; when it does
    // not, the Delete key and the menu ask first.
    bool deleteAsks = true;
    // The commands the page performs without a button (Copy Invoice).
    QMap<PageCommand, PageCall> calls = {};
};

// The record buttons by their operation codes (RecordOperation: GetFirst,
// GetPrevious, GetNext, GetLast, GetGreaterOrEqual for search, Insert for new,
// Edit, Update for save, Delete) as commands.
PageButtons recordPageButtons(const QMap<int, QAbstractButton *> &byOperation);

// The keys of a command, the first the one menus show: Ctrl+ and Alt+Home
// and End for first and last, Alt+PageUp and PageDown for previous and next
// (Ctrl+PageUp and PageDown belong to the tabs), Ctrl+F, N, E, S, Del, G, P;
// Ctrl+Shift+N copies the invoice on show, Ctrl+Shift+R makes its credit note.
QList<QKeySequence> shortcutsFor(PageCommand command);
// Each button's tool-tip tells its keys ("Save Record (Ctrl+S)"); its
// accessible description keeps the tool-tip's own text.
void showShortcutsInToolTips(const PageButtons &page);
