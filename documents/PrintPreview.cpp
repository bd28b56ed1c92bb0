/*
 * Shows one page of a print document under a toolbar, and keeps both in step with the page number,
 * the zoom and the fit-width state. Buttons and public setters change these values and then run
 * refresh(), which rewrites the toolbar and has the page view resize and repaint. The document's
 * finished() signal leads back to its first page. The page view is told of a new page or document
 * only after refresh(), when the preview already holds the new state.
 */
#include "PrintPreview.h"

#include "PageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace documents {

namespace {

constexpr double ZoomStep = 1.25; // one zoom-in or zoom-out step

} // namespace

PrintPreview::PrintPreview(PrintDocument *document, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    // Twips become pixels through the screen's resolution: 500 twips at 96 per inch are 33 pixels.
    layout->setContentsMargins(0, qRound(ReservedTopTwips * logicalDpiY() / 1440.0), 0, 0);
    layout->setSpacing(2);

    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(4, 0, 4, 0);
    // A screen reader says the name, then the tooltip as its description;
    // the arrows and the minus sign have no words of their own.
    auto button = [this, toolbar](const QString &text, const QString &tip, const QString &name, const QString &spoken) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setObjectName(name);
        b->setAccessibleName(spoken);
        b->setAccessibleDescription(tip);
        toolbar->addWidget(b);
        return b;
    };
    m_zoomOut = button(QStringLiteral("\u2212"), tr("Zoom Out"), QStringLiteral("zoomOut"), tr("Zoom out"));
    m_zoomIn = button(QStringLiteral("+"), tr("Zoom In"), QStringLiteral("zoomIn"), tr("Zoom in"));
    m_fitWidthButton = button(tr("Fit Width"), tr("Fit the page's width into the view"), QStringLiteral("fitWidth"),
                              tr("Fit width"));
    m_fitWidthButton->setCheckable(true);
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    // Room for the widest text expected, so the controls beside the label do not shift as the
    // number changes.
    m_zoomLabel->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000%")));
    toolbar->addWidget(m_zoomLabel);
    toolbar->addStretch();
    m_previous = button(QString(), tr("Previous Page"), QStringLiteral("previousPage"), tr("Previous page"));
    m_previous->setArrowType(Qt::LeftArrow);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Page 000 of 000")));
    toolbar->addWidget(m_pageLabel);
    m_next = button(QString(), tr("Next Page"), QStringLiteral("nextPage"), tr("Next page"));
    m_next->setArrowType(Qt::RightArrow);
    layout->addLayout(toolbar);

    m_view = new PageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page inside is the keyboard stop; the area around it would be a second, empty one.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    QPalette palette = m_scroll->palette();
    palette.setColor(QPalette::Window, PageView::background());
    m_scroll->setPalette(palette);
    m_scroll->setBackgroundRole(QPalette::Window);
    m_scroll->viewport()->setAutoFillBackground(true);
    layout->addWidget(m_scroll, 1);

    connect(m_zoomOut, &QToolButton::clicked, this, &PrintPreview::zoomOut);
    connect(m_zoomIn, &QToolButton::clicked, this, &PrintPreview::zoomIn);
    connect(m_fitWidthButton, &QToolButton::clicked, this, &PrintPreview::fitWidth);
    connect(m_previous, &QToolButton::clicked, this, &PrintPreview::previousPage);
    connect(m_next, &QToolButton::clicked, this, &PrintPreview::nextPage);

    // This must stay last: it runs refresh(), which uses the labels, buttons and page view created
    // above.
    setDocument(document);
}

void PrintPreview::setDocument(PrintDocument *document)
{
    // Without this a document shown earlier would still throw the preview back to page one
    // whenever it finished.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    if (m_document) {
        connect(m_document, &PrintDocument::finished, this, &PrintPreview::documentChanged);
        // Qt clears the QPointer before it emits destroyed(), so documentChanged() already finds
        // no document and shows "No pages".
        connect(m_document, &QObject::destroyed, this, &PrintPreview::documentChanged);
    }
    documentChanged();
}

int PrintPreview::pageCount() const { return m_document ? m_document->pageCount() : 0; }

void PrintPreview::setCurrentPage(int page)
{
    // The inner qMax keeps the upper limit at 0 when there are no pages. nextPage() and
    // previousPage() rely on this clamp at the ends: with 3 pages, index 3 becomes 2 and -1
    // becomes 0.
    m_page = qBound(0, page, qMax(0, pageCount() - 1));
    m_scroll->verticalScrollBar()->setValue(0);
    refresh();
    m_view->currentPageChanged();
}

void PrintPreview::setZoomPercent(double percent)
{
    // A zoom chosen by number ends fit-width, or the next resize would overwrite it. fitWidth()
    // calls applyZoom() directly for that reason.
    m_fitWidth = false;
    applyZoom(percent);
}

// Steps multiply, so 100 goes to 125 and then 156.25, and zooming out divides the same way back. A
// step cut off at a limit is not undone exactly: 350 goes to 400, then back to 320.
void PrintPreview::zoomIn() { setZoomPercent(m_zoom * ZoomStep); }

void PrintPreview::zoomOut() { setZoomPercent(m_zoom / ZoomStep); }

void PrintPreview::fitWidth()
{
    m_fitWidth = true;
    // Without a document the width of a portrait Letter page stands in, 12240 twips.
    const int pageWidth = m_document ? m_document->pageWidth() : 12240;
    // Leave room for the vertical scroll bar, which a fitted page always needs.
    const int available = m_scroll->width() - m_scroll->verticalScrollBar()->sizeHint().width() - 2 * PageView::PageGap
        - PageView::ShadowOffset;
    // At 96 pixels per inch a Letter page is 816 pixels wide at 100 percent, so 612 available
    // pixels give 75. A very narrow window can make the result tiny or negative; applyZoom() then
    // raises it to the minimum.
    applyZoom(100.0 * available / (pageWidth * logicalDpiX() / 1440.0));
}

QString PrintPreview::pageText() const
{
    if (pageCount() == 0)
        return tr("No pages");
    return tr("Page %1 of %2").arg(m_page + 1).arg(pageCount());
}

void PrintPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_fitWidth)
        fitWidth();
}

void PrintPreview::documentChanged()
{
    m_page = 0;
    refresh();
    m_view->documentChanged();
}

void PrintPreview::applyZoom(double percent)
{
    m_zoom = qBound(double(MinZoomPercent), percent, double(MaxZoomPercent));
    refresh();
}

void PrintPreview::refresh()
{
    m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(m_zoom)));
    m_zoomLabel->setAccessibleName(tr("Zoom %1%").arg(qRound(m_zoom)));
    // A click toggles the checkable button by itself, so clicking it while fit-width is on would
    // leave it unchecked; this restores the true state. The connection is to clicked(), which
    // setChecked() does not emit, so fitWidth() is not run again.
    m_fitWidthButton->setChecked(m_fitWidth);
    m_zoomOut->setEnabled(m_zoom > MinZoomPercent);
    m_zoomIn->setEnabled(m_zoom < MaxZoomPercent);
    m_pageLabel->setText(pageText());
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_view->updateSize();
    m_view->update();
}

} // namespace documents
