#include "Store.h"

#include "frmSearch.h"

#include <QApplication>
#include <QMessageBox>

namespace seekpane {

Store &store()
{
    static Store theStore;
    return theStore;
}

const SearchState &searchState() { return store().state; }

bool searchWindowOpen() { return store().window && store().window->isVisible(); }

MessageHook setMessageHook(MessageHook hook)
{
    MessageHook previous = std::move(store().messageHook);
    store().messageHook = std::move(hook);
    return previous;
}

// The host's application title: the "applicationTitle" property of the
// application when the host sets one, else its display name.
static QString hostTitle()
{
    const QString title = qApp->property("applicationTitle").toString();
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

void showMessage(QWidget *parent, const QString &text, const QString &title)
{
    if (store().messageHook) {
        store().messageHook(parent, text, title);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? hostTitle() : title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace seekpane
