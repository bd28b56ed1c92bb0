#include "PrintPreview.h"

#include "PagePainter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace documents {

namespace {

constexpr int PageGap = 16;       // grey pixels around the page
constexpr int ShadowOffset = 4;   // the page's drop shadow, pixels
constexpr double ZoomStep = 1.25; // one zoom-in or zoom-out step
const QColor Background(128, 128, 128);

} // namespace

// The page itself at the preview's zoom, centred on grey.
class PageView : public QWidget {
public:
    explicit PageView(PrintPreview *preview) : m_preview(preview) {}

    double pixelsPerTwip() const { return m_preview->zoomPercent() / 100.0 * logicalDpiX() / 1440.0; }

    void updateSize()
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

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Background);
        const PrintDocument *document = m_preview->document();
        if (!document || m_preview->currentPage() >= document->pageCount())
            return;

        const double scale = pixelsPerTwip();
        const QRectF page(PageGap, PageGap, document->pageWidth() * scale, document->pageHeight() * scale);
        painter.fillRect(page.translated(ShadowOffset, ShadowOffset), QColor(60, 60, 60));
        painter.fillRect(page, Qt::white);
        painter.setClipRect(page);
        painter.translate(page.topLeft());
        painter.scale(scale, scale);
        paintPage(painter, document->page(m_preview->currentPage()));
    }

private:
    PrintPreview *m_preview;
};

PrintPreview::PrintPreview(PrintDocument *document, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, qRound(ReservedTopTwips * logicalDpiY() / 1440.0), 0, 0);
    layout->setSpacing(2);

    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(4, 0, 4, 0);
    auto button = [this, toolbar](const QString &text, const QString &tip, const QString &name) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setObjectName(name);
        toolbar->addWidget(b);
        return b;
    };
    m_zoomOut = button(QStringLiteral("\u2212"), tr("Zoom Out"), QStringLiteral("zoomOut"));
    m_zoomIn = button(QStringLiteral("+"), tr("Zoom In"), QStringLiteral("zoomIn"));
    m_fitWidthButton = button(tr("Fit Width"), tr("Fit the page's width into the view"), QStringLiteral("fitWidth"));
    m_fitWidthButton->setCheckable(true);
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    m_zoomLabel->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000%")));
    toolbar->addWidget(m_zoomLabel);
    toolbar->addStretch();
    m_previous = button(QString(), tr("Previous Page"), QStringLiteral("previousPage"));
    m_previous->setArrowType(Qt::LeftArrow);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Page 000 of 000")));
    toolbar->addWidget(m_pageLabel);
    m_next = button(QString(), tr("Next Page"), QStringLiteral("nextPage"));
    m_next->setArrowType(Qt::RightArrow);
    layout->addLayout(toolbar);

    m_view = new PageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setFrameShape(QFrame::NoFrame);
    QPalette palette = m_scroll->palette();
    palette.setColor(QPalette::Window, Background);
    m_scroll->setPalette(palette);
    m_scroll->setBackgroundRole(QPalette::Window);
    m_scroll->viewport()->setAutoFillBackground(true);
    layout->addWidget(m_scroll, 1);

    connect(m_zoomOut, &QToolButton::clicked, this, &PrintPreview::zoomOut);
    connect(m_zoomIn, &QToolButton::clicked, this, &PrintPreview::zoomIn);
    connect(m_fitWidthButton, &QToolButton::clicked, this, &PrintPreview::fitWidth);
    connect(m_previous, &QToolButton::clicked, this, &PrintPreview::previousPage);
    connect(m_next, &QToolButton::clicked, this, &PrintPreview::nextPage);

    setDocument(document);
}

void PrintPreview::setDocument(PrintDocument *document)
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    if (m_document) {
        connect(m_document, &PrintDocument::finished, this, &PrintPreview::documentChanged);
        connect(m_document, &QObject::destroyed, this, &PrintPreview::documentChanged);
    }
    documentChanged();
}

int PrintPreview::pageCount() const { return m_document ? m_document->pageCount() : 0; }

void PrintPreview::setCurrentPage(int page)
{
    m_page = qBound(0, page, qMax(0, pageCount() - 1));
    m_scroll->verticalScrollBar()->setValue(0);
    refresh();
}

void PrintPreview::setZoomPercent(double percent)
{
    m_fitWidth = false;
    applyZoom(percent);
}

void PrintPreview::zoomIn() { setZoomPercent(m_zoom * ZoomStep); }

void PrintPreview::zoomOut() { setZoomPercent(m_zoom / ZoomStep); }

void PrintPreview::fitWidth()
{
    m_fitWidth = true;
    const int pageWidth = m_document ? m_document->pageWidth() : 12240;
    // Leave room for the vertical scroll bar, which a fitted page always needs.
    const int available = m_scroll->width() - m_scroll->verticalScrollBar()->sizeHint().width() - 2 * PageGap
        - ShadowOffset;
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
}

void PrintPreview::applyZoom(double percent)
{
    m_zoom = qBound(double(MinZoomPercent), percent, double(MaxZoomPercent));
    refresh();
}

void PrintPreview::refresh()
{
    m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(m_zoom)));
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
