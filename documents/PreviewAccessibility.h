// What a screen reader finds in the preview: the page view is a document
// named "Print preview" whose children are the pages, each a read-only text
// named "Page n of m" holding that page's text in reading order. All pages
// are there, the one on screen and the others (marked off screen), so the
// whole invoice can be read without turning pages.
#pragma once

#include <QStringList>

namespace documents {

class PageView;

// Makes the page view's interface; installs once, later calls do nothing.
void installPreviewAccessibility();

// The view shows a new document, or none; before holds the pages' former
// texts. Tells a screen reader which pages came or went and whose text changed.
void announcePreviewDocument(PageView *view, const QStringList &before);

// The view turned to another page: the pages' on-screen states changed.
void announcePreviewPage(PageView *view);

// The view holds the keyboard: a screen reader is taken on to the text of the page on screen.
void announcePreviewFocus(PageView *view);

} // namespace documents
