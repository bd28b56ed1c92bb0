/*
 * Shows the preview's current page as a widget and supplies its text to screen readers. Zoom, page
 * number and document are read from the preview on each call; only the reading texts are cached
 * here. The size, the page rectangle and the painting all rest on pixelsPerTwip and PageGap, so
 * they have to change together. A new document must come through documentChanged, or the cached
 * texts stay those of the old one.
 */
#include "PageView.h"

#include "PagePainter.h"
#include "PageReading.h"
#include "PreviewAccessibility.h"
#include "PrintPreview.h"

#include <QPainter>

#include <cmath>

namespace documents {

QColor PageView::background() { return QColor(128, 128, 128); }

PageView::PageView(PrintPreview *preview) : QWidget(preview), m_preview(preview)
{
    // Done before anyone can ask for this view's accessible interface.
    installPreviewAccessibility();
    // The page is the preview's keyboard stop: the keys that scroll reach the
    // scroll area around it, and a screen reader finds the text here.
    setFocusPolicy(Qt::StrongFocus);
}

// There are 1440 twips to an inch: at 100 % and 96 dpi a twip is 0.0667 pixels, and a page 12240
// twips wide takes 816.
double PageView::pixelsPerTwip() const { return m_preview->zoomPercent() / 100.0 * logicalDpiX() / 1440.0; }

QRect PageView::pageRect() const
{
    const PrintDocument *document = m_preview->document();
    if (!document || m_preview->currentPage() >= document->pageCount())
        return QRect();
    const double scale = pixelsPerTwip();
    // Rounds outwards, so a partly covered pixel still belongs to the page.
    return QRectF(PageGap, PageGap, document->pageWidth() * scale, document->pageHeight() * scale).toAlignedRect();
}

QString PageView::readingText(int page) const
{
    const QStringList &texts = readingTexts();
    return page >= 0 && page < texts.size() ? texts.at(page) : QString();
}

const QStringList &PageView::readingTexts() const
{
    // An unset optional means not taken yet; an empty list means taken, with no pages.
    if (!m_readingTexts) {
        QStringList texts;
        if (const PrintDocument *document = m_preview->document())
            for (const Page &page : document->pages())
                texts.append(pageReadingText(page));
        m_readingTexts = texts;
    }
    return *m_readingTexts;
}

void PageView::updateSize()
{
    const PrintDocument *document = m_preview->document();
    if (!document || m_preview->pageCount() == 0) {
        resize(0, 0);
        return;
    }
    const double scale = pixelsPerTwip();
    resize(int(std::ceil(document->pageWidth() * scale)) + 2 * PageGap,
           int(std::ceil(document->pageHeight() * scale)) + 2 * PageGap);
}

void PageView::documentChanged()
{
    // Saved before the reset, since the announcement compares old texts with new. Empty when
    // nobody had asked for them.
    const QStringList before = m_readingTexts.value_or(QStringList());
    m_readingTexts.reset();
    announcePreviewDocument(this, before);
}

void PageView::currentPageChanged() { announcePreviewPage(this); }

void PageView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // After the focus event Qt sends for the view itself, so the page's comes last and stays.
    QMetaObject::invokeMethod(
        this, [this] { announcePreviewFocus(this); }, Qt::QueuedConnection);
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), background());
    const PrintDocument *document = m_preview->document();
    if (!document || m_preview->currentPage() >= document->pageCount())
        return;

    const double scale = pixelsPerTwip();
    const QRectF page(PageGap, PageGap, document->pageWidth() * scale, document->pageHeight() * scale);
    if (hasFocus()) {
        // The keyboard stop shows itself: a frame in the highlight colour in the grey around the page.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(page.adjusted(-PageGap / 2.0, -PageGap / 2.0, PageGap / 2.0, PageGap / 2.0));
    }
    // Drawn before the white page, which leaves only a strip at the right and bottom visible.
    painter.fillRect(page.translated(ShadowOffset, ShadowOffset), QColor(60, 60, 60));
    painter.fillRect(page, Qt::white);
    painter.setClipRect(page);
    // Moved in pixels first, then scaled; the other way round the gap would be scaled too.
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    paintPage(painter, document->page(m_preview->currentPage()));
}

} // namespace documents
