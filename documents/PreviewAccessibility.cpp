/*
 * Presents the preview to screen readers as a document whose children are its pages, and tells
 * them when the document, the page or the focus changes. Qt asks previewFactory for a view's
 * interface; that one makes page interfaces on demand and keeps their ids, while Qt's cache holds
 * the interfaces themselves. Pages read text, position and focus from the view at each call and
 * store only their number. The announce functions expect the view's factory to be installed and
 * the preview to hold its new state already.
 */
#include "PreviewAccessibility.h"

#include "PageView.h"
#include "PrintPreview.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>

namespace documents {

namespace {

// Looks the text up under PrintPreview's translation context, since the code here belongs to no
// class with a context of its own.
QString tr(const char *text) { return QCoreApplication::translate("documents::PrintPreview", text); }

// One page of the document shown: a read-only text with no caret of its own.
// It has no object behind it; the document's interface owns it.
class PageAccessible : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    PageAccessible(PageView *view, int page) : m_view(view), m_page(page) {}

    // False once the view is destroyed, or when a shorter document has left this page number past
    // the end.
    bool isValid() const override { return m_view && m_page < m_view->preview()->pageCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Section; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name:
            // Pages count from 0 inside and from 1 for the reader: page 0 of three is "Page 1 of
            // 3".
            return tr("Page %1 of %2").arg(m_page + 1).arg(m_view->preview()->pageCount());
        case QAccessible::Value:
            return pageText();
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        // Only the current page has a place on screen; the others answer with an empty rectangle.
        if (!isOnScreen())
            return QRect();
        const QRect page = m_view->pageRect();
        return QRect(m_view->mapToGlobal(page.topLeft()), page.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.multiLine = true;
        state.offscreen = !isOnScreen();
        // The page on screen takes the keyboard with the view, so a screen
        // reader lands on its text rather than on the document around it.
        state.focusable = isOnScreen();
        state.focused = isOnScreen() && m_view->hasFocus();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the text interface is the second base, so its address may differ from
        // this object's, and a void pointer cannot correct that later.
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
    }

    // The text interface: the page's text, read only, nothing selected.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // Accepts offsets out of range. With ten characters, (4, -1) gives the last six, and (8, 5)
    // gives nothing, because the start is pulled back to 5.
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = pageText();
        // The end is settled first, as it is the upper bound for the start.
        if (endOffset < 0 || endOffset > all.size())
            endOffset = int(all.size());
        startOffset = qBound(0, startOffset, endOffset);
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(pageText().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    // Reading a page turns the preview to it, so what is read is what is seen.
    void scrollToSubstring(int, int) override
    {
        if (isValid())
            m_view->preview()->setCurrentPage(m_page);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    QString pageText() const { return m_view ? m_view->readingText(m_page) : QString(); }
    bool isOnScreen() const { return isValid() && m_view->preview()->currentPage() == m_page; }

    // Becomes null when the view is destroyed, so an interface that outlives it answers as
    // invalid.
    QPointer<PageView> m_view;
    // Counts from 0 and equals this page's position in the document interface's list.
    int m_page;
};

// The page view: a document whose children are its pages.
class PageViewAccessible : public QAccessibleWidget {
public:
    explicit PageViewAccessible(PageView *view) : QAccessibleWidget(view, QAccessible::Document) {}

    ~PageViewAccessible() override
    {
        // At the program's end Qt's cache may have taken the pages already.
        for (QAccessible::Id id : std::as_const(m_pages))
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
    }

    // The cast holds because previewFactory makes this interface only for a PageView.
    PageView *view() const { return static_cast<PageView *>(widget()); }
    int pageCount() const { return view()->preview()->pageCount(); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return tr("Print preview");
        case QAccessible::Description: {
            // The document's own name, "Invoice 10452", or that there is none to read.
            const PrintDocument *document = view()->preview()->document();
            // Asked before the document's name, so a document without pages also reads as "No
            // pages".
            if (pageCount() == 0)
                return tr("No pages");
            return document ? document->DocName() : QString();
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }

    int childCount() const override { return pageCount(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= pageCount())
            return nullptr;
        // Fills the list without gaps, so that position and page number stay equal: with only page
        // 0 made, asking for page 3 makes 1, 2 and 3. Registering hands the interface to Qt's
        // cache and returns the id kept here.
        while (m_pages.size() <= index)
            m_pages.append(QAccessible::registerAccessibleInterface(new PageAccessible(view(), int(m_pages.size()))));
        return QAccessible::accessibleInterface(m_pages.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches only pages already made, which is enough, as a page interface exists only after
        // child() made it. The smaller count leaves out pages that a shorter document no longer
        // has but that are not dropped yet.
        for (int i = 0; i < qMin(int(m_pages.size()), pageCount()); ++i)
            if (QAccessible::accessibleInterface(m_pages.at(i)) == child)
                return i;
        return -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        // The keyboard focus of the view is reported as that of the page on screen.
        return view()->hasFocus() ? child(view()->preview()->currentPage()) : nullptr;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int current = view()->preview()->currentPage();
        QAccessibleInterface *page = child(current);
        // The point is in screen coordinates, like the page's rectangle. Without pages child()
        // gives null, so that is tested first.
        return page && page->rect().contains(x, y) ? page : nullptr;
    }

    // Pages past the document's end go; their interfaces are told gone first.
    void dropPagesPast(int count)
    {
        // Works from the end, so the remaining positions still match their page numbers: with five
        // made and two left, pages 4, 3 and 2 go.
        while (m_pages.size() > count) {
            const QAccessible::Id id = m_pages.takeLast();
            QAccessibleEvent gone(QAccessible::accessibleInterface(id), QAccessible::ObjectDestroyed);
            // Has to be sent while the interface still exists, since the event refers to it.
            QAccessible::updateAccessibility(&gone);
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    const QList<QAccessible::Id> &pages() const { return m_pages; }

private:
    // Holds ids rather than pointers: looking up an id whose interface is gone gives null instead
    // of a dangling pointer. Mutable because child() is const and adds to it.
    mutable QList<QAccessible::Id> m_pages; // made as they are asked for
};

QAccessibleInterface *previewFactory(const QString &className, QObject *object)
{
    // For other classes the answer is null, which tells Qt that this factory has nothing to offer.
    if (className == QLatin1String("documents::PageView") && object && object->isWidgetType())
        return new PageViewAccessible(static_cast<PageView *>(object));
    return nullptr;
}

} // namespace

void installPreviewAccessibility()
{
    // A local static is initialized once, so the factory is registered a single time however many
    // views are built.
    static const bool installed = [] {
        QAccessible::installFactory(previewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void announcePreviewDocument(PageView *view, const QStringList &before)
{
    // With no assistive client there is nobody to tell, and the page texts are not built for
    // nothing.
    if (!QAccessible::isActive())
        return;
    auto *document = static_cast<PageViewAccessible *>(QAccessible::queryAccessibleInterface(view));
    // Comes first, so that the loop below meets only pages the new document has.
    document->dropPagesPast(document->pageCount());
    for (int i = 0; i < document->pages().size(); ++i) {
        QAccessibleInterface *page = QAccessible::accessibleInterface(document->pages().at(i));
        // Sent for each page made so far, because the name holds the page count: "Page 1 of 3" may
        // now be "Page 1 of 5".
        QAccessibleEvent named(page, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        // Builds the new texts on first use, which works because documentChanged has cleared the
        // cache before calling.
        const QString now = view->readingText(i);
        // Gives an empty text where the old document had no such page or its texts were not taken,
        // so the whole new text counts as inserted.
        const QString was = before.value(i);
        if (now != was) {
            QAccessibleTextUpdateEvent changed(page, 0, was, now);
            QAccessible::updateAccessibility(&changed);
        }
    }
    QAccessibleEvent reordered(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
    QAccessibleEvent described(view, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    // Last, so that a reader standing on the page hears of it after the structure is up to date.
    announcePreviewFocus(view);
}

void announcePreviewPage(PageView *view)
{
    if (!QAccessible::isActive())
        return;
    auto *document = static_cast<PageViewAccessible *>(QAccessible::queryAccessibleInterface(view));
    for (int i = 0; i < qMin(int(document->pages().size()), document->pageCount()); ++i) {
        // The flags name the states that may have changed, not their new values; a reader asks
        // state() for those. All pages made so far are told, as the page shown before is not known
        // here.
        QAccessible::State offscreen;
        offscreen.offscreen = true;
        offscreen.focusable = true;
        QAccessibleStateChangeEvent moved(QAccessible::accessibleInterface(document->pages().at(i)), offscreen);
        QAccessible::updateAccessibility(&moved);
    }
    announcePreviewFocus(view);
}

// Says nothing unless the view has the focus, so a page turned from elsewhere does not pull the
// reader away.
void announcePreviewFocus(PageView *view)
{
    if (!QAccessible::isActive() || !view->hasFocus())
        return;
    // Null when the document has no pages; then no focus event is sent.
    if (QAccessibleInterface *page = QAccessible::queryAccessibleInterface(view)->focusChild()) {
        QAccessibleEvent focused(page, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

} // namespace documents
